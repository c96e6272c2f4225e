#pragma once

#include <gtest/gtest.h>

#include "robot/Robot.h"
#include "support/ServerModel.h"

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
        SKIP_WITHOUT_SERVER_MODEL(M::MODEL_FILE);
        testing::internal::CaptureStdout();
        robot::Robot::destrut();
        testing::internal::GetCapturedStdout();
        robot::Robot::mTheRobot = buildQuietly<M>().release();
    }

    void TearDown() override {
        testing::internal::CaptureStdout();
        robot::Robot::destrut();
        testing::internal::GetCapturedStdout();
    }
};

}  // namespace testsupport
