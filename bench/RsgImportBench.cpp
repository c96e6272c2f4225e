#include <filesystem>
#include <iostream>
#include <string>

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

#include "robot/device/Device.h"
#include "robot/importer/RSGImporter.h"

namespace {

const std::string kNaoScene = "rsg/agent/nao/nao.rsg";

// The whole import of the Nao as the robot model runs it once at start-up: 98 file reads, the
// parse of each, and some 180 devices.
void BM_ImportNaoScene(benchmark::State& state) {
    for (auto _ : state) {
        auto device = boost::make_shared<robot::device::Device>();
        device->setName("/");
        const auto root = robot::importer::RSGImporter::DeviceNode::create(device);
        robot::importer::RSGImporter importer;
        benchmark::DoNotOptimize(importer.import(kNaoScene, root));
    }
}

// Registered only where the server's scene files are installed.
const bool kRegistered = [] {
    if (std::filesystem::exists(std::string(QOR_SERVER_DATA_DIR) + kNaoScene)) {
        benchmark::RegisterBenchmark("BM_ImportNaoScene", BM_ImportNaoScene)->Unit(benchmark::kMillisecond);
        return true;
    }
    std::cerr << "BM_ImportNaoScene skipped: " << QOR_SERVER_DATA_DIR << kNaoScene << " is not installed"
              << std::endl;
    return false;
}();

}  // namespace
