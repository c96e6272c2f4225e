#pragma once

// What several benchmarks share: the Nao of the server's scene, built with its start-up lines
// kept off the report, and the lines of the recorded server messages. Everything here runs on
// the benchmark's one thread.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "robot/Robot.h"
#include "robot/humanoid/Nao.h"

namespace bench {

/** Keeps standard output off the benchmark's report while it lives; restores it however the scope ends. */
class QuietOutput {
public:
    QuietOutput() : mSaved(std::cout.rdbuf(mQuiet.rdbuf())) {}
    ~QuietOutput() { std::cout.rdbuf(mSaved); }
    QuietOutput(const QuietOutput&) = delete;
    QuietOutput& operator=(const QuietOutput&) = delete;

private:
    std::ostringstream mQuiet;
    std::streambuf* mSaved;
};

/** What f returns, run with standard output kept off the report; what f throws goes on. */
template <class F>
decltype(auto) quietly(F&& f) {
    const QuietOutput quiet;
    return f();
}

/** True when the server's Nao scene is installed where the model reads it. */
inline bool naoInstalled() {
    return std::filesystem::exists(std::string(QOR_SERVER_DATA_DIR) + robot::humanoid::Nao::MODEL_FILE);
}

/** One Nao of its own for every benchmark that only reads a model, built once. Needs naoInstalled(). */
inline const robot::humanoid::Nao& quietNao() {
    static const std::unique_ptr<robot::humanoid::Nao> model =
        quietly([] { return std::make_unique<robot::humanoid::Nao>(); });
    return *model;
}

/**
 * Makes the Nao the current robot model (robot::Robot::mTheRobot), once for every benchmark;
 * false when it cannot be built or another model is current.
 */
inline bool naoIsCurrent() {
    static const bool ready = [] {
        if (robot::Robot::mTheRobot)
            return dynamic_cast<robot::humanoid::Nao*>(robot::Robot::mTheRobot) != nullptr;
        if (!naoInstalled())
            return false;
        const QuietOutput quiet;
        try {
            robot::Robot::mTheRobot = new robot::humanoid::Nao();
        } catch (...) {
        }
        return robot::Robot::mTheRobot != nullptr;
    }();
    return ready;
}

/** The path of a file of recorded server messages. */
inline std::string samplePath(const std::string& file) {
    return std::string(QOR_SERVER_SAMPLES_DIR) + file;
}

/** Line n (from 1) of a recorded message file, one message a line; empty when the file is absent. */
inline std::string sampleLine(const std::string& file, int n = 1) {
    std::ifstream in(samplePath(file));
    std::string line;
    for (int i = 0; i < n && std::getline(in, line); ++i) {
    }
    return line;
}

/** Every line of a recorded message file, in order; empty when the file is absent. */
inline std::vector<std::string> sampleLines(const std::string& file) {
    std::vector<std::string> lines;
    std::ifstream in(samplePath(file));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace bench
