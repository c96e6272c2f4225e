/*
 * Message text goes to the Perception constructor, which reads one top-level list after another,
 * hands it to a perceptor by its head word and reports trouble on stderr while keeping what it has
 * read so far. Two steps can follow: update() works out joint rates from an earlier perception,
 * and predict() moves joints and time ahead by an action. Our number and side are static in
 * GameState and not part of a Perception, so tests that depend on the side set it first or name it
 * in an earlier list of the message.
 */
#include "core/perception/Perception.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "core/action/Actions.h"
#include "core/action/BeamAction.h"
#include "core/action/JointAction.h"
#include "core/action/Say.h"
#include "robot/humanoid/Nao.h"
#include "support/CurrentRobot.h"

using perception::GameState;
using perception::Perception;
using perception::Vision;
using Vector3f = math::TVector<float, 3>;

namespace {

using NaoPerceptionTest = testsupport::CurrentRobotTest<robot::humanoid::Nao>;

struct Parsed {
    Perception perception;
    std::string errors;
};

// The capture covers only the constructor, so errors holds exactly what parsing wrote. GoogleTest
// allows one stderr capture at a time, so a test must not call this while it captures by itself.
Parsed parse(const std::string& text) {
    testing::internal::CaptureStderr();
    Perception perception(text);
    return {perception, testing::internal::GetCapturedStderr()};
}

const std::string kCutOff = " Perception message is cut off or unbalanced; the rest is skipped\n";

}  // namespace

TEST(PerceptionTest, DefaultPerceptionIsEmpty) {
    const Perception p;
    EXPECT_FALSE(p.mVision);
    EXPECT_FALSE(p.mTouch);
    EXPECT_TRUE(p.mHears.empty());
    EXPECT_EQ(p.mTime.mNow, 0);
    EXPECT_EQ(p.mTime.mStep, 0.02f);
    EXPECT_EQ(p.mGameState.mGameTime, 0);
    EXPECT_TRUE(p.mJointPerception.mJoints.empty());
}

// The order of the lists matters. GS makes us the right side before See and hear are read: the
// flags are then named from that side, and R50 counts as a message of our own team. In the joint
// map hj1 has id 0 and llj6 has id 21.
TEST_F(NaoPerceptionTest, EveryListGoesToItsPerceptor) {
    Vision::setOurTeamName("QOR");
    const Parsed parsed = parse(
        "(time (now 12.34))(GS (unum 3) (team right) (t 5.5) (pm PlayOn))(GYR (n torso) (rt 1 2 3))"
        "(ACC (n torso) (a 4 5 6))(HJ (n hj1) (ax 10) (rt 2))(HJ (n llj6) (ax -7.5))"
        "(FRP (n rf) (c 0 0 -0.01) (f 1 2 30))(See (F1L (pol 5 10 -2)) (B (pol 2 -30 -10)))"
        "(hear 5.5 self R50,SD4ICE)");
    EXPECT_EQ(parsed.errors, "");
    const Perception& p = parsed.perception;
    EXPECT_FLOAT_EQ(p.mTime.mNow, 12.34f);
    EXPECT_FLOAT_EQ(p.mGameState.mGameTime, 5.5f);
    EXPECT_EQ(p.mGameState.mPlayMode, serversetting::PlayOn);
    EXPECT_EQ(GameState::getUnum(), 3u);
    EXPECT_EQ(GameState::getTeamIndex(), serversetting::TI_RIGHT);
    EXPECT_EQ(p.mGyroRate.mRates.at(0), Vector3f(1, 2, 3));
    EXPECT_EQ(p.mAccelerometer.mAccs.at(0), Vector3f(4, 5, 6));
    EXPECT_EQ(p.mJointPerception.jointAngles(), (std::map<unsigned int, float>{{0, 10.0f}, {21, -7.5f}}));
    EXPECT_EQ(p.mJointPerception.jointRate(0), 2);
    EXPECT_EQ(p.mForceResistance.mFeedBacks.size(), 1u);
    ASSERT_TRUE(p.mVision);
    // The side named in the same message, before the vision: F1L of the right side is our F2R.
    EXPECT_EQ(p.mVision->mObjectPol.count(Vision::F2R), 1u);
    EXPECT_EQ(p.mVision->mObjectPol.count(Vision::B), 1u);
    EXPECT_FALSE(p.mTouch);
    ASSERT_EQ(p.mHears.size(), 1u);
    EXPECT_EQ(p.mHears[0]->mMessage, "R50,SD4ICE");
}

// A second See list replaces the first as a whole instead of adding to it, while hear lists pile
// up in their order, leaving out the one from the other side.
TEST_F(NaoPerceptionTest, LaterVisionTouchAndHearListsOfOneMessage) {
    GameState::setOurTeamIndex(serversetting::TI_LEFT);
    const Parsed parsed = parse(
        "(See (F1L (pol 5 10 -2)))(TCH (n lf) (val 1))(See (B (pol 2 -30 -10)))(TCH (n rf) (val 0))"
        "(hear 12.34 self L34,SD4ICE)(hear 12.34 self R34,SD4ICE)(hear 12.34 90 L30,SD1AAE)");
    const Perception& p = parsed.perception;
    ASSERT_TRUE(p.mVision);
    EXPECT_EQ(p.mVision->mObjectPol.count(Vision::F1L), 0u);  // only the second vision
    EXPECT_EQ(p.mVision->mObjectPol.count(Vision::B), 1u);
    // Both touch lists fail (no model has touch sensors), and the second object stays.
    ASSERT_TRUE(p.mTouch);
    EXPECT_TRUE(p.mTouch->mValues.empty());
    EXPECT_EQ(parsed.errors,
              "unknown TCH name: lf\n Perception update failed: TCH\n"
              "unknown TCH name: rf\n Perception update failed: TCH\n");
    ASSERT_EQ(p.mHears.size(), 2u);  // the right side's message is not ours
    EXPECT_EQ(p.mHears[0]->mMessage, "L34,SD4ICE");
    EXPECT_EQ(p.mHears[1]->mMessage, "L30,SD1AAE");

    // Vision and touch belong to one message: the next one, without these lists, has null pointers
    // again and not the last values.
    const Parsed without = parse("(time (now 1))");
    EXPECT_FALSE(without.perception.mVision);
    EXPECT_FALSE(without.perception.mTouch);
}

TEST_F(NaoPerceptionTest, MalformedMessagesAreReportedAndNeverCrash) {
    GameState::setOurTeamIndex(serversetting::TI_LEFT);
    // The brackets balance, so depth alone is the reason to refuse this text. A reader that
    // recursed once per bracket would need 100000 nested calls.
    const std::string deep = std::string(100000, '(') + "a" + std::string(100000, ')');
    const std::string longAtom = "(" + std::string(200000, 'x') + " 1)";
    struct Case {
        std::string text;
        std::string errors;
        float now;  // the time read, 0 when none
        std::size_t joints;
    };
    // The lists take effect one by one as they close. In (time (now 1)))(HJ (n hj1) (ax 1)) the
    // time is kept, the extra bracket stops the reading, and the good HJ list behind it is lost. A
    // failed list, by contrast, costs only itself: after the unknown joint foo, hj2 is still read.
    // The value 1x counts as 1 and 1e30 fails although a float can hold it. The last text needs
    // its length, 34, because a plain literal would end at the zero byte.
    const Case cases[] = {
        {"", "", 0, 0},
        {"   \n", "", 0, 0},
        // Cut off and unbalanced: what came before stays.
        {"(time (now 12.34))(HJ (n hj1) (ax 1", kCutOff, 12.34f, 0},
        {"(time (now 12.34))(HJ (n hj1) (ax 1))(GS (t 1", kCutOff, 12.34f, 1},
        {"(time (now 1)))(HJ (n hj1) (ax 1))", kCutOff, 1, 0},
        {"))(time (now 1))", kCutOff, 0, 0},
        {"(HJ (n hj1) (ax 1)", kCutOff, 0, 0},
        // Numbers: lenient lists read a non-number as 0; strict lists and non-finite values fail.
        {"(time (now 1x))(HJ (n hj1) (ax 2y))", "", 1, 1},
        {"(time (now inf))", " Perception update failed: time\n", 0, 0},
        {"(time (now 1e30))", " Perception update failed: time\n", 0, 0},
        {"(time (now))", " Perception update failed: time\n", 0, 0},
        {"(time)", " Perception update failed: time\n", 0, 0},
        {"(time (x 5))", "", 5, 0},
        {"(HJ (n hj1) (ax 1e999))",
         "the HJ values of hj1 are not finite numbers\n Perception update failed: HJ\n", 0, 0},
        {"(GYR (n torso) (rt 1 2 x))", "can not get GYR rt value\n Perception update failed: GYR\n", 0, 0},
        {"(ACC (n torso) (a 1 nan 3))", "can not get ACC a value\n Perception update failed: ACC\n", 0, 0},
        {"(FRP (n lf) (c 0 0 0) (f 1 2))", "can not get the FRP c! \n Perception update failed: FRP\n", 0, 0},
        {"(GS (t nan))", "GameState::update bad time value: nan\n Perception update failed: GS\n", 0, 0},
        // Wrong arity and names.
        {"(HJ (n hj1))", "can not get the HJ values of hj1\n Perception update failed: HJ\n", 0, 0},
        {"(HJ (n foo) (ax 1))(HJ (n hj2) (ax 1))", "unknown the HJ name!foo\n Perception update failed: HJ\n",
         0, 1},
        {"(UJ (n hj1) (ax1 1) (ax2 2))",
         "the UJ name hj1 is no universal joint\n Perception update failed: UJ\n", 0, 0},
        {"(GYR)", "can not get the GYR name!\n Perception update failed: GYR\n", 0, 0},
        {"(hear)", "[Hear Perception] can not get time\n", 0, 0},
        {"(GS)", "", 0, 0},
        {"(See)", "", 0, 0},
        // Heads: unknown words once per word, lists this agent does not read silently.
        {"(xyz 1)", " Perception unknow name: xyz\n", 0, 0},
        {"(foo 1)(foo 2)(bar)(foo)", " Perception unknow name: foo\n Perception unknow name: bar\n", 0, 0},
        {"(AgentState (temp 40) (battery 100))(HMDP x)", "", 0, 0},
        {"((a) b)(time (now 2))", "", 2, 0},
        {"()", " Perception skips an empty list\n", 0, 0},
        {"stray (time (now 3))", " Perception skips text outside a list: stray\n", 3, 0},
        {deep, " Perception message nests too deep; it is skipped\n", 0, 0},
        {longAtom, " Perception unknow name: " + std::string(200000, 'x') + "\n", 0, 0},
        {std::string("(time (now 4))\0(HJ (n hj1) (ax 1))", 34), kCutOff, 4, 0},
    };
    for (const Case& c : cases) {
        const Parsed parsed = parse(c.text);
        // Some texts are 200000 characters long, so a failure shows only their start.
        const std::string shown = c.text.substr(0, 80);
        EXPECT_EQ(parsed.errors, c.errors) << shown;
        EXPECT_FLOAT_EQ(parsed.perception.mTime.mNow, c.now) << shown;
        EXPECT_EQ(parsed.perception.mJointPerception.mJoints.size(), c.joints) << shown;
    }
}

// Each of the 300 messages builds its own Perception, so the memory of reported words must outlive
// the object; kept per object it would give 300 lines. Instead w31 is the last word named, and the
// 33 lines are 32 words, w0 to w31, and one more. The count needs a start at which no unknown word
// has been reported yet.
TEST(PerceptionTest, UnknownHeadWordsAreReportedForAFewWordsOnly) {
    testing::internal::CaptureStderr();
    for (int round = 0; round < 3; ++round)
        for (int word = 0; word < 100; ++word)
            Perception("(w" + std::to_string(word) + " 1)");
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors.find(" Perception unknow name: w31\n") != std::string::npos, true);
    EXPECT_EQ(errors.find("w32"), std::string::npos);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 33);
}

// Rates follow the shorter way round the circle: from 179 to -179 degrees is 2 degrees in 0.02 s,
// so 100 degrees per second, not -17900. A rate given in the message is replaced as well: hj2 came
// with 3 but did not move, so it gets 0.
TEST_F(NaoPerceptionTest, RatesFromTheLastPerceptionOnlyWhenLater) {
    Perception last = parse("(time (now 10.00))(HJ (n hj1) (ax 179))(HJ (n hj2) (ax 5) (rt 3))").perception;
    Perception now = parse("(time (now 10.02))(HJ (n hj1) (ax -179))(HJ (n hj2) (ax 5) (rt 3))").perception;
    Perception same = parse("(time (now 10.00))(HJ (n hj1) (ax -179) (rt 7))").perception;
    EXPECT_TRUE(now.update(last));
    EXPECT_NEAR(now.mJointPerception.jointRate(0), 100, 0.1);
    EXPECT_EQ(now.mJointPerception.jointRate(1), 0);
    EXPECT_EQ(now.mJointPerception.jointAng(0), -179);  // rates only: the angles stay
    // At equal times there is no interval to divide by, so update() returns false and the rate of
    // 7 from the message stays.
    EXPECT_FALSE(same.update(last));
    EXPECT_EQ(same.mJointPerception.jointRate(0), 7);
    EXPECT_EQ(same.mJointPerception.jointAng(0), -179);
    // Nor is an older perception later than a newer one.
    EXPECT_FALSE(last.update(now));
    EXPECT_EQ(last.mJointPerception.jointRate(0), 0);
}

// Speeds are in radians per second and angles in degrees: pi for 0.02 s is 3.6 degrees. Both
// actions turn hj1, so it goes from 10 to 17.2, while raj1 turns back once from 30 to 26.4. The
// time moves by one step for the whole bundle, to 10.02 and not by a step per action.
TEST_F(NaoPerceptionTest, PredictionAppliesJointActionsInBundleOrderAndTheTimeOnce) {
    Perception p =
        parse("(time (now 10))(HJ (n hj1) (ax 10))(HJ (n hj2) (ax 20))(HJ (n raj1) (ax 30))").perception;
    auto head = boost::make_shared<action::JointAction>();
    head->mJointSpeeds.clear();
    head->mJointSpeeds[0] = static_cast<float>(M_PI);
    // A speed of 0 is an entry of its own and sets the rate of hj2 to 0; raj1, without an entry
    // here, is not touched by this action.
    head->mJointSpeeds[1] = 0;
    auto body = boost::make_shared<action::JointAction>();
    body->mJointSpeeds[0] = static_cast<float>(M_PI);
    body->mJointSpeeds[2] = -static_cast<float>(M_PI);
    auto bundle = boost::make_shared<action::Actions>();
    bundle->add(boost::make_shared<action::Say>("SAB"));
    bundle->add(head);
    bundle->add(boost::make_shared<action::BeamAction>(Vector3f(1, 2, 3)));
    bundle->add(body);

    EXPECT_TRUE(p.predict(bundle, 0.02f, true));
    EXPECT_FLOAT_EQ(p.mTime.mNow, 10.02f);
    EXPECT_FLOAT_EQ(p.mTime.mStep, 0.02f);
    // The head action moves hj1 and holds hj2, leaving raj1 alone; the body action then moves
    // hj1 on, leaves hj2 where the head action held it and turns raj1.
    const perception::JointPerception& j = p.mJointPerception;
    EXPECT_NEAR(j.jointAng(0), 17.2f, 1e-4);
    EXPECT_EQ(j.jointAng(1), 20);
    EXPECT_EQ(j.jointRate(1), 0);
    EXPECT_NEAR(j.jointAng(2), 26.4f, 1e-4);
    EXPECT_NEAR(j.jointRate(2), -180, 1e-2);

    // Other actions and no action move only the time.
    Perception q = parse("(time (now 10))(HJ (n hj1) (ax 10))").perception;
    EXPECT_TRUE(q.predict(boost::make_shared<action::Say>("SAB"), 0.04f, true));
    EXPECT_TRUE(q.predict(nullptr, 0.04f, false));
    // Together the two calls move the time by 0.04 s and not 0.08: the first passes true as its
    // last argument, the second false.
    EXPECT_FLOAT_EQ(q.mTime.mNow, 10.04f);
    EXPECT_FLOAT_EQ(q.mTime.mStep, 0.04f);
    EXPECT_EQ(q.mJointPerception.jointAng(0), 10);

    // Without a step time nothing changes.
    for (const float dt : {0.0f, -0.02f, std::numeric_limits<float>::quiet_NaN()}) {
        // The step is checked before anything is applied: body would turn hj1, yet its angle stays
        // 10 and the time stays 10.04.
        EXPECT_FALSE(q.predict(body, dt, true)) << dt;
        EXPECT_FLOAT_EQ(q.mTime.mNow, 10.04f);
        EXPECT_EQ(q.mJointPerception.jointAng(0), 10);
    }
}

TEST_F(NaoPerceptionTest, CopiesShareVisionTouchAndHeard) {
    GameState::setOurTeamIndex(serversetting::TI_LEFT);
    const Perception p =
        parse(
            "(See (B (pol 1 2 3)))(TCH (n lf) (val 1))(hear 1.00 self L100,SD4ICE)(hear 1.00 self L0,SD4ICE)")
            .perception;
    Perception copy = p;
    // These compare pointers, not contents: a copy refers to the same vision, touch and heard
    // objects, so a change made through one perception would show in the other.
    EXPECT_EQ(copy.mVision, p.mVision);
    EXPECT_EQ(copy.mTouch, p.mTouch);
    ASSERT_EQ(copy.mHears.size(), 1u);
    EXPECT_EQ(copy.mHears[0], p.mHears[0]);
}

TEST_F(NaoPerceptionTest, TextFormWritesTheBodyAndTheVisionButNotTheGameState) {
    const Perception p =
        parse(
            "(time (now 1.5))(GS (t 3) (pm PlayOn))(HJ (n hj1) (ax 10))(GYR (n torso) (rt 1 2 3))"
            "(ACC (n torso) (a 0 0 9.81))(FRP (n lf) (c 0 0 0) (f 0 0 20))")
            .perception;
    std::ostringstream out;
    out << p;
    // The written form is not the message syntax: GYR has (name torso) and no rt word, and in FRP
    // the c and f lists sit inside the n list. A joint is written as its name and angle, without
    // its rate.
    EXPECT_EQ(out.str(),
              "(time (now 1.5))\nhj1 10\t\n(GYR (name torso)(1 2 3))\n(ACC (name torso)(0 0 9.81))\n"
              "(FRP (n lf (c 0 0 0)(f 0 0 20)))\n");
    const Perception seen = parse("(See (B (pol 1 2 3)))").perception;
    std::ostringstream withVision;
    withVision << seen;
    std::ostringstream vision;
    vision << *seen.mVision;
    // The expected text borrows the vision's own output, so only its place is fixed here: after
    // the time and before the joints. A body part without values still leaves its mark, an empty
    // line for the joints and an empty list for GYR, ACC and FRP.
    EXPECT_EQ(withVision.str(), "(time (now 0))\n" + vision.str() + "\n\n(GYR )\n(ACC )\n(FRP )\n");
}
