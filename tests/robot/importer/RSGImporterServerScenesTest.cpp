// The robot models as the simulation server installs them: each imports with every scene it
// includes, and gives the device tree the humanoid models are built from.

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "robot/device/Body.h"
#include "robot/device/Space.h"
#include "robot/device/Transform.h"
#include "robot/device/effector/Effector.h"
#include "robot/device/effector/HingeJointEffector.h"
#include "robot/device/effector/UniversalJointEffector.h"
#include "robot/device/joint/FixedJoint.h"
#include "robot/device/joint/HingeJoint.h"
#include "robot/device/joint/UniversalJoint.h"
#include "robot/device/sensor/HingeJointSensor.h"
#include "robot/device/sensor/Sensor.h"
#include "robot/device/sensor/UniversalJointSensor.h"
#include "support/SceneDir.h"
#include "support/ServerModel.h"

using namespace robot::device;
using importertest::Imported;
using NodePtr = robot::importer::RSGImporter::NodePtr;

namespace {

// The model names in the tests are relative to this directory and start with "rsg/".
const std::string kDataDir = QOR_SERVER_DATA_DIR;

/** What the skeleton and the humanoid tables read from a device tree, in tree order. */
struct Summary {
    int hingeJoints = 0;
    int universalJoints = 0;
    int fixedJoints = 0;
    // Sum of the degrees of freedom of the joints: a hinge adds one, a universal joint two and a
    // fixed joint none. It ties the three counts above together, as in 9 + 2 * 6 + 0 = 21 for the
    // second model.
    int jointAxes = 0;
    std::vector<std::string> jointSensors;    // hinge and universal joint perceptors
    std::vector<std::string> jointEffectors;  // hinge and universal joint effectors
    std::vector<std::string> otherSensors;
    std::vector<std::string> otherEffectors;
    std::map<std::string, float> bodyMass;  // by the name of the Transform that holds the body
    float totalMass = 0;
    int joinedBodies = 0;  // joints whose both bodies are set
};

// Walks the tree depth first, a node before its children, and adds what it finds to s, so the name
// lists come out in tree order. frame is the name of the nearest Transform above the node; it
// travels down with the calls, while s is shared by all of them.
void collect(const NodePtr& node, const std::string& frame, Summary& s) {
    const auto& device = node->data();
    // Kept apart from frame because a Transform names the frame of what lies below it, not its
    // own. The body check therefore still uses frame, and only the children get the new name.
    std::string here = frame;
    if (boost::dynamic_pointer_cast<Transform>(device))
        here = device->getName();
    if (auto body = boost::dynamic_pointer_cast<Body>(device)) {
        // Adding rather than assigning lets several bodies in one frame sum up. A frame seen for
        // the first time starts at 0, since the map creates the entry.
        s.bodyMass[frame] += body->mass();
        s.totalMass += body->mass();
    }
    if (auto joint = boost::dynamic_pointer_cast<joint::Joint>(device)) {
        s.jointAxes += static_cast<int>(joint->getDegreesOfFreedom().size());
        s.hingeJoints += boost::dynamic_pointer_cast<joint::HingeJoint>(device) ? 1 : 0;
        s.universalJoints += boost::dynamic_pointer_cast<joint::UniversalJoint>(device) ? 1 : 0;
        s.fixedJoints += boost::dynamic_pointer_cast<joint::FixedJoint>(device) ? 1 : 0;
        // The condition covers both bodies: && binds tighter than ?:, so a joint with only one
        // body set adds 0.
        s.joinedBodies += joint->getBody1() && joint->getBody2() ? 1 : 0;
    }
    // The joint perceptors are tested before the general type, so a sensor lands in one of the two
    // lists and not in both. The effectors below follow the same order for the same reason.
    if (boost::dynamic_pointer_cast<sensor::HingeJointSensor>(device) ||
        boost::dynamic_pointer_cast<sensor::UniversalJointSensor>(device))
        s.jointSensors.push_back(device->getName());
    else if (boost::dynamic_pointer_cast<sensor::Sensor>(device))
        s.otherSensors.push_back(device->getName());
    if (boost::dynamic_pointer_cast<effector::HingeJointEffector>(device) ||
        boost::dynamic_pointer_cast<effector::UniversalJointEffector>(device))
        s.jointEffectors.push_back(device->getName());
    else if (boost::dynamic_pointer_cast<effector::Effector>(device))
        s.otherEffectors.push_back(device->getName());
    for (const NodePtr& child : node->children())
        collect(child, here, s);
}

/** Imports a model from the server's data directory. */
Imported importModel(const std::string& file) {
    return importertest::importFile(kDataDir, file);
}

/** The joint at path below the root; fails the test when there is none. */
boost::shared_ptr<joint::Joint> jointAt(const NodePtr& root, const std::string& path) {
    const NodePtr node = root->findByPath(path);
    // EXPECT and not ASSERT, because the fatal form returns without a value and cannot be used in
    // a function that returns one.
    EXPECT_TRUE(node) << path;
    // A node that holds something other than a joint gives null as well, and no failure is
    // reported for that here. Callers therefore assert the result before they use it.
    return node ? boost::dynamic_pointer_cast<joint::Joint>(node->data()) : nullptr;
}

}  // namespace

TEST(RSGImporterServerScenesTest, NaoGivesTwentyTwoHingeJointsWithTheirNamesAndMasses) {
    const std::string file = "rsg/agent/nao/nao.rsg";
    SKIP_WITHOUT_SERVER_MODEL(file);
    const Imported imported = importModel(file);
    ASSERT_FALSE(imported.failed) << imported.error;

    Summary s;
    // "/" stands for the space above the first Transform. The mass tables have no such entry, so a
    // body outside every Transform would show up as one frame too many.
    collect(imported.root, "/", s);
    EXPECT_EQ(s.hingeJoints, 22);
    EXPECT_EQ(s.universalJoints, 0);
    EXPECT_EQ(s.fixedJoints, 0);
    // 22 hinges with one axis each.
    EXPECT_EQ(s.jointAxes, 22);
    EXPECT_EQ(s.joinedBodies, 22);
    // The comparison includes the order, head, right arm, left arm, right leg, left leg, so moving
    // a part within the scene breaks it even when the names stay the same.
    const std::vector<std::string> sensors = {"hj1",  "hj2",  "raj1", "raj2", "raj3", "raj4", "laj1", "laj2",
                                              "laj3", "laj4", "rlj1", "rlj2", "rlj3", "rlj4", "rlj5", "rlj6",
                                              "llj1", "llj2", "llj3", "llj4", "llj5", "llj6"};
    const std::vector<std::string> effectors = {
        "he1",  "he2",  "rae1", "rae2", "rae3", "rae4", "lae1", "lae2", "lae3", "lae4", "rle1",
        "rle2", "rle3", "rle4", "rle5", "rle6", "lle1", "lle2", "lle3", "lle4", "lle5", "lle6"};
    EXPECT_EQ(s.jointSensors, sensors);
    EXPECT_EQ(s.jointEffectors, effectors);
    // "torso" appears twice because two different sensors carry that name; the list keeps
    // duplicates.
    EXPECT_EQ(s.otherSensors,
              (std::vector<std::string>{"TimePerceptor", "GameStatePerceptor", "HearPerceptor", "torso",
                                        "torso", "RestrictedVisionSensor", "rf", "lf"}));
    EXPECT_EQ(s.otherEffectors,
              (std::vector<std::string>{"InitEffector", "BeamEffector", "SayEffector", "AgentSyncEffector"}));

    // 23 frames for 22 joints: each joint ties one more body to the tree that starts at the torso.
    const std::map<std::string, float> masses = {
        {"body", 1.2171f},    {"neck", 0.05f},    {"head", 0.35f},     {"rshoulder", 0.07f},
        {"rupperarm", 0.15f}, {"relbow", 0.035f}, {"rlowerarm", 0.2f}, {"lshoulder", 0.07f},
        {"lupperarm", 0.15f}, {"lelbow", 0.035f}, {"llowerarm", 0.2f}, {"rhip1", 0.09f},
        {"rhip2", 0.125f},    {"rthigh", 0.275f}, {"rshank", 0.225f},  {"rankle", 0.125f},
        {"rfoot", 0.2f},      {"lhip1", 0.09f},   {"lhip2", 0.125f},   {"lthigh", 0.275f},
        {"lshank", 0.225f},   {"lankle", 0.125f}, {"lfoot", 0.2f}};
    // Has to come before the loop. Reading s.bodyMass[frame] creates a missing entry with mass 0,
    // so the size would no longer tell whether frames are missing or left over.
    ASSERT_EQ(s.bodyMass.size(), masses.size());
    for (const auto& [frame, mass] : masses)
        EXPECT_FLOAT_EQ(s.bodyMass[frame], mass) << frame;
    // The head and torso give 1.6171, each arm 0.455 and each leg 1.04, together 4.6071. The
    // tolerance takes up the rounding of adding the floats one by one.
    EXPECT_NEAR(s.totalMass, 4.6071f, 1e-4f);

    // The arms and legs are built from one template each: the side and the computed stops.
    const auto neck = jointAt(imported.root, "spacenao/neck/HingeJoint");
    ASSERT_TRUE(neck);
    // The first body is the joint's own part and the second the one it is attached to. The second
    // is compared as a pointer, which proves it is that very object in the tree and not just
    // another body called boxBody.
    EXPECT_EQ(neck->getBody1()->getName(), "ccylinderBody");
    EXPECT_EQ(neck->getBody2(),
              boost::dynamic_pointer_cast<Body>(imported.root->findByPath("spacenao/body/boxBody")->data()));
    EXPECT_FLOAT_EQ(neck->getLowStopDeg(0), -120);
    EXPECT_FLOAT_EQ(neck->getHighStopDeg(0), 120);
    EXPECT_EQ(neck->DOF(0).mAxis, (math::TVector<float, 3>(0, 0, 1)));
    const auto rightElbow = jointAt(imported.root, "spacenao/rlowerarm/HingeJoint");
    const auto leftElbow = jointAt(imported.root, "spacenao/llowerarm/HingeJoint");
    ASSERT_TRUE(rightElbow && leftElbow);
    // The elbows mirror each other: the right one runs from -1 to 90 and the left from -90 to 1,
    // so each low stop is the other side's high stop with its sign turned.
    EXPECT_FLOAT_EQ(rightElbow->getLowStopDeg(0), -1);
    EXPECT_FLOAT_EQ(rightElbow->getHighStopDeg(0), 90);
    EXPECT_FLOAT_EQ(leftElbow->getLowStopDeg(0), -90);
    EXPECT_FLOAT_EQ(leftElbow->getHighStopDeg(0), 1);
    const auto rightHip = jointAt(imported.root, "spacenao/rhip1/HingeJoint");
    ASSERT_TRUE(rightHip);
    // 0.7071 is 1 divided by the square root of 2: the axis has length one and lies halfway
    // between -x and z. It is compared with a tolerance because that number has no exact float.
    EXPECT_NEAR(rightHip->DOF(0).mAxis.x(), -0.7071f, 1e-4f);
    EXPECT_NEAR(rightHip->DOF(0).mAxis.z(), 0.7071f, 1e-4f);

    const auto space = boost::dynamic_pointer_cast<Space>(imported.root->findByPath("spacenao")->data());
    ASSERT_TRUE(space);
    EXPECT_TRUE(space->isInnerCollisionDisabled());
    const auto torso =
        boost::dynamic_pointer_cast<Transform>(imported.root->findByPath("spacenao/body")->data());
    ASSERT_TRUE(torso);
    // Exact comparison works here, as 0, -1 and 1.5 are all represented exactly as floats.
    EXPECT_EQ(torso->getLocalMat().pos(), (math::TVector<float, 3>(0, -1, 1.5f)));
}

TEST(RSGImporterServerScenesTest, SoccerBot056GivesHingeUniversalAndFixedJoints) {
    const std::string file = "rsg/agent/soccerbot056.rsg";
    SKIP_WITHOUT_SERVER_MODEL(file);
    const Imported imported = importModel(file);
    ASSERT_FALSE(imported.failed) << imported.error;

    Summary s;
    collect(imported.root, "/", s);
    EXPECT_EQ(s.hingeJoints, 9);
    EXPECT_EQ(s.universalJoints, 6);
    EXPECT_EQ(s.fixedJoints, 5);
    // 9 hinges give 9 axes and 6 universal joints give 12; the 5 fixed joints add none.
    EXPECT_EQ(s.jointAxes, 21);
    // All 20 joints, the fixed ones included, have both bodies set.
    EXPECT_EQ(s.joinedBodies, 20);
    // 14 names for 15 hinge and universal joints, so one of them has no perceptor; the effector
    // list is one short in the same way. A name such as laj1_2 belongs to a universal joint and
    // covers both of its axes.
    EXPECT_EQ(s.jointSensors,
              (std::vector<std::string>{"laj1_2", "raj1_2", "laj3", "raj3", "laj4", "raj4", "llj1", "rlj1",
                                        "llj2_3", "rlj2_3", "llj4", "rlj4", "llj5_6", "rlj5_6"}));
    EXPECT_EQ(s.jointEffectors,
              (std::vector<std::string>{"lae1_2", "rae1_2", "lae3", "rae3", "lae4", "rae4", "lle1", "rle1",
                                        "lle2_3", "rle2_3", "lle4", "rle4", "lle5_6", "rle5_6"}));
    EXPECT_EQ(s.otherSensors,
              (std::vector<std::string>{"TimePerceptor", "GameStatePerceptor", "HearPerceptor", "torso",
                                        "Camera", "VisionPerceptor", "lf", "rf"}));
    EXPECT_EQ(s.otherEffectors, (std::vector<std::string>{"InitEffector", "BeamEffector", "SayEffector"}));

    const std::map<std::string, float> masses = {
        {"body", 1.2f},          {"lowerTorso", 0.6f},   {"head", 0.3f},          {"leftshoulder", 0.5f},
        {"rightshoulder", 0.5f}, {"leftupperarm", 0.2f}, {"rightupperarm", 0.2f}, {"leftlowerarm", 0.2f},
        {"rightlowerarm", 0.2f}, {"lefthand1", 0.075f},  {"lefthand3", 0.05f},    {"righthand1", 0.075f},
        {"righthand3", 0.05f},   {"lefthip", 0.1f},      {"righthip", 0.1f},      {"leftthigh", 0.25f},
        {"rightthigh", 0.25f},   {"leftshank", 0.25f},   {"rightshank", 0.25f},   {"leftfoot", 0.1f},
        {"rightfoot", 0.1f}};
    // The size check has to precede the lookups, which would add missing frames. 21 frames again
    // means one more than there are joints.
    ASSERT_EQ(s.bodyMass.size(), masses.size());
    for (const auto& [frame, mass] : masses)
        EXPECT_FLOAT_EQ(s.bodyMass[frame], mass) << frame;
    EXPECT_NEAR(s.totalMass, 5.55f, 1e-4f);

    // The lower torso's hinge takes its axis by index.
    const auto lowerTorso = jointAt(imported.root, "spaceman/lowerTorso/HingeJoint");
    ASSERT_TRUE(lowerTorso);
    EXPECT_EQ(lowerTorso->DOF(0).mAxis, (math::TVector<float, 3>(0, 0, 1)));
    EXPECT_FLOAT_EQ(lowerTorso->getLowStopDeg(0), 0.01f);
}

TEST(RSGImporterServerScenesTest, SoccerBot058GivesUniversalJointsAndCompoundHands) {
    const std::string file = "rsg/agent/soccerbot058/soccerbot.rsg";
    SKIP_WITHOUT_SERVER_MODEL(file);
    const Imported imported = importModel(file);
    ASSERT_FALSE(imported.failed) << imported.error;

    Summary s;
    collect(imported.root, "/", s);
    EXPECT_EQ(s.hingeJoints, 8);
    EXPECT_EQ(s.universalJoints, 7);
    EXPECT_EQ(s.fixedJoints, 0);
    // 8 hinges with one axis and 7 universal joints with two: 8 + 14 = 22.
    EXPECT_EQ(s.jointAxes, 22);
    EXPECT_EQ(s.joinedBodies, 15);
    // Here the 15 names match the 15 joints, one perceptor for each, and the effectors below match
    // in the same way.
    EXPECT_EQ(s.jointSensors,
              (std::vector<std::string>{"hj", "laj1_2", "raj1_2", "laj3", "raj3", "laj4", "raj4", "llj1",
                                        "rlj1", "llj2_3", "rlj2_3", "llj4", "rlj4", "llj5_6", "rlj5_6"}));
    EXPECT_EQ(s.jointEffectors,
              (std::vector<std::string>{"he", "lae1_2", "rae1_2", "lae3", "rae3", "lae4", "rae4", "lle1",
                                        "rle1", "lle2_3", "rle2_3", "lle4", "rle4", "lle5_6", "rle5_6"}));
    EXPECT_EQ(s.otherSensors,
              (std::vector<std::string>{"TimePerceptor", "GameStatePerceptor", "HearPerceptor", "torso",
                                        "VisionPerceptor", "lf", "rf"}));
    EXPECT_EQ(s.otherEffectors, (std::vector<std::string>{"InitEffector", "BeamEffector", "SayEffector"}));

    // A hand is the lower arm's box plus two hand boxes added to the same body.
    const std::map<std::string, float> masses = {
        {"body", 1.8f},         {"head", 0.3f},          {"leftshoulder", 0.5f}, {"rightshoulder", 0.5f},
        {"leftupperarm", 0.2f}, {"rightupperarm", 0.2f}, {"lhand", 0.325f},      {"rhand", 0.325f},
        {"lefthip", 0.1f},      {"righthip", 0.1f},      {"leftthigh", 0.25f},   {"rightthigh", 0.25f},
        {"leftshank", 0.25f},   {"rightshank", 0.25f},   {"lfoot", 0.1f},        {"rfoot", 0.1f}};
    // Each hand weighs 0.2 + 0.075 + 0.05 = 0.325, the masses that the previous model spreads over
    // three frames. The parts share one frame here, so 16 entries are enough for 15 joints.
    ASSERT_EQ(s.bodyMass.size(), masses.size());
    for (const auto& [frame, mass] : masses)
        EXPECT_FLOAT_EQ(s.bodyMass[frame], mass) << frame;
    EXPECT_NEAR(s.totalMass, 5.55f, 1e-4f);

    const auto head = jointAt(imported.root, "spaceman/head/UniversalJoint");
    ASSERT_TRUE(head);
    // A universal joint has two axes, kept in order: the head turns about z first and about x
    // second. Swapping them in the scene would fail here although the axis count stayed the same.
    EXPECT_EQ(head->DOF(0).mAxis, (math::TVector<float, 3>(0, 0, 1)));
    EXPECT_EQ(head->DOF(1).mAxis, (math::TVector<float, 3>(1, 0, 0)));
    // Only the sign is checked: the second axis has to have received a maximum speed of its own.
    EXPECT_GT(head->getJointMaxSpeed2(), 0);
}
