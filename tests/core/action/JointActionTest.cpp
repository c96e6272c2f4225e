/*
 * Checks how JointAction turns its map from joint id to speed into effector commands for three
 * robot models. Ids 0 and 1 are the head: a fresh action holds zeros for the body joints but no
 * head entry, so the head is commanded only after set4Search(). That method and fill() take
 * degrees and store radians. command() writes the hinge effectors of the current model first and
 * then the universal ones, which cover two ids each; without a model the text stays empty.
 */
#include "core/action/JointAction.h"

#include <map>
#include <regex>
#include <string>

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "core/action/Actions.h"
#include "robot/humanoid/Nao.h"
#include "robot/humanoid/SoccerBot056.h"
#include "robot/humanoid/SoccerBot058.h"
#include "support/CurrentRobot.h"

using action::Actions;
using action::JointAction;

namespace {

using NaoJointActionTest = testsupport::CurrentRobotTest<robot::humanoid::Nao>;
using SoccerBot056JointActionTest = testsupport::CurrentRobotTest<robot::humanoid::SoccerBot056>;
using SoccerBot058JointActionTest = testsupport::CurrentRobotTest<robot::humanoid::SoccerBot058>;

/** The Nao's body effectors, ids 2 to 21 in id order. */
const char* const kNaoBody[] = {"rae1", "rae2", "rae3", "rae4", "lae1", "lae2", "lae3",
                                "lae4", "rle1", "rle2", "rle3", "rle4", "rle5", "rle6",
                                "lle1", "lle2", "lle3", "lle4", "lle5", "lle6"};

std::string naoBodyText(const std::string& speed) {
    std::string text;
    for (const char* name : kNaoBody)
        text += std::string("(") + name + " " + speed + ")";
    return text;
}

/** Every "(NAME VALUES)" list of a command text, the last one per name winning, as the server applies them.
 */
std::map<std::string, std::string> appliedByServer(const std::string& text) {
    // The value part excludes brackets, so the pattern matches only innermost lists. Matches come
    // in text order and the assignment overwrites, which makes the last value of a name win.
    static const std::regex list(R"(\((\S+) ([^()]*)\))");
    std::map<std::string, std::string> applied;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), list); it != std::sregex_iterator(); ++it)
        applied[(*it)[1]] = (*it)[2];
    return applied;
}

}  // namespace

TEST(JointActionTest, WithoutRobotModelThereIsNothingToSend) {
    JointAction joints;
    EXPECT_TRUE(joints.mJointSpeeds.empty());
    joints.set4Search(0, 90);
    EXPECT_EQ(joints.command(), "");
}

TEST_F(NaoJointActionTest, FreshActionStopsEveryBodyJointAndLeavesTheHeadOut) {
    const JointAction joints;
    EXPECT_EQ(joints.mJointSpeeds.size(), 20u);
    EXPECT_EQ(joints.mJointSpeeds.count(0), 0u);
    EXPECT_EQ(joints.mJointSpeeds.count(1), 0u);
    EXPECT_EQ(joints.command(), naoBodyText("0"));
}

TEST_F(NaoJointActionTest, HeadSearchAndFillTexts) {
    JointAction joints;
    joints.set4Search(0, 90);
    joints.set4Search(5, 90);  // no head joint: ignored
    EXPECT_FLOAT_EQ(joints.mJointSpeeds.at(0), 1.5707964f);
    EXPECT_EQ(joints.command(), "(he1 1.5708)" + naoBodyText("0"));

    joints.set4Search(1, -45);
    // fill() changes the body entries and leaves the two head speeds alone: -30 degrees becomes
    // -0.523599, while he2 keeps the -0.785398 of its -45 degrees.
    joints.fill(-30);
    EXPECT_FLOAT_EQ(joints.mJointSpeeds.at(2), -0.5235988f);
    EXPECT_EQ(joints.command(), "(he1 1.5708)(he2 -0.785398)" + naoBodyText("-0.523599"));

    // Speeds for ids no effector has are not sent.
    joints.mJointSpeeds[22] = 1;
    joints.mJointSpeeds[1000] = 1;
    // Joints missing from the map are left out, not sent as 0. Ids 21 and 2 are lle6 and rae1, the
    // last and first names of the list, so the expected text is cut at both ends.
    joints.mJointSpeeds.erase(21);
    joints.mJointSpeeds.erase(2);
    std::string body = naoBodyText("-0.523599");
    body.erase(0, std::string("(rae1 -0.523599)").size());
    body.erase(body.size() - std::string("(lle6 -0.523599)").size());
    EXPECT_EQ(joints.command(), "(he1 1.5708)(he2 -0.785398)" + body);
}

TEST_F(NaoJointActionTest, SpeedThatIsNotFiniteIsSentAsZero) {
    JointAction joints;
    joints.mJointSpeeds[3] = std::numeric_limits<float>::quiet_NaN();
    joints.mJointSpeeds[4] = std::numeric_limits<float>::infinity();
    // A small finite speed passes unchanged, in exponent form; only the two values before it are
    // replaced.
    joints.mJointSpeeds[5] = 1e-5f;
    testing::internal::CaptureStderr();
    const std::string text = joints.command();
    // A warning tied to the call would appear twice now. As it comes once per process, the exact
    // comparison below also needs that no earlier test has triggered it.
    joints.command();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(text.find("(rae2 0)(rae3 0)(rae4 1e-05)"), std::string::npos) << text;
    EXPECT_EQ(text.find("nan"), std::string::npos);
    EXPECT_EQ(text.find("inf"), std::string::npos);
    // Once in the process, not every cycle.
    EXPECT_EQ(errors, "[WARNING] a joint speed is not a finite number; it is sent as 0\n");
}

TEST_F(NaoJointActionTest, HeadCommandBeforeTheMotionLeavesTheMotionsSpeedsApplied) {
    // The player sends its head command (a fresh joint action: body joints 0) before the
    // motion's action. The server applies the last value of an effector named twice in a frame,
    // so the motion's speeds must come later in the text.
    auto head = boost::make_shared<JointAction>();
    head->set4Search(0, 30);
    head->set4Search(1, -30);
    auto motion = boost::make_shared<JointAction>();
    // A fresh action has no head entries, so the motion cannot override the head command. In the
    // other order the zeros for the head action's body joints would come last and stop the motion.
    motion->fill(60);
    Actions bundle;
    bundle.add(head);
    bundle.add(motion);
    const std::string text = bundle.command();
    EXPECT_EQ(text, head->command() + motion->command());
    const std::map<std::string, std::string> applied = appliedByServer(text);
    EXPECT_EQ(applied.at("he1"), "0.523599");
    EXPECT_EQ(applied.at("he2"), "-0.523599");
    for (const char* name : kNaoBody)
        EXPECT_EQ(applied.at(name), "1.0472") << name;
}

TEST_F(SoccerBot056JointActionTest, UniversalEffectorsSendBothAxesAfterEveryHinge) {
    const auto* model = dynamic_cast<const robot::humanoid::Humanoid*>(robot::Robot::mTheRobot);
    ASSERT_NE(model, nullptr);
    const auto& hinges = model->getHingeEffectorNames();
    const auto& universals = model->getUniversalEffectorNames();
    ASSERT_FALSE(universals.empty());
    ASSERT_EQ(universals.at(2), "lle2_3");

    JointAction joints;
    std::string expected;
    for (const auto& [id, name] : hinges)
        if (id > 1)
            expected += "(" + name + " 0)";
    for (const auto& [id, name] : universals)
        expected += "(" + name + " 0 0)";
    // Every hinge list before the first universal list.
    EXPECT_EQ(joints.command(), expected);

    joints.mJointSpeeds.clear();
    // The universal effector lle2_3 is listed under its first id, 2, and takes its second axis
    // from id 3. One entry is enough for it to be sent; the absent axis is filled with 0, so the
    // list still carries two values.
    joints.mJointSpeeds[3] = 0.5f;  // only the second axis of lle2_3
    EXPECT_EQ(joints.command(), "(lle2_3 0 0.5)");
    joints.mJointSpeeds[2] = -1.25f;
    EXPECT_EQ(joints.command(), "(lle2_3 -1.25 0.5)");
    joints.mJointSpeeds.erase(3);
    EXPECT_EQ(joints.command(), "(lle2_3 -1.25 0)");
}

TEST_F(SoccerBot058JointActionTest, UniversalHeadJointIsSentOnlyOnceSearched) {
    const auto* model = dynamic_cast<const robot::humanoid::Humanoid*>(robot::Robot::mTheRobot);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->getUniversalEffectorNames().at(0), "he");

    JointAction joints;
    EXPECT_EQ(joints.command().find("(he "), std::string::npos);
    // Here one universal effector covers head ids 0 and 1. fill() does not add them, so the
    // effector stays out until a search sets one axis; the other then goes out as 0.
    joints.fill(90);
    EXPECT_EQ(joints.command().find("(he "), std::string::npos);
    joints.set4Search(1, 90);
    EXPECT_NE(joints.command().find("(he 0 1.5708)"), std::string::npos) << joints.command();
    joints.set4Search(0, -90);
    EXPECT_NE(joints.command().find("(he -1.5708 1.5708)"), std::string::npos) << joints.command();
}
