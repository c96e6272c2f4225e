// The key poses of the walk (MoveFoot, SwingFoot, SwingFootSlow) and how a lower-body motion runs
// them: the poses of the pose frame, the done test, and a queue of poses driven through the Nao's
// joints by the speeds they send until forward kinematics shows each pose reached.

#include <algorithm>
#include <cmath>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "core/action/JointAction.h"
#include "core/worldmodel/WorldModel.h"
#include "robot/humanoid/Nao.h"
#include "support/CurrentRobot.h"
#include "support/KinematicLoop.h"
#include "support/MotionClock.h"
#include "task/SwingFoot.h"
#include "task/SwingFootSlow.h"

namespace {

using robot::humanoid::Humanoid;
using robot::humanoid::Nao;
using Matrix = Humanoid::Matrix;
using math::Vector2f;
using math::Vector3f;

class LowerLimbsMotionTest : public testsupport::CurrentRobotTest<Nao> {
protected:
    const Humanoid& model() const { return static_cast<const Humanoid&>(*robot::Robot::mTheRobot); }
    float d() const { return model().getHalfFeetDistance(); }
    float h() const { return model().getHalfFootHeight(); }

    static void expectRotation(const Matrix::Rotation& actual, const Matrix::Rotation& expected, const char* what) {
        for (std::size_t i = 0; i < 9; ++i)
            EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << " element " << i;
    }

    testsupport::MotionClock mClock;
};

TEST_F(LowerLimbsMotionTest, SwingPosesPlaceTheFeetAndTheLeaningTorsoOverTheirMiddle) {
    const struct Case {
        bool left;
        Vector2f offset;
        float lift, yaw, toePitch, bodyHeight;
        /** The torso's yaw: half the swing foot's. */
        float bodyYaw;
        /** A forward swing raises the toe. */
        bool tilted;
    } cases[] = {
        {true, {0, 0}, 0, 0, 10, 0.35f, 0, false},
        {true, {0.02f, 0.05f}, 0.03f, 40, 10, 0.3f, 20, true},
        {false, {0.01f, -0.04f}, 0.02f, -30, 10, 0.35f, -15, false},
        {false, {-0.03f, 0.12f}, 0.04f, 0, 2.5f, 0.35f, 0, true},
    };
    for (const Case& c : cases) {
        const task::SwingFoot swing(c.left, false, c.offset, c.lift, c.yaw, c.toePitch, c.bodyHeight, 0.04f, nullptr);
        const Matrix& moving = c.left ? swing.getLeftFootTrans() : swing.getRightFootTrans();
        const Matrix& support = c.left ? swing.getRightFootTrans() : swing.getLeftFootTrans();
        const float side = c.left ? -1.0f : 1.0f;
        const Vector3f movingAt(side * d() + c.offset.x(), c.offset.y(), h() + c.lift);
        const Vector3f supportAt(-side * d(), 0, h());
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(moving.pos()[i], movingAt[i], 1e-6f) << c.yaw;
            EXPECT_NEAR(support.pos()[i], supportAt[i], 1e-6f) << c.yaw;
        }
        expectRotation(support.rot(), Matrix::Rotation::identity(), "support foot");
        Matrix::Rotation foot = Matrix::rotZ(c.yaw);
        if (c.tilted)
            foot = foot * Matrix::rotX(c.toePitch);
        expectRotation(moving.rot(), foot, "swing foot");

        expectRotation(swing.getBodyTrans().rot(), Matrix::rotX(-10) * Matrix::rotZ(c.bodyYaw), "torso");
        EXPECT_NEAR(swing.getBodyTrans().pos().x(), (movingAt.x() + supportAt.x()) / 2, 1e-6f);
        EXPECT_NEAR(swing.getBodyTrans().pos().y(), c.offset.y() / 2, 1e-6f);
        EXPECT_FLOAT_EQ(swing.getBodyTrans().pos().z(), c.bodyHeight);
    }
}

TEST_F(LowerLimbsMotionTest, TheLeanTiltsTheTorsoForwardByTenDegrees) {
    const task::SwingFootSlow stance(true, Vector2f(), 0, 0, 0, 0.35f, 0.04f, nullptr);
    const Matrix::Rotation& r = stance.getBodyTrans().rot();
    // Columns (1, 0, 0), (0, cos 10, -sin 10), (0, sin 10, cos 10).
    EXPECT_NEAR(r(1, 1), 0.98480775f, 1e-6f);
    EXPECT_NEAR(r(2, 1), -0.17364818f, 1e-6f);
    EXPECT_NEAR(r(1, 2), 0.17364818f, 1e-6f);
    EXPECT_NEAR(r(2, 2), 0.98480775f, 1e-6f);
}

TEST_F(LowerLimbsMotionTest, DoneOnlyOnceLessThanAMillisecondIsLeft) {
    const struct {
        float duration, elapsed;
        bool done;
    } cases[] = {{0.08f, 0.0f, false}, {0.08f, 0.078f, false}, {0.08f, 0.0795f, true}, {0.08f, 0.5f, true}};
    for (const auto& c : cases) {
        mClock.at(2.0f);
        task::SwingFoot swing(true, false, Vector2f(), 0, 0, 0, 0.35f, c.duration, nullptr);
        swing.perform();
        mClock.at(2.0f + c.elapsed);
        EXPECT_EQ(swing.isDone(), c.done) << c.elapsed;
    }
    // Before its first cycle a motion has its whole duration left, however short.
    const task::SwingFoot fresh(true, false, Vector2f(), 0, 0, 0, 0.35f, 0.001f, nullptr);
    EXPECT_FALSE(fresh.isDone());
}

TEST_F(LowerLimbsMotionTest, ReviseTakesOverNothing) {
    task::SwingFoot swing(true, false, Vector2f(), 0, 0, 0, 0.35f, 0.04f, nullptr);
    const task::Task::TaskPtr other = boost::make_shared<task::SwingFoot>(false, false, Vector2f(0.1f, 0.1f), 0, 0, 0,
                                                                           0.3f, 0.04f, nullptr);
    EXPECT_FALSE(swing.revise(other));
    EXPECT_FALSE(swing.revise(task::Task::ConstTaskPtr(other)));
    EXPECT_FLOAT_EQ(swing.getBodyTrans().pos().z(), 0.35f);
}

TEST_F(LowerLimbsMotionTest, AQueueOfSwingsDrivesTheJointsThroughEveryKeyPose) {
    // A step's worth of poses: the left foot rises, moves forward and out, turns, and comes down.
    const struct Pose {
        Vector2f offset;
        float lift, yaw;
    } poses[] = {{{0, 0.01f}, 0.01f, 0}, {{-0.01f, 0.03f}, 0.02f, 5}, {{-0.02f, 0.05f}, 0.02f, 10},
                 {{-0.02f, 0.06f}, 0.01f, 10}, {{-0.02f, 0.06f}, 0, 10}};
    constexpr float kPoseTime = 0.08f;
    task::Task step(-1, nullptr);
    for (const Pose& p : poses)
        step.append(boost::make_shared<task::SwingFoot>(true, false, p.offset, p.lift, p.yaw, 0, 0.35f, kPoseTime,
                                                        &step));

    // Start in the standing stance.
    Humanoid::AngleMap standing;
    const task::SwingFoot stance(true, false, Vector2f(), 0, 0, 0, 0.35f, 1, nullptr);
    model().restricJointAngles(standing);
    ASSERT_TRUE(stance.calJoints(standing));
    testsupport::KinematicLoop loop(model(), standing);

    float t = 1.0f;
    for (const Pose& p : poses) {
        const task::SwingFoot target(true, false, p.offset, p.lift, p.yaw, 0, 0.35f, kPoseTime, nullptr);
        // Each pose runs for its duration: four cycles. The controller plans to arrive one cycle
        // after the pose's end (the speed sent now acts in the next cycle), so the feet lag a few
        // millimetres behind at the end.
        for (int cycle = 0; cycle < 4; ++cycle) {
            mClock.at(t);
            loop.feed();
            loop.apply(step.perform());
            t += 0.02f;
        }
        for (const auto& [part, wanted] : {std::pair{Humanoid::LFOOT, &target.getLeftFootTrans()},
                                           std::pair{Humanoid::RFOOT, &target.getRightFootTrans()}}) {
            const Matrix reached = loop.inBody(part);
            const Matrix planned = (!target.getBodyTrans()) * *wanted;
            EXPECT_LT((reached.pos() - planned.pos()).length(), 0.006f)
                << "pose at " << p.offset.y() << (part == Humanoid::LFOOT ? " left" : " right");
            EXPECT_NEAR(reached.zAxis().dot(planned.zAxis()), 1.0f, 0.001f);
        }
    }
    mClock.at(t);
    EXPECT_TRUE(step.isDone());
}

// A long step asked in short poses would need the ankles and hips at twice the servos' speed. The
// server clamps each fast joint on its own, which bends the leg off the pose (the foot lands tilted);
// the motion slows all joints together instead, so none is asked beyond the servos.
TEST_F(LowerLimbsMotionTest, NoJointIsAskedFasterThanTheServosTurn) {
    constexpr float kServoSpeed = 6.1395f;
    constexpr float kPoseTime = 0.04f;
    task::Task step(-1, nullptr);
    for (const float y : {-0.1f, 0.0f, 0.1f, 0.2f, 0.25f})
        step.append(boost::make_shared<task::SwingFoot>(true, false, Vector2f(0, y), 0.03f, 0, 10, 0.35f, kPoseTime,
                                                        &step));
    Humanoid::AngleMap standing;
    const task::SwingFoot stance(true, false, Vector2f(0, -0.25f), 0, 0, 0, 0.35f, 1, nullptr);
    model().restricJointAngles(standing);
    ASSERT_TRUE(stance.calJoints(standing));
    testsupport::KinematicLoop loop(model(), standing);

    float t = 1.0f;
    float fastest = 0;
    float slowedFastest = 0;
    for (int cycle = 0; cycle < 10; ++cycle, t += 0.02f) {
        mClock.at(t);
        loop.feed();
        const auto action = step.perform();
        const auto* joints = dynamic_cast<const action::JointAction*>(action.get());
        ASSERT_NE(joints, nullptr);
        float cycleFastest = 0;
        for (const auto& entry : joints->mJointSpeeds)
            cycleFastest = std::max(cycleFastest, std::fabs(entry.second));
        fastest = std::max(fastest, cycleFastest);
        if (cycleFastest > 0.999f * kServoSpeed)
            slowedFastest = cycleFastest;
        loop.apply(action);
    }
    EXPECT_LE(fastest, kServoSpeed * 1.0001f);
    EXPECT_GT(slowedFastest, 0) << "the swing never needed the servos' full speed; the test shows nothing";
}

}  // namespace
