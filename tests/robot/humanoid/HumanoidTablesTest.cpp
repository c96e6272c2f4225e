// The humanoid's tables: joint ids in tree order, perceptor and effector names both ways, the
// lookups that find nothing, and the filling of joint angle maps.

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "HumanoidFixture.h"

using humanoidtest::Built;
using humanoidtest::hinge;
using humanoidtest::link;
using humanoidtest::universal;
using importertest::scene;
using robot::humanoid::Humanoid;

namespace {

/**
 * torso - a (hinge) - b (universal) - c (fixed)
 *       - d (hinge, no perceptor or effector)
 *       - e (hinge, named like a)
 * Pre-order: torso, a, b, c, d, e.
 */
std::string jointScene() {
    return scene(link("torso", "0 0 1", 1.0f) +
                 link("a", "0 0 0.8", 0.5f, hinge("torso", "0 0 0", "1 0 0", "pa", "ea")) +
                 link("d", "0.5 0 0.8", 0.5f, hinge("torso", "0 0 0", "0 1 0", "", "", "-10 10")) +
                 link("b", "0 0 0.6", 0.5f, universal("a", "pb", "eb")) +
                 link("c", "0 0 0.4", 0.5f, "(nd FixedJoint (attach ../body ../../b/body))") +
                 link("e", "-0.5 0 0.8", 0.5f, hinge("torso", "0 0 0", "0 0 1", "pa", "ee")) +
                 link("a", "1 0 0.8", 0.5f, hinge("torso", "0 0 0", "1 0 0", "pa2", "ea2")));
}

TEST(HumanoidTablesTest, JointIdsRunOverTheAxesInTreeOrder) {
    const Built b(jointScene());
    const Humanoid& h = *b.model;
    // torso's children in attach order: a (0, then b 1 and 2; c takes none), d 3, e 4, second a 5.
    ASSERT_EQ(h.getJointCount(), 6u);
    const struct {
        const char* bone;
        unsigned int firstId;
    } expected[] = {{"a", 0}, {"b", 1}, {"d", 3}, {"e", 4}};
    for (const auto& e : expected)
        EXPECT_EQ(h.getBone(e.bone)->getJoint()->DOF(0).mId, e.firstId) << e.bone;
    EXPECT_EQ(h.getBone("b")->getJoint()->DOF(1).mId, 2u);
    // The records are copies taken after numbering, stops included.
    EXPECT_EQ(h.getDOFs().at(2).mId, 2u);
    EXPECT_FLOAT_EQ(h.getDOFs().at(2).mLowStopDeg, -30.0f);
    EXPECT_FLOAT_EQ(h.getDOFs().at(3).mHighStopDeg, 10.0f);
}

TEST(HumanoidTablesTest, JointPerceptorAndEffectorNamesBothWays) {
    const Built b(jointScene());
    const Humanoid& h = *b.model;
    // A name met a second time takes the later id.
    const std::map<std::string, int> ids = {{"pa", 4}, {"pb", 1}, {"pb'", 2}, {"pa2", 5}};
    EXPECT_EQ(h.getJointSensorIds().size(), ids.size());
    for (const auto& [name, id] : ids) {
        EXPECT_EQ(h.getJointSensorId(name), id) << name;
        EXPECT_EQ(h.getJointSensorName(static_cast<unsigned int>(id)), name) << name;
    }
    const Humanoid::IdNameMap hinges = {{0, "ea"}, {4, "ee"}, {5, "ea2"}};
    EXPECT_EQ(h.getHingeEffectorNames(), hinges);
    const Humanoid::IdNameMap universals = {{1, "eb"}};
    EXPECT_EQ(h.getUniversalEffectorNames(), universals);
}

TEST(HumanoidTablesTest, LookupsThatFindNothing) {
    const Built b(jointScene());
    const Humanoid& h = *b.model;
    EXPECT_EQ(h.getJointSensorId("nothing"), -1);
    EXPECT_EQ(h.getJointSensorName(0), "UnknowSensor");  // a's perceptor name went to e
    EXPECT_EQ(h.getJointSensorName(99), "UnknowSensor");
    // The base initialisation names no body perceptors; nothing ever names a touch perceptor.
    EXPECT_EQ(h.getGyroRateId("torso"), -1);
    EXPECT_EQ(h.getAccelerometerId("torso"), -1);
    EXPECT_EQ(h.getForceResistanceId("lf"), -1);
    EXPECT_EQ(h.getTouchId("lf"), -1);
    EXPECT_EQ(h.getTouchName(0), "UnknowSensor");
    EXPECT_EQ(h.getGyroRateName(0), "UnknowSensor");
    EXPECT_EQ(h.getForceResistanceName(0), "UnknowSensor");

    EXPECT_FALSE(h.getBone(99u));
    EXPECT_FALSE(h.getBone("nothing"));
    // The second bone named "a" has the higher id.
    EXPECT_EQ(h.getBone("a")->getId(), 1u);
}

TEST(HumanoidTablesTest, ModelWithoutNamedPartsFindsNothingByPart) {
    const Built b(jointScene());
    const Humanoid& h = *b.model;
    for (int p = Humanoid::BODY; p < Humanoid::ILLEGAL; ++p) {
        const auto part = static_cast<Humanoid::ESkeleton>(p);
        EXPECT_EQ(h.getBoneId(part), Humanoid::NO_BONE);
        EXPECT_FALSE(h.getBone(part));
    }
    for (unsigned int id = 0; id < h.getBoneCount(); ++id)
        EXPECT_EQ(h.getBoneESkeleton(id), Humanoid::ILLEGAL);

    Humanoid::Route route;
    EXPECT_FALSE(h.findRoute(Humanoid::BODY, Humanoid::LFOOT, route));
    Humanoid::AngleMap angles = {{0, 12.0f}};
    EXPECT_FALSE(h.legInverseKinematics(true, Humanoid::Matrix(), Humanoid::Matrix(), angles));
    EXPECT_FALSE(h.legInverseKinematics(false, Humanoid::Matrix(), Humanoid::Matrix(), angles));
    EXPECT_EQ(angles, (Humanoid::AngleMap{{0, 12.0f}}));

    Humanoid::MatrixMap out = {{7, Humanoid::Matrix()}};
    h.forwardKinematics(Humanoid::BODY, Humanoid::Matrix(), angles, out);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(h.getFootSupportBias(true), Humanoid::Vector3f());
    EXPECT_EQ(h.getHeight(), 0.0f);
}

TEST(HumanoidTablesTest, SensorNameOfASharedIdIsTheFirstInNameOrder) {
    const Humanoid::NameIdMap table = {{"zeta", 3}, {"alpha", 3}, {"mid", 4}};
    EXPECT_EQ(Humanoid::findSensorNameById(table, 3), "alpha");
    EXPECT_EQ(Humanoid::findSensorNameById(table, 4), "mid");
    EXPECT_EQ(Humanoid::findSensorNameById(table, 5), "UnknowSensor");
}

TEST(HumanoidTablesTest, RestricJointAnglesAddsMissingJointsOnly) {
    const Built b(jointScene());
    const Humanoid& h = *b.model;

    Humanoid::AngleMap empty;
    h.restricJointAngles(empty);
    EXPECT_EQ(empty, (Humanoid::AngleMap{{0, 0.0f}, {1, 0.0f}, {2, 0.0f}, {3, 0.0f}, {4, 0.0f}, {5, 0.0f}}));

    // Outside its stops (d: -10 to 10) and an id that is no joint both stay.
    Humanoid::AngleMap some = {{3, 75.0f}, {42, 1.0f}};
    h.restricJointAngles(some);
    EXPECT_EQ(some.size(), 7u);
    EXPECT_EQ(some.at(3), 75.0f);
    EXPECT_EQ(some.at(42), 1.0f);
    EXPECT_EQ(some.at(0), 0.0f);
}

}  // namespace
