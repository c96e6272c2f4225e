// The centre-of-mass shift: its pose before it runs, the pose it takes from the world model's
// bone transforms in its ground frame, and what it does while those transforms are missing.

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "core/worldmodel/WorldModel.h"
#include "robot/humanoid/Nao.h"
#include "support/CurrentRobot.h"
#include "support/MotionClock.h"
#include "task/MoveCoM.h"

namespace {

using robot::humanoid::Humanoid;
using robot::humanoid::Nao;
using Matrix = Humanoid::Matrix;
using math::Vector3f;

// Runs the shift against the Nao as the current robot. setBone and wm() fill the world model
// behind mClock, the one the shift reads in perform(), so a test sets the transforms, moves the
// clock and then performs.
class MoveCoMTest : public testsupport::CurrentRobotTest<Nao> {
protected:
    const Humanoid& model() const { return static_cast<const Humanoid&>(*robot::Robot::mTheRobot); }
    float d() const { return model().getHalfFeetDistance(); }
    float h() const { return model().getHalfFootHeight(); }

    // Stores a part's world transform under the model's bone id. Writing through the index also
    // brings back an entry that clear() removed, which the tests that start without transforms
    // rely on.
    void setBone(Humanoid::ESkeleton part, const Matrix& m) const { wm().mBoneTrans[model().getBoneId(part)] = m; }
    core::WorldModel& wm() const { return mClock.worldModel(); }

    static void expectNear(const Matrix& actual, const Matrix& expected, const char* what) {
        for (std::size_t i = 0; i < 12; ++i)
            EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << " element " << i;
    }

    testsupport::MotionClock mClock;
};

TEST_F(MoveCoMTest, BeforeItRunsItHoldsTheStandardStanceWithTheLeaningTorsoAtTheTarget) {
    const task::MoveCoM shift(Vector3f(0.01f, -0.02f, 0.33f), 0.2f, nullptr);
    expectNear(shift.getLeftFootTrans(), Matrix::translation(Vector3f(-d(), 0, h())), "left foot");
    expectNear(shift.getRightFootTrans(), Matrix::translation(Vector3f(d(), 0, h())), "right foot");
    // Without perform() the torso's place is the target as given, and its attitude the fixed lean
    // of -10 degrees about x.
    expectNear(shift.getBodyTrans(), Matrix(Matrix::rotX(-10), Vector3f(0.01f, -0.02f, 0.33f)), "torso");
    EXPECT_FALSE(shift.isPoseTaken());
}

TEST_F(MoveCoMTest, TakesTheFeetAndTheTorsosAttitudeFromTheWorldModelInItsGroundFrame) {
    // The robot stands at (2, 1) turned by 30 degrees, its torso leaning 5 degrees back, its feet
    // 0.2 m apart, the left one turned 10 degrees further and resting a little above the ground.
    const Matrix::Rotation ground = Matrix::rotZ(30);
    // The pose is expected relative to this transform, so the 30 degrees and (2, 1) must drop out:
    // the left foot's yaw of 40 becomes 10 and its place (-0.1, 0.02).
    wm().mMyGroundTrans = Matrix(ground, Vector3f(2, 1, 0));
    const Matrix::Rotation torso = ground * Matrix::rotX(5);
    // The measured height 0.36 differs from the target's 0.35, which tells the two apart: the
    // attitude comes from the bone, the place from the constructor.
    setBone(Humanoid::BODY, Matrix(torso, Vector3f(2, 1, 0.36f)));
    setBone(Humanoid::LFOOT,
            Matrix(Matrix::rotZ(40), Vector3f(2, 1, 0) + ground * Vector3f(-0.1f, 0.02f, h() + 0.01f)));
    setBone(Humanoid::RFOOT, Matrix(ground, Vector3f(2, 1, 0) + ground * Vector3f(0.1f, -0.01f, h())));

    mClock.at(1.0f);
    task::MoveCoM shift(Vector3f(0, 0, 0.35f), 0.2f, nullptr);
    shift.perform();
    ASSERT_TRUE(shift.isPoseTaken());
    expectNear(shift.getBodyTrans(), Matrix(Matrix::rotX(5), Vector3f(0, 0, 0.35f)), "torso keeps its lean");
    // The foot was set 0.01 above h(), yet h() is expected: a foot is put flat on the ground at
    // its measured x, y and yaw.
    expectNear(shift.getLeftFootTrans(), Matrix(Matrix::rotZ(10), Vector3f(-0.1f, 0.02f, h())), "left foot");
    expectNear(shift.getRightFootTrans(), Matrix(Matrix::Rotation::identity(), Vector3f(0.1f, -0.01f, h())),
               "right foot");

    // The pose is taken once: a later change of the world model does not move it.
    setBone(Humanoid::RFOOT, Matrix(ground, Vector3f(5, 5, 0)));
    mClock.at(1.02f);
    shift.perform();
    EXPECT_NEAR(shift.getRightFootTrans().pos().x(), 0.1f, 1e-5f);
}

TEST_F(MoveCoMTest, AFootStandingOnItsToeHasNoYaw) {
    wm().mMyGroundTrans = Matrix();
    setBone(Humanoid::BODY, Matrix(Matrix::Rotation::identity(), Vector3f(0, 0, 0.35f)));
    // The foot's first axis points straight up.
    setBone(Humanoid::LFOOT, Matrix(Matrix::rotY(-90), Vector3f(-0.05f, 0, 0.1f)));
    setBone(Humanoid::RFOOT, Matrix::translation(Vector3f(0.05f, 0, h())));
    mClock.at(1.0f);
    task::MoveCoM shift(Vector3f(0, 0, 0.35f), 0.2f, nullptr);
    shift.perform();
    // With the first axis vertical, its projection on the ground has no length and gives no
    // heading, so the yaw falls to 0. The height 0.1 is replaced by h() as well.
    expectNear(shift.getLeftFootTrans(), Matrix::translation(Vector3f(-0.05f, 0, h())), "left foot");
}

TEST_F(MoveCoMTest, WithoutTheBodysTransformsItKeepsItsOwnPoseUntilTheyCome) {
    // Before the world model's first update there are no bone transforms at all.
    wm().mBoneTrans.clear();
    mClock.at(1.0f);
    task::MoveCoM shift(Vector3f(0, 0, 0.35f), 0.2f, nullptr);
    EXPECT_NO_THROW(shift.perform());
    EXPECT_FALSE(shift.isPoseTaken());
    expectNear(shift.getRightFootTrans(), Matrix::translation(Vector3f(d(), 0, h())), "right foot");

    // A torso alone is not enough.
    setBone(Humanoid::BODY, Matrix(Matrix::Rotation::identity(), Vector3f(0, 0, 0.34f)));
    mClock.at(1.02f);
    shift.perform();
    EXPECT_FALSE(shift.isPoseTaken());

    // With the feet the set is complete, and the next perform() takes the pose although two cycles
    // have already passed.
    setBone(Humanoid::LFOOT, Matrix::translation(Vector3f(-0.08f, 0, h())));
    setBone(Humanoid::RFOOT, Matrix::translation(Vector3f(0.08f, 0, h())));
    mClock.at(1.04f);
    shift.perform();
    EXPECT_TRUE(shift.isPoseTaken());
    EXPECT_NEAR(shift.getRightFootTrans().pos().x(), 0.08f, 1e-5f);
    // The lean is now the measured one, none, instead of the default -10 degrees, while the height
    // stays the target's 0.35, not the torso's 0.34.
    expectNear(shift.getBodyTrans(), Matrix(Matrix::Rotation::identity(), Vector3f(0, 0, 0.35f)), "torso");
}

TEST_F(MoveCoMTest, TheSecondOfTwoShiftsIsTheFirstsViaPointWithItsOwnPoseUntilItRuns) {
    wm().mBoneTrans.clear();
    task::Task walk(-1, nullptr);
    const auto first = boost::make_shared<task::MoveCoM>(Vector3f(0, 0, 0.35f), 0.1f, &walk);
    const auto second = boost::make_shared<task::MoveCoM>(Vector3f(0, 0, 0.35f), 0.1f, &walk);
    walk.append(first);
    walk.append(second);
    setBone(Humanoid::BODY, Matrix(Matrix::Rotation::identity(), Vector3f(0, 0, 0.37f)));
    setBone(Humanoid::LFOOT, Matrix::translation(Vector3f(-0.09f, 0, h())));
    setBone(Humanoid::RFOOT, Matrix::translation(Vector3f(0.09f, 0, h())));

    mClock.at(1.0f);
    walk.perform();
    EXPECT_TRUE(first->isPoseTaken());
    EXPECT_FALSE(second->isPoseTaken());
    EXPECT_EQ(first->getNextOfAllSubTask(), second);

    // The first shift's 0.1 s are used up here, so this one perform() drops it from the walk and
    // runs the second, which then takes its own pose.
    mClock.at(1.1f);
    walk.perform();
    EXPECT_EQ(walk.getFirstSubTask(), second);
    EXPECT_TRUE(second->isPoseTaken());
    EXPECT_NEAR(second->getRightFootTrans().pos().x(), 0.09f, 1e-5f);
}

}  // namespace
