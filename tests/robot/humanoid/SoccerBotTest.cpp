// The two SoccerBot models as the server's scene files describe them: joint tables and the
// torso's perceptors only, and no named parts for anything that needs them.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "robot/humanoid/SoccerBot056.h"
#include "robot/humanoid/SoccerBot058.h"
#include "support/ServerModel.h"

using robot::humanoid::Humanoid;
using robot::humanoid::SoccerBot056;
using robot::humanoid::SoccerBot058;
using testsupport::buildQuietly;

namespace {

/** What each SoccerBot's scene says of its joints. */
struct Expected {
    std::size_t bones;
    std::size_t joints;
    const char* universalPerceptor;  // a universal joint's perceptor and its first id
    int universalId;
    const char* universalEffector;
    const char* hingePerceptor;  // a hinge joint's perceptor, its id and effector
    int hingeId;
    const char* hingeEffector;
    const char* skeleton;  // the first line of the printed bone tree
};

template <class M>
void checkModel(const Expected& e) {
    std::string output;
    const std::unique_ptr<M> model = buildQuietly<M>(&output);
    const Humanoid& h = *model;
    EXPECT_EQ(output.find(std::string("[Robot] '") + M::MODEL_FILE + "' is assembled.\n" + e.skeleton + "\n"),
              0u)
        << output;
    EXPECT_NE(output.find("\nTotal Mass: 5.55\n"), std::string::npos) << output;
    EXPECT_FLOAT_EQ(h.getTotalMass(), 5.55f);
    EXPECT_EQ(h.getBoneCount(), e.bones);
    EXPECT_EQ(h.getJointCount(), e.joints);

    // The second axis of a universal joint: the perceptor name with "'" and the next id.
    const std::string second = std::string(e.universalPerceptor) + "'";
    EXPECT_EQ(h.getJointSensorId(e.universalPerceptor), e.universalId);
    EXPECT_EQ(h.getJointSensorId(second), e.universalId + 1);
    EXPECT_EQ(h.getJointSensorName(e.universalId + 1), second);
    EXPECT_EQ(h.getUniversalEffectorNames().at(e.universalId), e.universalEffector);
    EXPECT_EQ(h.getUniversalEffectorNames().count(e.universalId + 1), 0u);
    EXPECT_EQ(h.getJointSensorId(e.hingePerceptor), e.hingeId);
    EXPECT_EQ(h.getHingeEffectorNames().at(e.hingeId), e.hingeEffector);
    for (const auto& [name, id] : h.getJointSensorIds())
        EXPECT_EQ(h.getDOFs().count(id), 1u) << name;

    EXPECT_EQ(h.getGyroRateId("torso"), 0);
    EXPECT_EQ(h.getAccelerometerId("torso"), 0);
    EXPECT_EQ(h.getForceResistanceId("lf"), -1);
    EXPECT_EQ(h.getForceResistanceId("rf"), -1);

    // No named parts: every lookup by part finds nothing, and nothing dereferences a missing bone.
    for (int p = Humanoid::BODY; p < Humanoid::ILLEGAL; ++p) {
        EXPECT_EQ(h.getBoneId(static_cast<Humanoid::ESkeleton>(p)), Humanoid::NO_BONE);
        EXPECT_FALSE(h.getBone(static_cast<Humanoid::ESkeleton>(p)));
    }
    EXPECT_EQ(h.getBoneESkeleton(0), Humanoid::ILLEGAL);
    Humanoid::AngleMap angles = {{3, 10.0f}};
    for (const bool left : {true, false})
        EXPECT_FALSE(h.legInverseKinematics(left, Humanoid::Matrix(), Humanoid::Matrix(), angles));
    EXPECT_EQ(angles, (Humanoid::AngleMap{{3, 10.0f}}));
    Humanoid::MatrixMap out;
    h.forwardKinematics(Humanoid::HEAD, Humanoid::Matrix(), angles, out);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(h.getHeight(), 0.0f);
    EXPECT_EQ(h.getFootSupportBias(false), Humanoid::Vector3f());
}

TEST(SoccerBotTest, SoccerBot056FromTheServerScene) {
    SKIP_WITHOUT_SERVER_MODEL(SoccerBot056::MODEL_FILE);
    checkModel<SoccerBot056>({21, 21, "llj2_3", 2, "lle2_3", "llj4", 4, "lle4",
                              "body - lowerTorso - lefthip - leftthigh - leftshank - leftfoot"});
}

TEST(SoccerBotTest, SoccerBot058FromTheServerScene) {
    SKIP_WITHOUT_SERVER_MODEL(SoccerBot058::MODEL_FILE);
    // The head turns on a universal joint: ids 0 and 1.
    checkModel<SoccerBot058>({16, 22, "hj", 0, "he", "rlj1", 16, "rle1", "body - head"});
}

}  // namespace
