#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "robot/humanoid/Nao.h"

namespace testsupport {

/** True when the server's data directory holds the model file; tests skip otherwise. */
inline bool serverHas(const std::string& modelFile) {
    return std::filesystem::exists(std::string(QOR_SERVER_DATA_DIR) + modelFile);
}

/** Builds model M from the server's files, its start-up lines captured into output. */
template <class M>
std::unique_ptr<M> buildQuietly(std::string* output = nullptr) {
    testing::internal::CaptureStdout();
    std::unique_ptr<M> model;
    try {
        model = std::make_unique<M>();
    } catch (...) {
        testing::internal::GetCapturedStdout();
        throw;
    }
    const std::string text = testing::internal::GetCapturedStdout();
    if (output)
        *output = text;
    return model;
}

}  // namespace testsupport

/** Skips the test when the server's scene file of the model is not installed. */
#define SKIP_WITHOUT_SERVER_MODEL(file)                                         \
    if (!testsupport::serverHas(file))                                          \
    GTEST_SKIP() << "the server's scene file " << QOR_SERVER_DATA_DIR << (file) \
                 << " is not installed (QOR_SERVER_DATA_DIR)"

/**
 * Skips the test when the Nao's scene file is not installed; otherwise declares nao, a Nao of
 * the test's own built from the server's files, for the rest of the test.
 */
#define NAO_OR_SKIP()                                            \
    SKIP_WITHOUT_SERVER_MODEL(robot::humanoid::Nao::MODEL_FILE); \
    const std::unique_ptr<robot::humanoid::Nao> naoModel =       \
        testsupport::buildQuietly<robot::humanoid::Nao>();       \
    const robot::humanoid::Nao& nao = *naoModel
