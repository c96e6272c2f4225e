// The Nao as the server's scene file describes it: its skeleton, tables and measures, and its
// kinematics against the poses the scene itself puts its links in.

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HumanoidFixture.h"
#include "robot/device/Body.h"
#include "robot/device/Transform.h"
#include "robot/humanoid/Nao.h"
#include "support/ServerModel.h"

using humanoidtest::expectNear;
using robot::humanoid::Humanoid;
using robot::humanoid::HumanoidException;
using robot::humanoid::Nao;
using testsupport::buildQuietly;
using Matrix = Humanoid::Matrix;
using Vector3f = Humanoid::Vector3f;

namespace {

/** The bodies of the device tree, each with the global position of its nearest enclosing Transform. */
struct SceneBody {
    float mass;
    Vector3f pos;
};

// Walks the tree depth first. Because pos is a copy for this node, a Transform shifts the bodies
// beneath it but not those under its siblings, and a body with no Transform above it keeps the
// framePos of the first call.
void collectBodies(const robot::Robot::NodePtr& node, const Vector3f& framePos, std::vector<SceneBody>& out) {
    Vector3f pos = framePos;
    // The matrix is already global, so it replaces the inherited position instead of being
    // composed with it.
    if (const auto* t = dynamic_cast<const robot::device::Transform*>(node->data().get()))
        pos = t->getGlobalMat().pos();
    if (const auto* body = dynamic_cast<const robot::device::Body*>(node->data().get()))
        out.push_back({body->mass(), pos});
    for (const auto& child : node->children())
        collectBodies(child, pos, out);
}

// Reads masses and positions straight from the device tree rather than from the bones, which gives
// the tests a second source to hold the Humanoid's own sums against.
std::vector<SceneBody> sceneBodies(const Humanoid& h) {
    std::vector<SceneBody> bodies;
    collectBodies(h.getRoot(), Vector3f(), bodies);
    return bodies;
}

/** A pose of both legs and the head, away from every singular stretch. */
Humanoid::AngleMap walkingPose() {
    // Keys are joint ids and values are degrees: 0 and 1 turn the head, 2 and 3 the right arm, 6
    // and 7 the left arm, 10 to 15 the right leg and 16 to 21 the left. Ids 4, 5, 8 and 9 have no
    // entry and so stay at zero. The knees, 13 and 19, are well bent at -50 and -65, which keeps
    // the legs clear of full stretch.
    return {{0, 20},  {1, -10}, {10, 0},   {11, 4},  {12, 25}, {13, -50}, {14, 28}, {15, -3}, {16, -5},
            {17, -6}, {18, 35}, {19, -65}, {20, 30}, {21, 5},  {2, -80},  {3, -20}, {6, -90}, {7, 15}};
}

TEST(NaoTest, PrintsItsSkeletonAndTotalMass) {
    SKIP_WITHOUT_SERVER_MODEL(Nao::MODEL_FILE);
    std::string output;
    const auto nao = buildQuietly<Nao>(&output);
    // The text is compared whole, so a change in bone order, in the tabs or in the rounding of the
    // mass fails here. The five lines of bones name 3 + 4 + 4 + 6 + 6 = 23, the count checked at
    // the end.
    EXPECT_EQ(output,
              "[Robot] 'rsg/agent/nao/nao.rsg' is assembled.\n"
              "body - neck - head\n"
              "\trshoulder - rupperarm - relbow - rlowerarm\n"
              "\tlshoulder - lupperarm - lelbow - llowerarm\n"
              "\trhip1 - rhip2 - rthigh - rshank - rankle - rfoot\n"
              "\tlhip1 - lhip2 - lthigh - lshank - lankle - lfoot\n"
              "Total Mass: 4.6071\n");
    // Every body of the scene belongs to the skeleton.
    float sum = 0;
    for (const SceneBody& b : sceneBodies(*nao))
        sum += b.mass;
    // A body left out of the skeleton, or counted twice, would make the two sums differ.
    EXPECT_FLOAT_EQ(nao->getTotalMass(), sum);
    EXPECT_EQ(nao->getBoneCount(), 23u);
}

TEST(NaoTest, JointIdsFollowTheTreeWithTheHeadFirst) {
    NAO_OR_SKIP();
    // The position in this list is the expected joint id: head 0 and 1, right arm 2 to 5, left arm
    // 6 to 9, right leg 10 to 15, left leg 16 to 21. The other tests' literal ids rest on this
    // order.
    const std::vector<std::string> perceptors = {
        "hj1",  "hj2",  "raj1", "raj2", "raj3", "raj4", "laj1", "laj2", "laj3", "laj4", "rlj1",
        "rlj2", "rlj3", "rlj4", "rlj5", "rlj6", "llj1", "llj2", "llj3", "llj4", "llj5", "llj6"};
    ASSERT_EQ(nao.getJointCount(), perceptors.size());
    for (unsigned int id = 0; id < perceptors.size(); ++id) {
        EXPECT_EQ(nao.getJointSensorId(perceptors[id]), static_cast<int>(id));
        EXPECT_EQ(nao.getJointSensorName(id), perceptors[id]);
        // Effectors are named like their perceptors, "e" for "j".
        std::string effector = perceptors[id];
        // The letter to swap is the last but one, whatever the prefix: "hj1" becomes "he1" and
        // "raj1" becomes "rae1".
        effector[effector.size() - 2] = 'e';
        EXPECT_EQ(nao.getHingeEffectorNames().at(id), effector) << id;
    }
    EXPECT_TRUE(nao.getUniversalEffectorNames().empty());
    EXPECT_EQ(nao.getBone("neck")->getJoint()->DOF(0).mId, 0u);
    EXPECT_EQ(nao.getBone("head")->getJoint()->DOF(0).mId, 1u);
    EXPECT_FLOAT_EQ(nao.getDOFs().at(1).mLowStopDeg, -45.0f);
    EXPECT_FLOAT_EQ(nao.getDOFs().at(1).mHighStopDeg, 45.0f);
}

TEST(NaoTest, BodyPerceptorsCarryBoneIds) {
    NAO_OR_SKIP();
    // The perceptor is called "torso" while the bone is "body", so the lookup has to go through
    // the perceptor's place in the scene and not through equal names.
    EXPECT_EQ(nao.getGyroRateId("torso"), static_cast<int>(nao.getBoneId(Humanoid::BODY)));
    EXPECT_EQ(nao.getAccelerometerId("torso"), static_cast<int>(nao.getBoneId(Humanoid::BODY)));
    EXPECT_EQ(nao.getForceResistanceId("lf"), static_cast<int>(nao.getBoneId(Humanoid::LFOOT)));
    EXPECT_EQ(nao.getForceResistanceId("rf"), static_cast<int>(nao.getBoneId(Humanoid::RFOOT)));
    EXPECT_EQ(nao.getForceResistanceName(nao.getBoneId(Humanoid::LFOOT)), "lf");
    EXPECT_EQ(nao.getForceResistanceName(nao.getBoneId(Humanoid::RFOOT)), "rf");
    EXPECT_EQ(nao.getGyroRateName(0), "torso");
    // Names must match in full: "head" is a bone but carries none of these perceptors, and "lf1"
    // is "lf" with one character too many. Unknown names give -1, which cannot be mistaken for
    // bone id 0, the body.
    for (const char* other : {"head", "lf1", ""}) {
        EXPECT_EQ(nao.getGyroRateId(other), -1);
        EXPECT_EQ(nao.getAccelerometerId(other), -1);
        EXPECT_EQ(nao.getForceResistanceId(other), -1);
        EXPECT_EQ(nao.getTouchId(other), -1);
    }
}

TEST(NaoTest, NamedPartsAreTheBonesOfTheirNames) {
    NAO_OR_SKIP();
    const std::map<Humanoid::ESkeleton, std::string> parts = {
        {Humanoid::BODY, "body"},           {Humanoid::HEAD, "head"},     {Humanoid::LLOWERARM, "llowerarm"},
        {Humanoid::RLOWERARM, "rlowerarm"}, {Humanoid::LHIP1, "lhip1"},   {Humanoid::RHIP1, "rhip1"},
        {Humanoid::LTHIGH, "lthigh"},       {Humanoid::RTHIGH, "rthigh"}, {Humanoid::LSHANK, "lshank"},
        {Humanoid::RSHANK, "rshank"},       {Humanoid::LFOOT, "lfoot"},   {Humanoid::RFOOT, "rfoot"},
    };
    for (const auto& [part, name] : parts) {
        ASSERT_TRUE(nao.getBone(part)) << name;
        EXPECT_EQ(nao.getBone(part)->getName(), name);
        // Checks the way back from bone id to part, so the two lookups must be inverses of each
        // other for these parts.
        EXPECT_EQ(nao.getBoneESkeleton(nao.getBoneId(part)), part) << name;
    }
    EXPECT_EQ(nao.getBoneId(Humanoid::BODY), 0u);
    // The neck is a bone without a named part, so its id maps to ILLEGAL; the next check but one
    // takes ILLEGAL the other way and expects NO_BONE.
    EXPECT_EQ(nao.getBoneESkeleton(nao.getBone("neck")->getId()), Humanoid::ILLEGAL);
    EXPECT_EQ(nao.getBoneId(Humanoid::ILLEGAL), Humanoid::NO_BONE);
}

TEST(NaoTest, MeasuresTheBodyOnTheScenePose) {
    NAO_OR_SKIP();
    // The scene puts the left hip joint at (-0.055, -1.01, 1.385), the knee joint at
    // (-0.055, -1.005, 1.265) and the ankle joint at (-0.055, -1.005, 1.165).
    EXPECT_NEAR(nao.getThighLength(), std::hypot(0.005f, 0.12f), 1e-5f);
    EXPECT_NEAR(nao.getShankLength(), 0.1f, 1e-5f);
    // Measured directly from hip to ankle: 0.005 across and 0.22 down, about 0.22006. As the knee
    // lies slightly off that line, thigh plus shank comes to a little more, about 0.22010, which
    // is the bound tested next.
    EXPECT_NEAR(nao.getMaxLegLength(), std::hypot(0.005f, 0.22f), 1e-5f);
    EXPECT_LE(nao.getMaxLegLength(), nao.getThighLength() + nao.getShankLength() + 1e-6f);

    // Feet at x = +-0.055, 0.03 high; shoulders at x = +-0.098, 0.01 wide.
    EXPECT_NEAR(nao.getHalfFootHeight(), 0.015f, 1e-6f);
    EXPECT_NEAR(nao.getHalfFeetDistance(), 0.055f, 1e-6f);
    // The flag flips only the sign of x, whose size is half the distance between the feet; z goes
    // down by half the foot's height, from its centre to its sole.
    expectNear(nao.getFootSupportBias(true), Vector3f(0.055f, 0, -0.015f), 1e-6f);
    expectNear(nao.getFootSupportBias(false), Vector3f(-0.055f, 0, -0.015f), 1e-6f);
    EXPECT_NEAR(nao.getHalfShoulderWidth(), 0.098f, 1e-6f);
    // Twice the half shoulder width plus one shoulder's width: 2 * 0.098 + 0.01 = 0.206.
    EXPECT_NEAR(nao.getBodyWidth(), 0.206f, 1e-6f);
    EXPECT_NEAR(nao.getTorsoDepth(), 0.1f, 1e-6f);
    // Half the head's stored radius (0.065) above its centre, down to the left sole.
    EXPECT_NEAR(nao.getHeight(), 0.0325f + (1.655f - 1.13f) + 0.015f, 1e-5f);
    // One leg's six links, 1.04 in total; the arm below sums four links to 0.455.
    EXPECT_NEAR(nao.getLegMass(), 0.09f + 0.125f + 0.275f + 0.225f + 0.125f + 0.2f, 1e-5f);
    EXPECT_NEAR(nao.getArmMass(), 0.07f + 0.15f + 0.035f + 0.2f, 1e-5f);
    expectNear(nao.getFootSize(), Vector3f(0.08f, 0.16f, 0.03f), 1e-6f);
}

TEST(NaoTest, ForwardKinematicsAtZeroGivesTheScenePoses) {
    NAO_OR_SKIP();
    const Humanoid::AngleMap zero;
    for (const Humanoid::ESkeleton base : {Humanoid::BODY, Humanoid::HEAD, Humanoid::LFOOT}) {
        Humanoid::MatrixMap out;
        // Starting from the base's own global matrix keeps the results in the scene's frame, so
        // they can be compared bone by bone. An empty angle map stands for zero at all joints.
        nao.forwardKinematics(base, nao.getBone(base)->getGlobalMat(), zero, out);
        ASSERT_EQ(out.size(), nao.getBoneCount());
        for (const auto& [id, m] : out)
            expectNear(m, nao.getBone(id)->getGlobalMat(), 2e-6f, nao.getBone(id)->getName());
    }
}

TEST(NaoTest, ForwardKinematicsFromAnyBaseAgrees) {
    NAO_OR_SKIP();
    const Humanoid::AngleMap pose = walkingPose();
    // A turned and shifted torso, so that a pass which ignored the base matrix or mixed up the
    // order of rotation and translation would not agree by chance.
    const Matrix torso(Matrix::rotZ(30), Vector3f(1, -2, 0.4f));
    Humanoid::MatrixMap fromBody;
    nao.forwardKinematics(Humanoid::BODY, torso, pose, fromBody);
    // Compared exactly: the base's matrix is stored as given, with no arithmetic that could round
    // it.
    EXPECT_EQ(fromBody.at(0), torso);

    for (const Humanoid::ESkeleton base : {Humanoid::HEAD, Humanoid::LFOOT, Humanoid::RLOWERARM}) {
        const unsigned int id = nao.getBoneId(base);
        Humanoid::MatrixMap out;
        // Starting at a limb or the head means crossing some joints from child to parent, where
        // the joint's transform has to be inverted. Seeding with that bone's matrix from the body
        // pass must then reproduce the whole pose.
        nao.forwardKinematics(base, fromBody.at(id), pose, out);
        ASSERT_EQ(out.size(), fromBody.size());
        for (const auto& [bone, m] : out)
            expectNear(m, fromBody.at(bone), 1e-5f, nao.getBone(bone)->getName());
    }

    // The route pass gives the same leg.
    Humanoid::Route route;
    ASSERT_TRUE(nao.findRoute(Humanoid::BODY, Humanoid::RFOOT, route));
    Humanoid::MatrixMap leg;
    // The route begins at the hip bone, not at the body, so the matrix passed in is that of the
    // bone the route hangs from.
    nao.forwardKinematics(route, torso, pose, leg);
    for (const auto& [bone, m] : leg)
        expectNear(m, fromBody.at(bone), 1e-6f, nao.getBone(bone)->getName());
}

TEST(NaoTest, ForwardKinematicsReusesTheCallersMap) {
    NAO_OR_SKIP();
    const Humanoid::AngleMap pose = walkingPose();
    const Matrix head = nao.getBone(Humanoid::HEAD)->getGlobalMat();
    Humanoid::MatrixMap fresh;
    nao.forwardKinematics(Humanoid::HEAD, head, pose, fresh);

    // Last cycle's matrices are overwritten; a map with foreign ids is emptied first.
    Humanoid::MatrixMap reused;
    // The first pass fills the map with the zero pose, so an entry the second pass failed to
    // overwrite would still show it and break the equality.
    nao.forwardKinematics(Humanoid::HEAD, head, {}, reused);
    nao.forwardKinematics(Humanoid::HEAD, head, pose, reused);
    EXPECT_EQ(reused, fresh);
    Humanoid::MatrixMap foreign = fresh;
    // Dropping one id and adding another leaves the size unchanged, so comparing sizes alone would
    // not reveal that the keys are wrong.
    foreign.erase(5);
    foreign[77] = Matrix();
    nao.forwardKinematics(Humanoid::HEAD, head, pose, foreign);
    EXPECT_EQ(foreign, fresh);
}

TEST(NaoTest, CentreOfMassOfTheScenePose) {
    NAO_OR_SKIP();
    float mass = 0;
    Vector3f moment;
    for (const SceneBody& b : sceneBodies(nao)) {
        mass += b.mass;
        // Mass-weighted sum of positions; dividing it by the total mass below gives the expected
        // centre.
        moment += b.pos * b.mass;
    }
    Humanoid::MatrixMap out;
    nao.forwardKinematics(Humanoid::BODY, nao.getBone(Humanoid::BODY)->getGlobalMat(), {}, out);
    expectNear(nao.calcCenterOfMass(out), moment * (1.0f / mass), 1e-5f);
}

TEST(NaoTest, LegRouteRunsFromTheHipToTheFoot) {
    NAO_OR_SKIP();
    Humanoid::Route route;
    ASSERT_TRUE(nao.findRoute(Humanoid::BODY, Humanoid::LFOOT, route));
    std::vector<std::string> names;
    for (const auto& bone : route)
        names.push_back(bone->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"lhip1", "lhip2", "lthigh", "lshank", "lankle", "lfoot"}));
    // Routes lead outward from the body, so asking for the reverse direction reports failure.
    EXPECT_FALSE(nao.findRoute(Humanoid::LFOOT, Humanoid::BODY, route));
}

TEST(NaoTest, LegInverseKinematicsReturnsToAPoseThatForwardKinematicsProduced) {
    NAO_OR_SKIP();
    const Matrix torso = nao.getBone(Humanoid::BODY)->getGlobalMat();
    const Humanoid::AngleMap goal = walkingPose();
    Humanoid::MatrixMap mats;
    nao.forwardKinematics(Humanoid::BODY, torso, goal, mats);

    // The firstJoint values are the ids of llj1 and rlj1; a leg's six joints follow on from there.
    const struct {
        bool left;
        Humanoid::ESkeleton foot;
        unsigned int firstJoint;
    } legs[] = {{true, Humanoid::LFOOT, 16}, {false, Humanoid::RFOOT, 10}};
    for (const auto& leg : legs) {
        // From a squat, the pose the walk starts from.
        Humanoid::AngleMap angles = {
            {leg.firstJoint + 2, 20}, {leg.firstJoint + 3, -40}, {leg.firstJoint + 4, 20}};
        ASSERT_TRUE(nao.legInverseKinematics(leg.left, torso, mats.at(nao.getBoneId(leg.foot)), angles))
            << (leg.left ? "left" : "right");
        // The goal's angles themselves must come back, not merely some angles that put the foot in
        // the right place. The tolerance is in degrees.
        for (unsigned int j = leg.firstJoint; j < leg.firstJoint + 6; ++j)
            EXPECT_NEAR(angles.at(j), goal.at(j), 0.05f) << "joint " << j;
        EXPECT_EQ(angles.size(), 6u);  // the other leg and the head are left alone
    }
}

TEST(NaoTest, JointTablesServeTheJointCommands) {
    NAO_OR_SKIP();
    // hj2 (id 1) turns within -45 and 45.
    EXPECT_FLOAT_EQ(nao.calJointTurnAngle(1, 40, 170), 5.0f);
    // Both angles are held to the stops before they are subtracted: -60 becomes -45 and 60 becomes
    // 45, giving 90 and not 120. Above, 170 becomes 45, and 45 - 40 leaves 5.
    EXPECT_FLOAT_EQ(nao.calJointTurnAngle(1, -60, 60), 90.0f);
    Humanoid::AngleMap angles;
    // An empty map comes back with an entry for each of the 22 joints, so callers may pass a
    // partial one.
    nao.restricJointAngles(angles);
    EXPECT_EQ(angles.size(), 22u);
}

TEST(NaoTest, DestrutReleasesTheCurrentNao) {
    SKIP_WITHOUT_SERVER_MODEL(Nao::MODEL_FILE);
    // release() hands ownership to the static pointer, so no smart pointer is left to delete the
    // robot a second time after destrut().
    robot::Robot::mTheRobot = buildQuietly<Nao>().release();
    testing::internal::CaptureStdout();
    robot::Robot::destrut();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Robot] destruct rsg/agent/nao/nao.rsg\n");
    EXPECT_EQ(robot::Robot::mTheRobot, nullptr);
}

TEST(NaoTest, SceneWithoutTheNaosBonesIsRefused) {
    // A model file at the Nao's place that has a torso and a head but no arms or legs.
    importertest::SceneDir dir;
    // The scene is written under the model's usual relative path, so the constructor finds it once
    // given the temporary directory as its root.
    dir.write(
        Nao::MODEL_FILE,
        importertest::scene(humanoidtest::link("body", "0 0 1", 1.0f) +
                            humanoidtest::link("head", "0 0 1.2", 0.3f,
                                               humanoidtest::hinge("body", "0 0 0", "0 0 1", "hj1", "he1"))));
    testing::internal::CaptureStdout();
    try {
        const Nao nao(dir.path());
        ADD_FAILURE() << "a Nao without legs was built";
    } catch (const HumanoidException& e) {
        const std::string message = e.what();
        // Bones from an arm and from both legs are looked for, so the message has to gather the
        // missing parts instead of stopping at the first.
        for (const char* bone : {"'llowerarm'", "'lhip1'", "'rfoot'"})
            EXPECT_NE(message.find(bone), std::string::npos) << message;
        // The head is in the scene and must not be reported; the quotes make the search match the
        // whole bone name.
        EXPECT_EQ(message.find("'head'"), std::string::npos) << message;
    }
    // Ends the capture begun before the constructor ran; googletest allows one stdout capture at a
    // time, so leaving it open would break the next test that starts one.
    testing::internal::GetCapturedStdout();
}

}  // namespace
