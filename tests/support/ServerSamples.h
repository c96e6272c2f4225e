#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace testsupport {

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
