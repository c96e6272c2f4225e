#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "robot/Robot.h"

namespace testsupport {

/**
 * A test whose current robot model (robot::Robot::mTheRobot) is model M built from the server's
 * scene files; skipped when they are not installed. The model's start-up lines are kept off the
 * test's output, and the model is destroyed with the test.
 */
template <class M>
class CurrentRobotTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string file = std::string(QOR_SERVER_DATA_DIR) + M::MODEL_FILE;
        if (!std::filesystem::exists(file))
            GTEST_SKIP() << "the server's scene file " << file << " is not installed (QOR_SERVER_DATA_DIR)";
        testing::internal::CaptureStdout();
        robot::Robot::destrut();
        try {
            robot::Robot::mTheRobot = new M();
        } catch (...) {
            testing::internal::GetCapturedStdout();
            throw;
        }
        testing::internal::GetCapturedStdout();
    }

    void TearDown() override {
        testing::internal::CaptureStdout();
        robot::Robot::destrut();
        testing::internal::GetCapturedStdout();
    }
};

}  // namespace testsupport
