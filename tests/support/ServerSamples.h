#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lib/math/TVector.h"

namespace testsupport {

// Where the robot of the recordings stood after its beam, as the server recorded it: its
// camera, its torso and the way both face (degrees).
inline const math::Vector3f kBeamedCamera(-3.015f, 0.955f, 0.534f);
inline const math::Vector3f kBeamedTorso(-3.015f, 0.955f, 0.379f);
inline constexpr float kBeamedHeading = 1.5f;

/** The path of a file of messages recorded from a real server, one message a line. */
inline std::string samplePath(const std::string& file) {
    return std::string(QOR_SERVER_SAMPLES_DIR) + file;
}

/** Every line of a file, in order, without the line ends; empty when the file cannot be read. */
inline std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace testsupport

/** Skips the test when the file of recorded messages at path is absent. */
#define SKIP_WITHOUT_SAMPLES(path)      \
    if (!std::filesystem::exists(path)) \
    GTEST_SKIP() << "no recorded server messages at " << (path)
