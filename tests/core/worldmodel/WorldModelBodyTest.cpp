#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "WorldModelPerceptions.h"
#include "core/CurrentHumanoid.h"
#include "core/perception/GameState.h"
#include "lib/math/Angle.h"
#include "robot/humanoid/Nao.h"
#include "support/CurrentRobot.h"

using core::WorldModel;
using math::Vector3f;
using wmtest::Humanoid;

namespace {

class WorldModelBodyTest : public testsupport::CurrentRobotTest<robot::humanoid::Nao> {
protected:
    const Humanoid& nao() const { return *core::currentHumanoid(); }

    /**
     * A robot on both feet with the camera at that pose, seeing every flag; each foot presses
     * with the force given (half the Nao's weight when it stands).
     */
    wmtest::PerceptionPtr standing(float t, const Vector3f& camera, float heading, float force = 22.0f) const {
        const wmtest::PerceptionPtr p = wmtest::atRest(t);
        wmtest::seeFlags(p, camera, heading);
        wmtest::pressFoot(p, nao(), true, Vector3f(0.0f, 0.0f, force));
        wmtest::pressFoot(p, nao(), false, Vector3f(0.0f, 0.0f, force));
        return p;
    }
};

float yawOf(const math::TransMatrix<float>& t) {
    return math::atan2Deg(t.rot()(1, 0), t.rot()(0, 0));
}

/** The server's name of a flag: the names are those of the left team's frame. */
const char* serverName(perception::Vision::FID fid) {
    static const char* const names[] = {"F1L", "F2L", "F1R", "F2R", "G1L", "G2L", "G1R", "G2R"};
    return names[fid];
}

/** "(pol D H V)" of a field point seen from the camera. */
std::string pol(const Vector3f& camera, const math::Matrix3f& rotation, const Vector3f& point) {
    const Vector3f polar = polarFrom(camera, rotation, point);
    char text[96];
    std::snprintf(text, sizeof text, "(pol %.4f %.4f %.4f)", static_cast<double>(polar[0]),
                  static_cast<double>(polar[1]), static_cast<double>(polar[2]));
    return text;
}

/**
 * The message the server sends a Nao standing on both feet whose camera is at that pose in the
 * server's frame (the left team's), seeing every flag, the ball and an opponent's head.
 */
std::string serverMessage(float t, const Vector3f& camera, float heading, const Vector3f& ball,
                          const Vector3f& opponentHead) {
    const math::Matrix3f r = cameraRotation(heading);
    std::ostringstream out;
    out << "(time (now " << t << "))(GS (t 0.00) (pm BeforeKickOff))(GYR (n torso) (rt 0.00 0.00 0.00))"
        << "(ACC (n torso) (a 0.00 0.00 9.81))(HJ (n hj1) (ax 0.00))(HJ (n hj2) (ax 0.00))"
        << "(FRP (n lf) (c 0.00 0.00 -0.01) (f 0.00 0.00 22.00))(FRP (n rf) (c 0.00 0.00 -0.01) (f 0.00 0.00 "
           "22.00))(See";
    for (const auto& [fid, flag] : perception::Vision::mFlagGlobalPos)
        out << " (" << serverName(fid) << ' ' << pol(camera, r, flag) << ')';
    out << " (B " << pol(camera, r, ball) << ')';
    out << " (P (team OTHER) (id 3) (head " << pol(camera, r, opponentHead) << "))";
    out << ')';
    return out.str();
}

}  // namespace

TEST_F(WorldModelBodyTest, PositionAndHeadingFromTheFlagsOnBothHalves) {
    struct Case {
        Vector3f camera;
        float heading;
    };
    const Case cases[] = {
        {{-4.0f, 2.0f, 0.54f}, 30.0f}, {{5.0f, -3.0f, 0.54f}, -120.0f}, {{0.5f, 0.2f, 0.54f}, 170.0f},
        {{7.5f, 1.0f, 0.54f}, -10.0f}, {{-8.2f, -0.3f, 0.54f}, 0.0f},   {{2.0f, 5.0f, 0.54f}, -90.0f},
    };
    // Every vision of three flags or more fixes the pose afresh: one world model sees them all.
    WorldModel& wm = wmtest::quietWorldModel();
    float t = 0;
    for (const Case& c : cases) {
        ASSERT_TRUE(wm.update(standing(t += 0.06f, c.camera, c.heading)));
        const std::string where =
            "camera " + std::to_string(c.camera.x()) + ", " + std::to_string(c.camera.y());
        EXPECT_NEAR((wm.mMyVisionPos - c.camera).length(), 0.0f, 0.005f) << where;
        EXPECT_NEAR(math::normalizeAngle(wm.mMyHeading - c.heading), 0.0f, 0.2f) << where;
        // The head joints are straight: the torso faces where the camera does, upright, and the
        // robot stands between its feet right below the camera.
        EXPECT_NEAR(math::normalizeAngle(wm.mMyBodyDirection - c.heading), 0.0f, 0.2f) << where;
        EXPECT_NEAR(wm.mBodyAngles[0], 0.0f, 0.2f) << where;
        EXPECT_NEAR(wm.mBodyAngles[1], 0.0f, 0.2f) << where;
        const Vector3f between = (wm.getLeftFootTrans().pos() + wm.getRightFootTrans().pos()) * 0.5f;
        EXPECT_NEAR(wm.mMyPos.x(), between.x(), 0.001f) << where;
        EXPECT_NEAR(wm.mMyPos.y(), between.y(), 0.001f) << where;
        EXPECT_NEAR(wm.mMyPos.x(), c.camera.x(), 0.05f) << where;
        EXPECT_NEAR(wm.mMyPos.y(), c.camera.y(), 0.05f) << where;
        EXPECT_EQ(wm.mMyPos, wm.mMyGroundTrans.pos()) << where;
        EXPECT_GE(wm.mMyPos.z(), 0.0f) << where;
        EXPECT_NEAR((wm.getBoneTrans(Humanoid::HEAD).pos() - wm.mMyVisionPos).length(), 0.0f, 0.001f)
            << where;
    }
}

TEST_F(WorldModelBodyTest, ServerMessagesOnEitherSideGiveTheOwnSidesFrame) {
    // The server's frame is the left team's; the right team's own frame is turned half round.
    struct Case {
        serversetting::TTeamIndex side;
        Vector3f camera;  // own frame
        float heading;
    };
    const Case cases[] = {
        {serversetting::TI_LEFT, {-4.0f, 2.0f, 0.54f}, 30.0f},
        {serversetting::TI_LEFT, {3.0f, -1.5f, 0.54f}, -150.0f},
        {serversetting::TI_RIGHT, {-4.0f, 2.0f, 0.54f}, 30.0f},
        {serversetting::TI_RIGHT, {3.0f, -1.5f, 0.54f}, -150.0f},
    };
    const Vector3f ball(-1.0f, 2.0f, 0.042f);
    const Vector3f opponent(1.5f, -0.5f, 0.5f);
    for (const Case& c : cases) {
        perception::GameState::setOurTeamIndex(c.side);
        const bool right = c.side == serversetting::TI_RIGHT;
        const auto toServer = [right](const Vector3f& v) {
            return right ? Vector3f(-v.x(), -v.y(), v.z()) : v;
        };
        WorldModel& wm = wmtest::quietWorldModel();
        const float t = wm.newest().mTime.mNow + 0.06f;
        const std::string text = serverMessage(t, toServer(c.camera), c.heading + (right ? 180.0f : 0.0f),
                                               toServer(ball), toServer(opponent));
        ASSERT_TRUE(wm.update(boost::make_shared<perception::Perception>(text)));
        const std::string where =
            std::string(right ? "right" : "left") + " side, heading " + std::to_string(c.heading);
        EXPECT_NEAR((wm.mMyVisionPos - c.camera).length(), 0.0f, 0.01f) << where;
        EXPECT_NEAR(math::normalizeAngle(wm.mMyHeading - c.heading), 0.0f, 0.2f) << where;
        EXPECT_NEAR(math::normalizeAngle(wm.mMyBodyDirection - c.heading), 0.0f, 0.2f) << where;
        EXPECT_NEAR(wm.mMyPos.x(), c.camera.x(), 0.05f) << where;
        EXPECT_NEAR(wm.mMyPos.y(), c.camera.y(), 0.05f) << where;
        EXPECT_NEAR((wm.mBallPos - ball).length(), 0.0f, 0.01f) << where;
        ASSERT_EQ(wm.mOpponents.count(3), 1u) << where;
        EXPECT_NEAR((wm.mOpponents.at(3) - opponent).length(), 0.0f, 0.01f) << where;
    }
}

TEST_F(WorldModelBodyTest, SupportFootAndFootForce) {
    struct Case {
        const char* what;
        bool left, right;
        Vector3f leftForce, rightForce;
        Humanoid::ESkeleton support;
        Vector3f force;
    };
    const Vector3f down(0.0f, 0.0f, 25.0f);
    const Vector3f slanted(0.0f, 15.0f, 20.0f);  // as strong as down
    const Case cases[] = {
        {"equal magnitudes: the left foot", true, true, down, slanted, Humanoid::LFOOT, down + slanted},
        {"the right foot presses harder", true, true, {0, 0, 10}, {0, 0, 30}, Humanoid::RFOOT, {0, 0, 40}},
        {"the left foot presses harder", true, true, {0, 0, 30}, {0, 0, 10}, Humanoid::LFOOT, {0, 0, 40}},
        {"the right foot alone", false, true, {}, {0, 0, 5}, Humanoid::RFOOT, {0, 0, 5}},
        {"the left foot alone", true, false, {0, 0, 7}, {}, Humanoid::LFOOT, {0, 0, 7}},
        {"in the air", false, false, {}, {}, Humanoid::ILLEGAL, {}},
    };
    WorldModel& wm = wmtest::quietWorldModel();
    const Vector3f camera(-2.0f, 1.0f, 0.54f);
    float t = 0;
    for (const Case& c : cases) {
        const Vector3f lastLeftContact = wm.mLeftFootContact;
        const Vector3f lastRightContact = wm.mRightFootContact;
        const Vector3f lastPos = wm.mMyPos;
        const wmtest::PerceptionPtr p = wmtest::atRest(t += 0.02f);
        wmtest::seeFlags(p, camera, 40.0f);
        if (c.left)
            wmtest::pressFoot(p, nao(), true, c.leftForce);
        if (c.right)
            wmtest::pressFoot(p, nao(), false, c.rightForce);
        ASSERT_TRUE(wm.update(p));
        EXPECT_EQ(wm.mSupportFoot, c.support) << c.what;
        EXPECT_EQ(wm.mFootForce, c.force) << c.what;
        // A foot's contact point is its sensor's point in the field; without contact it stays.
        const Vector3f sole(0.0f, 0.0f, -nao().getHalfFootHeight());
        const Vector3f left = c.left ? wm.getLeftFootTrans().transform(sole) : lastLeftContact;
        const Vector3f right = c.right ? wm.getRightFootTrans().transform(sole) : lastRightContact;
        EXPECT_NEAR((wm.mLeftFootContact - left).length(), 0.0f, 1e-6f) << c.what;
        EXPECT_NEAR((wm.mRightFootContact - right).length(), 0.0f, 1e-6f) << c.what;
        if (!c.left && !c.right) {
            EXPECT_EQ(wm.mMyPos, lastPos) << c.what << ": no foot, no new ground frame";
        }
    }
}

TEST_F(WorldModelBodyTest, SupportPointBelowTheGroundRaisesEveryBone) {
    struct Case {
        float cameraHeight;
        bool raised;
    };
    // The straight Nao's camera stands about 0.54 m above its soles. The feet touch the ground
    // but bear no weight, so the camera stands where vision puts it.
    const Case cases[] = {{0.40f, true}, {0.30f, true}, {0.70f, false}};
    WorldModel& wm = wmtest::quietWorldModel();
    float t = 0;
    for (const Case& c : cases) {
        ASSERT_TRUE(wm.update(standing(t += 0.06f, Vector3f(1.0f, -2.0f, c.cameraHeight), 60.0f, 1.0f)));
        // The same kinematics from the same camera pose, without lifting.
        Humanoid::MatrixMap unlifted;
        nao().forwardKinematics(Humanoid::HEAD,
                                math::TransMatrix<float>(wm.mVisionSensorRotation, wm.mMyVisionPos),
                                Humanoid::AngleMap(), unlifted);
        const math::TransMatrix<float>& foot = unlifted.at(nao().getBoneId(Humanoid::LFOOT));
        const float ground = foot.transform(nao().getFootSupportBias(true)).z();
        ASSERT_EQ(ground < 0, c.raised) << "camera at " << c.cameraHeight;
        const float lift = c.raised ? -ground : 0.0f;
        ASSERT_EQ(wm.mBoneTrans.size(), unlifted.size());
        for (const auto& [id, trans] : unlifted) {
            const Vector3f expected = trans.pos() + Vector3f(0.0f, 0.0f, lift);
            EXPECT_NEAR((wm.mBoneTrans.at(id).pos() - expected).length(), 0.0f, 1e-5f) << "bone " << id;
        }
        EXPECT_NEAR(wm.mMyPos.z(), c.raised ? 0.0f : ground, 1e-5f) << "camera at " << c.cameraHeight;
        // The contact points of the feet come from the same bones: lifted with them.
        const Vector3f sole(0.0f, 0.0f, -nao().getHalfFootHeight());
        EXPECT_NEAR((wm.mLeftFootContact - wm.getLeftFootTrans().transform(sole)).length(), 0.0f, 1e-5f);
        EXPECT_NEAR((wm.mRightFootContact - wm.getRightFootTrans().transform(sole)).length(), 0.0f, 1e-5f);
    }
}

TEST_F(WorldModelBodyTest, BodyDirectionIsTheGroundYawTurnedAQuarterAndWrapped) {
    struct Case {
        float heading;  // of the camera, which the feet follow with straight joints
        float yaw;
        float direction;
    };
    const Case cases[] = {{-100.0f, 170.0f, -100.0f},
                          {100.0f, 10.0f, 100.0f},
                          {-170.0f, 100.0f, -170.0f},
                          {0.0f, -90.0f, 0.0f}};
    WorldModel& wm = wmtest::quietWorldModel();
    float t = 0;
    for (const Case& c : cases) {
        ASSERT_TRUE(wm.update(standing(t += 0.06f, Vector3f(0.0f, 3.0f, 0.54f), c.heading)));
        EXPECT_NEAR(yawOf(wm.mMyGroundTrans), c.yaw, 0.2f) << "heading " << c.heading;
        EXPECT_NEAR(wm.mMyBodyDirection, c.direction, 0.2f) << "heading " << c.heading;
        // The ground frame turns about the vertical only.
        const math::Matrix3f& r = wm.mMyGroundTrans.rot();
        EXPECT_EQ(r(2, 2), 1.0f);
        EXPECT_EQ(r(0, 2), 0.0f);
        EXPECT_EQ(r(1, 2), 0.0f);
        EXPECT_EQ(r(2, 0), 0.0f);
        EXPECT_EQ(r(2, 1), 0.0f);
    }
}

TEST_F(WorldModelBodyTest, FewerThanTwoFlagsIntegrateTheGyroAndKeepTheGroundFrame) {
    WorldModel& wm = wmtest::quietWorldModel();
    ASSERT_TRUE(wm.update(standing(1.0f, Vector3f(-1.0f, -1.0f, 0.54f), 75.0f)));
    const Vector3f angles = wm.mBodyAngles;
    const math::TransMatrix<float> ground = wm.mMyGroundTrans;

    const wmtest::PerceptionPtr p = wmtest::atRest(1.04f);
    wmtest::seeFlags(p, Vector3f(-1.0f, -1.0f, 0.54f), 75.0f, {perception::Vision::G1R});
    p->mGyroRate.mRates[0] = Vector3f(10.0f, -20.0f, 5.0f);
    wmtest::pressFoot(p, nao(), true, Vector3f(0.0f, 0.0f, 22.0f));
    ASSERT_TRUE(wm.update(p));
    const Vector3f expected = angles + Vector3f(0.4f, -0.8f, 0.2f);  // 0.04 s of the rates
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(wm.mBodyAngles[k], expected[k], 1e-4f) << k;
    EXPECT_EQ(wm.mPrevBodyAngles, wm.mBodyAngles);
    EXPECT_EQ(wm.mMyGroundTrans, ground);
    EXPECT_EQ(wm.mMyPos, ground.pos());
    EXPECT_EQ(wm.mSupportFoot, Humanoid::LFOOT);
}

TEST_F(WorldModelBodyTest, BeforeAnyFixTheBodyIsANumberAtTheDeadReckonedPlace) {
    WorldModel& wm = wmtest::quietWorldModel();
    // Before the first update nothing has a transform.
    EXPECT_EQ(wm.getBoneTrans(Humanoid::BODY), math::TransMatrix<float>());
    EXPECT_EQ(wm.getLeftFootTrans(), math::TransMatrix<float>());
    EXPECT_EQ(wm.getPosToBone(Vector3f(1.0f, 2.0f, 3.0f)), Vector3f(1.0f, 2.0f, 3.0f));

    struct Case {
        const char* what;
        int flags;  // 0: no vision
        bool sensors;
    };
    // Neither a vision without flags, nor two flags (a position but no rotation), nor a message
    // without gyro and accelerometer makes up a camera rotation.
    const Case cases[] = {
        {"no vision", 0, true},
        {"no gyro or accelerometer", 0, false},
        {"one flag", 1, true},
        {"two flags", 2, true},
    };
    float t = 0;
    for (const Case& c : cases) {
        const wmtest::PerceptionPtr p = wmtest::atRest(t += 0.02f);
        if (!c.sensors) {
            p->mGyroRate.mRates.clear();
            p->mAccelerometer.mAccs.clear();
        }
        if (c.flags == 1)
            wmtest::seeFlags(p, Vector3f(-3.0f, 0.5f, 0.54f), 0.0f, {perception::Vision::G1R});
        if (c.flags == 2)
            wmtest::seeFlags(p, Vector3f(-3.0f, 0.5f, 0.54f), 0.0f,
                             {perception::Vision::G1R, perception::Vision::G2R});
        wmtest::pressFoot(p, nao(), true, Vector3f(0.0f, 0.0f, 22.0f));
        ASSERT_TRUE(wm.update(p)) << c.what;
        ASSERT_EQ(wm.mBoneTrans.size(), nao().getBoneCount()) << c.what;
        for (const auto& [id, trans] : wm.mBoneTrans)
            EXPECT_TRUE(math::isFinite(trans)) << c.what << ": bone " << id;
        EXPECT_TRUE(math::isFinite(wm.mBodyAngles) && math::isFinite(wm.mMyPos) &&
                    std::isfinite(wm.mMyBodyDirection))
            << c.what;
        // The head stands upright where dead reckoning (or the two-flag fix) puts the camera.
        const math::TransMatrix<float>& head = wm.getBoneTrans(Humanoid::HEAD);
        EXPECT_EQ(head.rot(), math::Matrix3f::identity()) << c.what;
        EXPECT_EQ(head.pos().x(), wm.mDeadReckoningPos.x()) << c.what;
        EXPECT_EQ(head.pos().y(), wm.mDeadReckoningPos.y()) << c.what;
    }
    // The two-flag fix puts the camera where it is, at the standing height.
    EXPECT_NEAR(wm.mMyVisionPos.x(), -3.0f, 0.01f);
    EXPECT_NEAR(wm.mMyVisionPos.y(), 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(wm.mMyVisionPos.z(), 0.54f);
}

TEST_F(WorldModelBodyTest, MissingGyroAndAccelerometerCountAsABodyAtRest) {
    WorldModel& wm = wmtest::quietWorldModel();
    const wmtest::PerceptionPtr p = wmtest::atRest(0.02f);
    p->mGyroRate.mRates.clear();
    p->mAccelerometer.mAccs.clear();
    ASSERT_TRUE(wm.update(p));
    EXPECT_EQ(wm.newestGyroRate(), Vector3f());
    EXPECT_EQ(wm.newestAcceleration(), Vector3f(0.0f, 0.0f, 9.81f));
    // One dead-reckoning step from rest: the height of gravity's reading, 0.6 m.
    EXPECT_NEAR(wm.mDeadReckoningPos.z(), 0.6f, 1e-5f);
    EXPECT_EQ(wm.mBodyAngles, Vector3f());
    EXPECT_TRUE(wm.isStable());
    EXPECT_FALSE(wm.isDived() || wm.isLied() || wm.isLeftFall() || wm.isRightFall() || wm.isDiving() ||
                 wm.isLying());
}

TEST_F(WorldModelBodyTest, PositionsInTheTorsosFrame) {
    WorldModel& wm = wmtest::quietWorldModel();
    ASSERT_TRUE(wm.update(standing(0.06f, Vector3f(2.0f, 2.0f, 0.54f), 90.0f)));
    // Facing +y, upright: the torso's forward (y) axis is the field's +y.
    const math::TransMatrix<float>& torso = wm.getBoneTrans(Humanoid::BODY);
    const Vector3f ahead = torso.pos() + Vector3f(0.0f, 1.0f, 0.0f);
    const Vector3f local = wm.getPosToBone(ahead);
    EXPECT_NEAR(local.x(), 0.0f, 0.01f);
    EXPECT_NEAR(local.y(), 1.0f, 0.01f);
    EXPECT_NEAR(local.z(), 0.0f, 0.01f);
    wm.mBallPos = torso.pos() + Vector3f(0.5f, 0.0f, 0.0f);
    EXPECT_NEAR(wm.getBallPosToBone().x(), 0.5f, 0.01f);
    EXPECT_NEAR(wm.getBallPosToBone().y(), 0.0f, 0.01f);
}

TEST_F(WorldModelBodyTest, TouchesTheBallWithAFootInContactAtIt) {
    WorldModel& wm = wmtest::quietWorldModel();
    const wmtest::PerceptionPtr p = wmtest::atRest(0.06f);
    wmtest::seeFlags(p, Vector3f(0.0f, 0.0f, 0.54f), 0.0f);
    wmtest::pressFoot(p, nao(), true, Vector3f(0.0f, 0.0f, 22.0f));
    ASSERT_TRUE(wm.update(p));
    wm.mBallPos = wm.mLeftFootContact + Vector3f(0.0f, 0.0f, 0.041f);
    EXPECT_TRUE(wm.isTouchBall(0));
    EXPECT_FALSE(wm.isTouchBall(2));
    // The right foot has no contact, wherever its last contact point was.
    wm.mRightFootContact = wm.mBallPos;
    EXPECT_FALSE(wm.isTouchBall(1));
    wm.mBallPos = wm.mLeftFootContact + Vector3f(0.0f, 0.0f, 0.043f);
    EXPECT_FALSE(wm.isTouchBall(0));
}

TEST_F(WorldModelBodyTest, AFootThatBearsWeightPutsTheBodyOnTheGround) {
    // Vision reads the camera's height decimetres off; the body knows it: the straight Nao's
    // camera stands about 0.54 m above its soles, its torso 0.155 m below the camera.
    for (const float seenHeight : {0.30f, 0.80f}) {
        WorldModel& wm = wmtest::quietWorldModel();
        float t = wm.newest().mTime.mNow;
        ASSERT_TRUE(wm.update(standing(t += 0.06f, Vector3f(-2.0f, 1.0f, seenHeight), 30.0f)));
        // Then a few cycles without vision, still standing.
        for (int i = 0; i <= 4; ++i) {
            const std::string where = "seen at " + std::to_string(seenHeight) + ", cycle " + std::to_string(i);
            EXPECT_NEAR(wm.mMyVisionPos.z(), 0.54f, 0.01f) << where;
            EXPECT_EQ(wm.mMyPos.z(), 0.0f) << where;
            EXPECT_NEAR(wm.getBoneTrans(Humanoid::BODY).pos().z(), 0.385f, 0.01f) << where;
            EXPECT_NEAR(wm.mLeftFootContact.z(), 0.0f, 0.005f) << where;
            EXPECT_NEAR(wm.mRightFootContact.z(), 0.0f, 0.005f) << where;
            EXPECT_NEAR(math::normalizeAngle(wm.mMyBodyDirection - 30.0f), 0.0f, 0.2f) << where;
            const wmtest::PerceptionPtr p = wmtest::atRest(t += 0.02f);
            wmtest::pressFoot(p, nao(), true, Vector3f(0.0f, 0.0f, 22.0f));
            wmtest::pressFoot(p, nao(), false, Vector3f(0.0f, 0.0f, 22.0f));
            ASSERT_TRUE(wm.update(p));
        }
    }
}

TEST_F(WorldModelBodyTest, FourFlagsOnOneGoalLineKeepTheBodyFacingWhereItLooks) {
    // The solved vertical axis comes out short; the body must still face where the camera does,
    // whether the camera's tilt comes from the body (feet bearing weight) or from vision alone
    // (feet merely touching).
    for (const float force : {22.0f, 1.0f}) {
        WorldModel& wm = wmtest::quietWorldModel();
        const wmtest::PerceptionPtr p = wmtest::atRest(wm.newest().mTime.mNow + 0.06f);
        p->mVision = boost::make_shared<perception::Vision>(farGoalLineWithErrors());
        wmtest::pressFoot(p, nao(), true, Vector3f(0.0f, 0.0f, force));
        wmtest::pressFoot(p, nao(), false, Vector3f(0.0f, 0.0f, force));
        ASSERT_TRUE(wm.update(p));
        const std::string where = "feet pressing " + std::to_string(force) + " N";
        EXPECT_NEAR(math::normalizeAngle(wm.mMyHeading - kGoalLineHeading), 0.0f, 0.5f) << where;
        EXPECT_NEAR(math::normalizeAngle(wm.mMyBodyDirection - kGoalLineHeading), 0.0f, 3.0f) << where;
        const math::Matrix3f& torso = wm.getBoneTrans(Humanoid::BODY).rot();
        EXPECT_NEAR(math::normalizeAngle(math::atan2Deg(torso(1, 1), torso(0, 1)) - kGoalLineHeading), 0.0f, 3.0f)
            << where;
        EXPECT_NEAR(std::hypot(wm.mMyPos.x() - kGoalLineCamera.x(), wm.mMyPos.y() - kGoalLineCamera.y()), 0.0f,
                    0.05f)
            << where;
    }
}

TEST_F(WorldModelBodyTest, OnlyABodyOnAFootAveragesItsFixes) {
    // A goalkeeper sees the far goal line's flags, every vision as from 4 cm to the one side or
    // the other of the camera, as the noise of flags 18 m away has it. A body on its feet
    // averages those fixes: at rest, turning on its feet, or bending a knee, which moves the
    // camera over the bearing foot by a centimetre or two (the fixes here stay where they were,
    // so the average strays by that). A body that bears no weight on a foot may have moved, and
    // takes each fix as it comes.
    enum class Motion { None, Turning, Knee, Airborne };
    struct Case {
        const char* what;
        Motion motion;
        float maxError, minError;
    };
    const Case cases[] = {
        {"standing still", Motion::None, 0.01f, 0.0f},
        {"the torso turning", Motion::Turning, 0.01f, 0.0f},
        {"a knee bending", Motion::Knee, 0.03f, 0.0f},
        {"no foot bearing weight", Motion::Airborne, 0.05f, 0.035f},
    };
    const Vector3f camera(-8.5f, 0.0f, 0.54f);
    const int knee = nao().getJointSensorId("llj4");
    ASSERT_GE(knee, 0);
    for (const Case& c : cases) {
        WorldModel& wm = wmtest::quietWorldModel();
        float t = wm.newest().mTime.mNow;
        for (int i = 0; i < 30; ++i) {
            const Vector3f seenFrom = camera + Vector3f(0.0f, i % 2 == 0 ? 0.04f : -0.04f, 0.0f);
            const wmtest::PerceptionPtr p =
                standing(t += 0.06f, seenFrom, 0.0f, c.motion == Motion::Airborne ? 1.0f : 22.0f);
            wmtest::seeFlags(p, seenFrom, 0.0f,
                             {perception::Vision::F1R, perception::Vision::F2R, perception::Vision::G1R,
                              perception::Vision::G2R});
            if (c.motion == Motion::Turning)
                p->mGyroRate.mRates[0] = Vector3f(0.0f, 0.0f, 10.0f);
            if (c.motion == Motion::Knee)
                p->mJointPerception.mJoints[static_cast<unsigned int>(knee)].mAngle =
                    -0.5f * static_cast<float>(i);
            ASSERT_TRUE(wm.update(p)) << c.what;
        }
        const float error = std::hypot(wm.mMyVisionPos.x() - camera.x(), wm.mMyVisionPos.y() - camera.y());
        EXPECT_LE(error, c.maxError) << c.what;
        EXPECT_GE(error, c.minError) << c.what;
    }
}

TEST_F(WorldModelBodyTest, ATippedAccelerometerCountsOnlyOnceTheBodyHasSettled) {
    // A robot rocking forward on the edges of its soles, as one the trainer put down lands: the
    // accelerometer reads near gravity's magnitude but 20 degrees forward, while the joints hold
    // the torso upright over a flat sole. As the rocking turns back the gyro reads no turn for a
    // cycle or two; only after kSettledPerceptions quiet ones is the reading the torso's tilt.
    const float tilt = 20.0f;
    const Vector3f tipped = math::TransMatrix<float>::rotX(-tilt).transposed() * Vector3f(0.0f, 0.0f, 9.81f);
    const Vector3f camera(-3.0f, 1.0f, 0.54f);
    WorldModel& wm = wmtest::quietWorldModel();
    float t = wm.newest().mTime.mNow;
    ASSERT_TRUE(wm.update(standing(t += 0.02f, camera, 0.0f)));
    const auto rock = [&](const Vector3f& gyro) {
        const wmtest::PerceptionPtr p = standing(t += 0.02f, camera, 0.0f);
        p->mGyroRate.mRates[0] = gyro;
        p->mAccelerometer.mAccs[0] = tipped;
        ASSERT_TRUE(wm.update(p));
    };
    rock(Vector3f(-40.0f, 0.0f, 0.0f));
    EXPECT_NEAR(wm.mBodyAngles[0], 0.0f, 1.0f) << "turning";
    for (int quiet = 1; quiet < WorldModel::kSettledPerceptions; ++quiet) {
        rock(Vector3f(0.5f, 0.0f, 0.0f));
        EXPECT_NEAR(wm.mBodyAngles[0], 0.0f, 1.0f) << quiet << " quiet perceptions";
        EXPECT_FALSE(wm.isDiving() || wm.isDived()) << quiet << " quiet perceptions";
    }
    rock(Vector3f(0.5f, 0.0f, 0.0f));
    EXPECT_NEAR(wm.mBodyAngles[0], -tilt, 1.0f) << "settled";
}
