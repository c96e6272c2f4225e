// The keyframe files as the keyframe player reads them: the input is the task file, then a NUL
// byte, then the pose file (no NUL: the whole input is the task file and the pose file is empty).
// Both are written where the player looks for them and a fresh player loads them. Then every
// record is timed, every chain is played for a while as the fall, get-up and kick tasks play
// them (a request each cycle, with the game time moving on), and every pose is tested. A broken
// file must be reported and skipped; nothing may hang, crash or read past a buffer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <string>
#include <fcntl.h>
#include <unistd.h>

#include <boost/make_shared.hpp>

#include "FuzzSupport.h"
#include "controller/FixedAngleTrace.h"
#include "core/configuration/Configuration.h"
#include "core/perception/Perception.h"
#include "core/worldmodel/WorldModel.h"
#include "robot/humanoid/Nao.h"

namespace {

/** Records played per input, and cycles per record: enough to run a few chains to their end. */
constexpr std::size_t kPlayedRecords = 6;
constexpr int kCyclesPerRecord = 20;

fuzzsupport::ScratchFolder* gFolder = nullptr;

/** Makes a perception at game time t the world model's newest, as the think loop would. */
void pushTime(core::WorldModel& worldModel, float t) {
    const auto p = boost::make_shared<perception::Perception>();
    p->mTime.mNow = t;
    auto& history = worldModel.mPerceptions;
    history.push_back(p);
    while (history.size() > core::WorldModel::max_perception_size)
        history.pop_front();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::quietStandardStreams();
    configuration::Configuration::GetSingleton();
    try {
        robot::Robot::mTheRobot = new robot::humanoid::Nao();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the Nao cannot be built from %s (QOR_SERVER_DATA_DIR): %s\n",
                     QOR_SERVER_DATA_DIR, e.what());
        std::exit(1);
    }
    static fuzzsupport::ScratchFolder folder;
    gFolder = &folder;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzzsupport::asText(data, size);
    const std::size_t split = input.find('\0');
    const std::string_view tasks = input.substr(0, split);
    const std::string_view poses = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
    gFolder->clear();
    FUZZ_CHECK(gFolder->write(controller::FixedAngleTrace::kTaskFile, tasks));
    FUZZ_CHECK(gFolder->write(controller::FixedAngleTrace::kPoseFile, poses));

    // The player reads the game time from the process-wide world model: its history starts anew.
    core::WorldModel& worldModel = core::WorldModel::GetSingleton();
    worldModel.mPerceptions.clear();
    float now = 0;
    pushTime(worldModel, now);
    // The player reads "data/nao.txt" and "data/nao_pose.txt" below the working directory: it is
    // built inside the scratch folder, and the fuzzer's own relative paths are left as they were.
    const int home = open(".", O_RDONLY | O_DIRECTORY);
    FUZZ_CHECK(home >= 0 && chdir(gFolder->path().c_str()) == 0);
    const auto player = std::make_unique<controller::FixedAngleTrace>();
    FUZZ_CHECK(fchdir(home) == 0);
    close(home);

    for (const auto& [name, record] : player->mTasks)
        player->calTaskTime(name);
    std::size_t played = 0;
    for (auto it = player->mTasks.begin(); it != player->mTasks.end() && played < kPlayedRecords; ++it, ++played) {
        const std::string name = it->first;
        for (int cycle = 0; cycle < kCyclesPerRecord; ++cycle) {
            player->controlPreferThan(name, "*");
            now += 0.02f;
            pushTime(worldModel, now);
        }
    }
    player->controlPreferThan("an unknown record", "*");
    player->continueTask();
    for (const auto& [name, pose] : player->mPoses)
        player->isPoseReached(name, 5.0f);
    return 0;
}
