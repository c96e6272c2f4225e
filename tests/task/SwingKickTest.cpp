// The keyframe kick's own perform, through a kick class that names swing and acceleration
// records: the phases' timeline, the kicking foot moved to the ball by inverse kinematics in the
// ground frame, and the kicking ankle levelled by the shank's present tilt.

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "KickStubs.h"
#include "core/action/JointAction.h"

namespace {

using kicktest::SwingKick;
using math::Vector2f;
using math::Vector3f;
using Matrix = math::TransMatrix<float>;

class SwingKickTest : public kicktest::KickStubTest {
protected:
    /**
     * The robot stands in "squat" at (x, y) facing the given direction; the world model knows its
     * ground frame, bones and joints (perceived and predicted alike).
     */
    void standAt(float x, float y, float facing) {
        const Matrix ground(Matrix::rotZ(facing - 90), Vector3f(x, y, 0));
        wm().mMyGroundTrans = ground;
        wm().mMyPos = Vector3f(x, y, 0);
        wm().mMyBodyDirection = facing;
        mAngles = keyframes().mPoses.at("squat").jointAngles();
        model().restricJointAngles(mAngles);
        model().forwardKinematics(robot::humanoid::Humanoid::BODY,
                                  ground * Matrix(Matrix::rotX(-10), Vector3f(0, 0, 0.35f)), mAngles, wm().mBoneTrans);
        showPosture(mAngles);
    }

    /** The joints the newest perception and the prediction show. */
    void showPosture(const Humanoid::AngleMap& angles) {
        auto& perceived = wm().mPerceptions.back()->mJointPerception.mJoints;
        auto& predicted = wm().mPredictedPerception.mJointPerception.mJoints;
        for (const auto& [id, angle] : angles) {
            perceived[id].mAngle = angle;
            predicted[id].mAngle = angle;
        }
    }

    /** Puts the ball where the stance offset wants it, moved by shift (ground frame: right, forward). */
    void ballBeside(const SwingKick& kick, const Vector2f& shift) {
        const Vector2f offset = kick.getStanceOffset();
        const float right = kick.isLeftFoot() ? -offset.y() : offset.y();
        const Vector3f inGround(right + shift.x(), -offset.x() + shift.y(), 0);
        const Vector3f ball = wm().mMyGroundTrans.transform(inGround);
        setBall(ball.x(), ball.y());
    }

    /** Where the kicking foot of a pose lies in the ground frame, the torso where the world model has it. */
    Vector3f footOf(const SwingKick& kick, const Humanoid::AngleMap& pose) const {
        Matrix foot;
        EXPECT_TRUE(kick.kickFootOf(kick.bodyInGround(), pose, foot));
        return foot.pos();
    }

    /** The speed an action gives joint id, deg/s; NaN when it gives none. */
    static float speedOf(const task::Task::ActionPtr& action, unsigned int id) {
        const auto* joints = dynamic_cast<const action::JointAction*>(action.get());
        if (!joints || !joints->mJointSpeeds.count(id))
            return std::nanf("");
        return joints->mJointSpeeds.at(id) * 180.0f / 3.14159265f;
    }

    Humanoid::AngleMap mAngles;
};

TEST_F(SwingKickTest, ABallWhereTheStanceWantsItLeavesTheKeyframeFootWhereItIs) {
    for (const bool left : {false, true}) {
        standAt(1, 2, 40);
        SwingKick kick(Vector2f(5, 0), Vector2f(-0.14f, 0.05f), 2, left);
        ballBeside(kick, Vector2f(0, 0));
        kick.amendAccJointPose(0.1f);
        EXPECT_LT(kick.getFootCorrection().length(), 1e-5f) << left;
        ASSERT_FALSE(kick.getAccJointAngles().empty()) << left;
        const Vector3f keyframe = footOf(kick, kick.phasePose(task::BasicKick::kAccName));
        EXPECT_LT((footOf(kick, kick.getAccJointAngles()) - keyframe).length(), 0.002f) << left;
    }
}

TEST_F(SwingKickTest, TheFootFollowsTheBallInTheRobotsOwnFrameWhereverItStandsAndFaces) {
    struct Case {
        const char* name;
        bool left;
        float x, y, facing;
        Vector2f shift;
    } cases[] = {
        // Small shifts, which the swing pose can take in reach of the joints' stops. Taken in
        // the field frame instead, they would put the foot 4 mm or more off.
        {"right foot, facing +x", false, 0, 0, 0, {0.004f, 0.008f}},
        {"right foot, turned and away from the centre", false, 3, -2, 30, {0.004f, 0.008f}},
        {"left foot, turned the other way", true, -4, 1, -120, {-0.004f, 0.008f}},
    };
    for (const Case& c : cases) {
        standAt(c.x, c.y, c.facing);
        SwingKick kick(Vector2f(9, 0), Vector2f(-0.14f, 0.05f), 2, c.left);
        ballBeside(kick, c.shift);
        kick.amendBaituiJointPose2(0.1f);
        EXPECT_NEAR(kick.getFootCorrection().x(), -c.shift.x(), 1e-4) << c.name;
        EXPECT_NEAR(kick.getFootCorrection().y(), -c.shift.y(), 1e-4) << c.name;
        const Vector3f wanted(c.shift.x(), c.shift.y(), 0);
        ASSERT_FALSE(kick.getSwingJointAngles().empty()) << c.name;
        ASSERT_FALSE(kick.getAccJointAngles().empty()) << c.name;
        const Vector3f swingMoved = footOf(kick, kick.getSwingJointAngles()) -
                                    footOf(kick, kick.phasePose(task::BasicKick::kSwingName));
        const Vector3f accMoved =
            footOf(kick, kick.getAccJointAngles()) - footOf(kick, kick.phasePose(task::BasicKick::kAccName));
        EXPECT_LT((swingMoved - wanted).length(), 0.0015f) << c.name;
        EXPECT_LT((accMoved - wanted).length(), 0.0015f) << c.name;
    }
}

TEST_F(SwingKickTest, TheKickingAnkleIsLevelledByTheShanksPresentTilt) {
    for (const bool left : {false, true}) {
        const unsigned int ankle = static_cast<unsigned int>(model().getJointSensorId(left ? "llj5" : "rlj5"));
        const unsigned int hip = static_cast<unsigned int>(model().getJointSensorId(left ? "llj3" : "rlj3"));
        standAt(0, 0, 90);
        SwingKick kick(Vector2f(5, 0), Vector2f(-0.14f, 0.05f), 2, left);
        ballBeside(kick, Vector2f(0, 0));
        const float upright = kick.kickShankInclination();
        const auto before = kick.amendAccJointPose(0.1f);

        // The tilt is the robot's own: the same for another place and facing.
        standAt(-3, 4, -150);
        EXPECT_NEAR(kick.kickShankInclination(), upright, 1e-3) << left;

        // The kicking thigh raised 10 degrees more: the shank tilts 10 degrees more, and only the
        // kicking ankle's speed changes, by those 10 degrees over the time left.
        Humanoid::AngleMap raised = mAngles;
        raised[hip] += 10;
        wm().mPredictedPerception.mJointPerception.mJoints[hip].mAngle = raised[hip];
        EXPECT_NEAR(std::fabs(kick.kickShankInclination() - upright), 10, 0.01f) << left;
        const auto after = kick.amendAccJointPose(0.1f);
        for (const auto& [id, angle] : mAngles) {
            if (id < 2)
                continue;
            if (id == ankle)
                EXPECT_NEAR(std::fabs(speedOf(after, id) - speedOf(before, id)), 100, 0.5f) << left;
            else
                EXPECT_NEAR(speedOf(after, id), speedOf(before, id), 1e-3) << left << " joint " << id;
        }
    }
}

TEST_F(SwingKickTest, PlaysShiftFirstRecordsSwingAccelerationAndStandingInTheirTimes) {
    standAt(0, 0, 0);
    SwingKick kick(Vector2f(5, 0), Vector2f(-0.14f, 0.05f), 2, false);
    ballBeside(kick, Vector2f(0, 0));
    const float start = mTime;
    float swingEnd = -1, squatFrom = -1, doneAt = -1;
    while (mTime - start < 3 && doneAt < 0) {
        const auto action = kick.perform();
        ASSERT_TRUE(dynamic_cast<action::JointAction*>(action.get())) << mTime - start;
        const std::string& playing = keyframes().mCurrentTaskName;
        if (playing == "k_acc" && swingEnd < 0)
            swingEnd = mTime;
        if (playing == "squat" && squatFrom < 0)
            squatFrom = mTime;
        step();
        if (kick.isDone())
            doneAt = mTime;
    }
    // Weight shift 0.8 s, then "k_lift" 0.1 s; the player moves on to the swing at its end, and
    // the kick takes the swing over in the next cycle.
    EXPECT_NEAR(kick.getSwingStartTime() - start, 0.92f, 1e-3);
    // The swing runs its record's 0.2 s and up to the 0.04 s margin, until 0.035 s past its end.
    EXPECT_NEAR(swingEnd - kick.getSwingStartTime(), 0.24f, 1e-3);
    EXPECT_NEAR(kick.getAccStartTime() - swingEnd, 0.02f, 1e-3);
    // Acceleration for the desired 0.2 s (amended while 0.605 s or more are left), then standing
    // for the remaining 0.6 s.
    EXPECT_NEAR(squatFrom - kick.getAccStartTime(), 0.2f, 1e-3);
    EXPECT_NEAR(doneAt - kick.getAccStartTime(), 0.8f, 1e-3);
    EXPECT_FLOAT_EQ(kick.getStartTime(), kick.getAccStartTime());
}

TEST_F(SwingKickTest, WithoutAnAccelerationPoseTheJointSpaceSwingPlaysTheFallbackRecord) {
    standAt(0, 0, 0);
    SwingKick kick(Vector2f(5, 0), Vector2f(-0.14f, 0.05f), 2, false);
    ballBeside(kick, Vector2f(0, 0));
    // Without a robot model nothing can be solved.
    testing::internal::CaptureStdout();
    robot::Robot::destrut();
    testing::internal::GetCapturedStdout();
    testing::internal::CaptureStderr();
    kick.amendBaituiJointPose(0.1f);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(keyframes().getLastRequest(), "oblique45III");
    EXPECT_TRUE(kick.getSwingJointAngles().empty());
}

TEST_F(SwingKickTest, TheJointSpaceSwingShiftsTheSwingPoseByTheAccelerationsAmendment) {
    standAt(0, 0, 0);
    SwingKick kick(Vector2f(5, 0), Vector2f(-0.14f, 0.05f), 2, false);
    ballBeside(kick, Vector2f(0.02f, 0));
    kick.amendBaituiJointPose(0.1f);
    ASSERT_FALSE(kick.getAccJointAngles().empty());
    const auto swing = kick.phasePose(task::BasicKick::kSwingName);
    const auto acc = kick.phasePose(task::BasicKick::kAccName);
    for (const auto& [id, angle] : swing)
        EXPECT_NEAR(kick.getSwingJointAngles().at(id), kick.getAccJointAngles().at(id) - acc.at(id) + angle, 1e-4)
            << id;
}

}  // namespace
