#include "field/lib/MonitorScene.h"

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using field::GroundTruth;
using field::MonitorScene;
using field::RobotTruth;
using field::Side;

/** The header a full scene starts with (the server lists its play modes only there). */
const std::string kHeader =
    "((FieldLength 18)(FieldWidth 12)(play_modes BeforeKickOff KickOff_Left KickOff_Right PlayOn)"
    "(time 0)(half 1)(score_left 0)(score_right 0)(play_mode 0))";

/** A transform turning by yaw degrees about z, at x y z (column-major, as the monitor sends it). */
std::string slt(double yaw, double x, double y, double z) {
    const double c = std::cos(yaw * M_PI / 180.0);
    const double s = std::sin(yaw * M_PI / 180.0);
    char text[256];
    std::snprintf(text, sizeof(text), "(SLT %.6f %.6f 0 0 %.6f %.6f 0 0 0 0 1 0 %.6f %.6f %.6f 1)", c, s, -s,
                  c, x, y, z);
    return text;
}

/** The mesh node the server puts inside a body's transform, turned into place by an inner transform. */
std::string body(const std::string& transform, const std::string& mesh, const std::string& materials) {
    return "(nd TRF " + transform +
           "(nd TRF (SLT -1 0 0 0 0 0 1 0 0 1 0 0 0 0 0 1)(nd StaticMesh (setVisible 1) (load " + mesh +
           ") (sSc 0.1 0.1 0.1)" + materials + ")))";
}

/**
 * A small scene as the server sends it: a light, the ball, and one robot (root, torso, neck capsule,
 * head). The torso stands at (-3, 1, 0.38) facing 30 degrees; the head above it.
 */
std::string fullScene() {
    return kHeader + "(RSG 0 1)(" +
           "(nd TRF (SLT 1 0 0 0 0 1 0 0 0 0 1 0 -10 10 10 1)(nd Light (setDiffuse 1 1 1 1)))" +
           "(nd TRF (SLT 1 0 0 0 0 1 0 0 0 0 1 0 2 -1 0.042 1)(nd StaticMesh (setVisible 1) "
           "(load models/soccerball.obj) (sSc 0.042 0.042 0.042)(resetMaterials "
           "soccerball_rcs-soccerball.png)))" +
           "(nd TRF (SLT 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1)" +
           body(slt(-60, -3, 1, 0.38), "models/naobody0.obj",
                "(resetMaterials matNum3 matRight matType0 naowhite)") +
           "(nd TRF " + slt(-60, -3, 1, 0.47) +
           "(nd SMN (setVisible 1) (load StdCapsule 0.015 0.08) (sMat matDarkGrey)))" +
           body(slt(-50, -3, 1, 0.54), "models/naohead.obj", "(resetMaterials matRight naoblack)") + "))";
}

/** A difference that moves the torso to (-2.5, 1.5) facing 90 degrees and sets the game running. */
std::string difference() {
    return "((time 12.34)(play_mode 3)(score_left 1))(RDS 0 1)((nd(nd))(nd(nd StaticMesh))(nd(nd " +
           slt(0, -2.5, 1.5, 0.38) + "(nd(nd StaticMesh)))(nd(nd SMN))(nd(nd(nd StaticMesh)))))";
}

/** The scene's one robot (a default one when there is not exactly one). */
RobotTruth onlyRobot(const GroundTruth& truth) {
    return truth.robots.size() == 1 ? truth.robots[0] : RobotTruth();
}

}  // namespace

TEST(MonitorSceneTest, AFullSceneGivesGameItemsBallAndRobotsWithTheirHeads) {
    MonitorScene scene;
    EXPECT_FALSE(scene.hasScene());
    scene.apply(fullScene());
    const GroundTruth truth = scene.truth();
    EXPECT_TRUE(truth.hasScene);
    EXPECT_EQ(truth.playModeName, "BeforeKickOff");
    EXPECT_EQ(truth.half, 1);
    EXPECT_EQ(scene.item("FieldLength"), "18");
    ASSERT_TRUE(truth.hasBall);
    EXPECT_DOUBLE_EQ(truth.ball.x(), 2.0);
    EXPECT_DOUBLE_EQ(truth.ball.z(), 0.042);
    ASSERT_EQ(truth.robots.size(), 1u);
    const RobotTruth robot = onlyRobot(truth);
    EXPECT_EQ(robot.side, Side::Right);
    EXPECT_EQ(robot.unum, 3);
    EXPECT_EQ(robot.bodyType, 0);
    EXPECT_NEAR(robot.torso.x(), -3.0, 1e-9);
    EXPECT_NEAR(robot.torso.z(), 0.38, 1e-9);
    // Turned -60 degrees about z, the torso's local +y (where it faces) points to 30 degrees.
    EXPECT_NEAR(robot.heading, 30.0, 1e-4);
    EXPECT_TRUE(robot.isUp());
    ASSERT_TRUE(robot.hasHead);
    EXPECT_NEAR(robot.head.z(), 0.54, 1e-9);
    EXPECT_NEAR(robot.headHeading, 40.0, 1e-4);
    EXPECT_EQ(truth.robot(Side::Right, 3), &truth.robots[0]);
    EXPECT_EQ(truth.robot(Side::Left, 3), nullptr);
}

TEST(MonitorSceneTest, ADifferenceChangesWhatItNamesAndKeepsTheRest) {
    MonitorScene scene;
    scene.apply(fullScene());
    scene.apply(difference());
    const GroundTruth truth = scene.truth();
    EXPECT_DOUBLE_EQ(truth.gameTime, 12.34);
    EXPECT_EQ(truth.playModeName, "PlayOn");
    EXPECT_EQ(truth.scoreLeft, 1);
    EXPECT_EQ(truth.half, 1) << "items the difference leaves out keep their value";
    const RobotTruth robot = onlyRobot(truth);
    EXPECT_NEAR(robot.torso.x(), -2.5, 1e-9);
    EXPECT_NEAR(robot.heading, 90.0, 1e-4);
    EXPECT_NEAR(robot.head.x(), -3.0, 1e-9) << "the head did not move";
    EXPECT_EQ(robot.unum, 3) << "the materials of the full scene stay";
}

TEST(MonitorSceneTest, AnUpAxisMoreThanSixtyDegreesFromVerticalIsDown) {
    const struct {
        double tilt;  // degrees about the torso's x axis
        bool up;
    } cases[] = {{0, true}, {59, true}, {61, false}, {90, false}, {180, false}};
    for (const auto& c : cases) {
        const double r = c.tilt * M_PI / 180.0;
        char transform[256];
        std::snprintf(transform, sizeof(transform), "(SLT 1 0 0 0 0 %.6f %.6f 0 0 %.6f %.6f 0 0 0 0.2 1)",
                      std::cos(r), std::sin(r), -std::sin(r), std::cos(r));
        MonitorScene scene;
        scene.apply(kHeader + "(RSG 0 1)((nd TRF (SLT 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1)" +
                    body(transform, "models/naobody2.obj", "") + "))");
        const RobotTruth robot = onlyRobot(scene.truth());
        EXPECT_EQ(robot.isUp(), c.up) << c.tilt;
        EXPECT_EQ(robot.bodyType, 2);
        EXPECT_EQ(robot.side, Side::None) << "no team before the agent introduced itself";
    }
}

TEST(MonitorSceneTest, AMalformedMessageIsRefusedAndChangesNothing) {
    const std::string deep = std::string(300, '(') + std::string(300, ')');
    const std::string messages[] = {
        "",                                                   // nothing at all
        "(time 1)",                                           // an item where the list of items belongs
        "((time 1)",                                          // breaks off
        "((time 1)))",                                        // an unbalanced ')'
        "((time x))",                                         // not a number
        "((time nan))",                                       // not a finite number
        "((time -1))",                                        // before the game
        "((play_mode 2.5))",                                  // not a whole number
        "((time 1))(RDX 0 1)((nd))",                          // neither whole nor a difference
        "((time 1))(RDS 0 1)",                                // a scene header without its scene
        "((time 1))(RDS 0 1)((nd)(nd)(nd)(nd)(nd)(nd))",      // more nodes than the scene holds
        "((time 1))(RDS 0 1)((nd)(nd)(nd(nd)(nd)(nd)(nd)))",  // more children than the robot has
        "((time 1))(RDS 0 1)((nd (SLT 1 2 3)))",              // a transform of three values
        "((time 1))(RDS 0 1)((nd (SLT 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 9)))",  // of seventeen
        "((time 1))(RDS 0 1)((nd (SLT 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 inf)))",  // not finite
        "((time 1))(RSG 0 1)((nd TRF stray))",                                // a stray atom in a node
        "((time 1))(RSG 0 1)((xx))",                                          // not a node
        "((time 1))(RSG 0 1)((nd))(extra)",                                   // something after the scene
        "((time 1))(RSG 0 1)(" + deep + ")",                                  // nests too deep
    };
    MonitorScene scene;
    scene.apply(fullScene());
    const GroundTruth before = scene.truth();
    for (const std::string& message : messages) {
        EXPECT_THROW(scene.apply(message), ClassException<MonitorScene>) << message.substr(0, 80);
        const GroundTruth after = scene.truth();
        EXPECT_EQ(after.gameTime, before.gameTime) << message.substr(0, 80);
        EXPECT_EQ(after.robots.size(), 1u) << message.substr(0, 80);
        EXPECT_NEAR(onlyRobot(after).torso.x(), -3.0, 1e-9) << message.substr(0, 80);
    }
}

TEST(MonitorSceneTest, ADifferenceBeforeTheFirstFullSceneIsRefused) {
    MonitorScene scene;
    EXPECT_THROW(scene.apply(difference()), ClassException<MonitorScene>);
    EXPECT_FALSE(scene.hasScene());
}

TEST(MonitorSceneTest, ASceneOfMoreNodesThanTheLimitIsRefusedWithItsReason) {
    std::string huge = kHeader + "(RSG 0 1)(";
    huge.reserve(huge.size() + 5 * (MonitorScene::kMaxNodes + 1));
    for (std::size_t i = 0; i <= MonitorScene::kMaxNodes; ++i)
        huge += "(nd)";
    huge += ")";
    MonitorScene scene;
    try {
        scene.apply(huge);
        ADD_FAILURE() << "a scene beyond the limit was taken";
    } catch (const ClassException<MonitorScene>& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr("more than " + std::to_string(MonitorScene::kMaxNodes) +
                                                 " scene nodes"));
    }
    EXPECT_FALSE(scene.hasScene());
}

TEST(MonitorSceneTest, ScenesReadOnSeveralThreadsAtOnceStayIntact) {
    // A runner follows the monitors of several servers at once, each on a thread of its own.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&wrong]() {
            for (int i = 0; i < 200; ++i) {
                MonitorScene scene;
                scene.apply(fullScene());
                scene.apply(difference());
                const RobotTruth robot = onlyRobot(scene.truth());
                if (std::fabs(robot.torso.x() + 2.5) > 1e-9 || robot.unum != 3)
                    ++wrong;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}
