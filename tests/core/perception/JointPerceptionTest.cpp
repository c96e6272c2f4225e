/*
 * Tests how joint readings get into JointPerception, from hinge (HJ) and universal (UJ) joint
 * lists, whole messages and pose text, and what is then done with them: rates from two readings,
 * prediction from an action, mirroring, zeroing and printing. The readings live in mJoints, a map
 * from joint id to angle and rate in degrees. Names turn into ids through the current robot model,
 * so tests that use names run on a fixture, the Nao for hinges and SoccerBot056 for universal
 * joints. A joint list that fails leaves the map as it was.
 */
#include "core/perception/JointPerception.h"

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "ParsedList.h"
#include "core/action/JointAction.h"
#include "robot/humanoid/Nao.h"
#include "robot/humanoid/SoccerBot056.h"
#include "support/CurrentRobot.h"

using perception::Joint;
using perception::JointPerception;

namespace {

using NaoJointTest = testsupport::CurrentRobotTest<robot::humanoid::Nao>;
using SoccerBotJointTest = testsupport::CurrentRobotTest<robot::humanoid::SoccerBot056>;

struct Read {
    bool ok;
    std::string errors;
};

// Calls updateHJ directly because update, which takes a whole list, returns true for an H list
// even when its reading fails.
Read readHJ(JointPerception& joints, const std::string& list) {
    const ParsedList parsed(list);
    EXPECT_TRUE(parsed.parsed()) << list;
    testing::internal::CaptureStderr();
    const bool ok = joints.updateHJ(parsed.afterHead());
    return {ok, testing::internal::GetCapturedStderr()};
}

Read readUJ(JointPerception& joints, const std::string& list) {
    const ParsedList parsed(list);
    EXPECT_TRUE(parsed.parsed()) << list;
    testing::internal::CaptureStderr();
    const bool ok = joints.updateUJ(parsed.afterHead());
    return {ok, testing::internal::GetCapturedStderr()};
}

JointPerception withAngles(std::initializer_list<std::pair<const unsigned int, float>> angles) {
    JointPerception joints;
    for (const auto& [id, angle] : angles)
        joints.mJoints[id].mAngle = angle;
    return joints;
}

}  // namespace

TEST_F(NaoJointTest, HingeJointListsStoreByTheModelsIdOrSayWhyNot) {
    struct Case {
        const char* list;
        bool ok;
        unsigned int id;  // where the reading goes when ok
        float angle;
        float rate;
        const char* errors;
    };
    // Reading is lenient about form but not about size. "12abc" gives 12 and "abc" gives 0, yet
    // 1e39 fails since it does not fit a float. An empty (ax) gives angle 0 and also drops the
    // rate after it, so the 7 in (rt 7) is not stored. A bare atom where a value list belongs
    // fails the whole list, while a further list after the rate is ignored.
    const Case cases[] = {
        {"(HJ (n hj1) (ax -0.00))", true, 0, -0.0f, 0, ""},
        {"(HJ (n raj2) (ax 12.5) (rt 3))", true, 3, 12.5f, 3, ""},
        {"(HJ (n llj6) (ax))", true, 21, 0, 0, ""},
        {"(HJ (n llj6) (ax) (rt 7))", true, 21, 0, 0, ""},
        {"(HJ (n hj2) (ax 12abc))", true, 1, 12, 0, ""},  // leniently read
        {"(HJ (n hj2) (ax abc) (rt x))", true, 1, 0, 0, ""},
        {"(HJ (n rlj1 extra) (ax 4) (rt 2) (more 9))", true, 10, 4, 2, ""},
        {"(HJ (name hj1) (ax 1))", false, 0, 0, 0, "can not get the HJ name!\n"},
        {"(HJ (n) (ax 1))", false, 0, 0, 0, "can not get the HJ name!\n"},
        {"(HJ (n (hj1)) (ax 1))", false, 0, 0, 0, "can not get the HJ name!\n"},
        {"(HJ hj1 (ax 1))", false, 0, 0, 0, "can not get the HJ name!\n"},
        {"(HJ)", false, 0, 0, 0, "can not get the HJ name!\n"},
        {"(HJ (n foo) (ax 1))", false, 0, 0, 0, "unknown the HJ name!foo\n"},
        {"(HJ (n hj3) (ax 1))", false, 0, 0, 0, "unknown the HJ name!hj3\n"},
        {"(HJ (n hj1))", false, 0, 0, 0, "can not get the HJ values of hj1\n"},
        {"(HJ (n hj1) 5)", false, 0, 0, 0, "can not get the HJ values of hj1\n"},
        {"(HJ (n hj1) (ax 5) 7)", false, 0, 0, 0, "can not get the HJ values of hj1\n"},
        {"(HJ (n hj1) (ax 1e999))", false, 0, 0, 0, "the HJ values of hj1 are not finite numbers\n"},
        {"(HJ (n hj1) (ax 1e39))", false, 0, 0, 0, "the HJ values of hj1 are not finite numbers\n"},
        {"(HJ (n hj1) (ax 5) (rt -1e400))", false, 0, 0, 0, "the HJ values of hj1 are not finite numbers\n"},
    };
    for (const Case& c : cases) {
        JointPerception joints;
        const Read read = readHJ(joints, c.list);
        EXPECT_EQ(read.ok, c.ok) << c.list;
        EXPECT_EQ(read.errors, c.errors) << c.list;
        if (!c.ok) {
            // A failure must not even leave a default entry, which a lookup with [] before the
            // values are checked would create.
            EXPECT_TRUE(joints.mJoints.empty()) << c.list;
            continue;
        }
        ASSERT_EQ(joints.mJoints.size(), 1u) << c.list;
        ASSERT_EQ(joints.mJoints.count(c.id), 1u) << c.list;
        EXPECT_EQ(joints.jointAng(c.id), c.angle) << c.list;
        // -0.0 == 0.0 holds, so the sign of the first row's -0.00 needs its own comparison.
        EXPECT_EQ(std::signbit(joints.jointAng(c.id)), std::signbit(c.angle)) << c.list;
        EXPECT_EQ(joints.jointRate(c.id), c.rate) << c.list;
    }
}

TEST_F(NaoJointTest, FailedListKeepsThePreviousReading) {
    JointPerception joints;
    ASSERT_TRUE(readHJ(joints, "(HJ (n hj1) (ax 10) (rt 2))").ok);
    // Both lists name a known joint and fail at the values, so an update that wrote before
    // checking would show here.
    EXPECT_FALSE(readHJ(joints, "(HJ (n hj1) (ax 1e999))").ok);
    EXPECT_FALSE(readHJ(joints, "(HJ (n hj1))").ok);
    EXPECT_EQ(joints.jointAng(0), 10);
    EXPECT_EQ(joints.jointRate(0), 2);
    // A new list for the same joint overwrites it, rate included.
    EXPECT_TRUE(readHJ(joints, "(HJ (n hj1) (ax -3))").ok);
    EXPECT_EQ(joints.jointAng(0), -3);
    EXPECT_EQ(joints.jointRate(0), 0);
}

TEST_F(SoccerBotJointTest, UniversalJointListsFillBothAxesOrNothing) {
    // llj2_3 is the universal joint of ids 2 and 3; llj4 a hinge.
    struct Case {
        const char* list;
        bool ok;
        float a2, r2, a3, r3;
        const char* errors;
    };
    // Two value lists are two angles; four are angle, rate, angle, rate. Three fit neither form
    // and are refused, as is a bare atom in fourth place. The values of one axis may be good when
    // the other's fail, for instance 10 and 1e99; then neither id is stored.
    const Case cases[] = {
        {"(UJ (n llj2_3) (ax1 10) (ax2 -20))", true, 10, 0, -20, 0, ""},
        {"(UJ (n llj2_3) (ax1 10) (rt1 1) (ax2 -20) (rt2 2))", true, 10, 1, -20, 2, ""},
        {"(UJ (n llj2_3) (ax1) (ax2 -20))", true, 0, 0, -20, 0, ""},
        {"(UJ (n llj2_3) (ax1 10) (rt1 1) (ax2 -20))", false, 0, 0, 0, 0,
         "can not get the UJ values of llj2_3\n"},
        {"(UJ (n llj2_3) (ax1 10) (rt1 1) (ax2 -20) 5)", false, 0, 0, 0, 0,
         "can not get the UJ values of llj2_3\n"},
        {"(UJ (n llj2_3) (ax1 10))", false, 0, 0, 0, 0, "can not get the UJ values of llj2_3\n"},
        {"(UJ (n llj2_3))", false, 0, 0, 0, 0, "can not get the UJ values of llj2_3\n"},
        {"(UJ (n llj2_3) 10 20)", false, 0, 0, 0, 0, "can not get the UJ values of llj2_3\n"},
        {"(UJ (n llj2_3) (ax1 10) (ax2 inf))", true, 10, 0, 0, 0, ""},  // "inf" is no number: 0
        {"(UJ (n llj2_3) (ax1 10) (ax2 1e99))", false, 0, 0, 0, 0,
         "the UJ values of llj2_3 are not finite numbers\n"},
        {"(UJ (n llj4) (ax1 1) (ax2 2))", false, 0, 0, 0, 0, "the UJ name llj4 is no universal joint\n"},
        {"(UJ (n foo) (ax1 1) (ax2 2))", false, 0, 0, 0, 0, "unknown the UJ name!foo\n"},
        {"(UJ (x llj2_3) (ax1 1) (ax2 2))", false, 0, 0, 0, 0, "can not get the UJ name!\n"},
        {"(UJ)", false, 0, 0, 0, 0, "can not get the UJ name!\n"},
    };
    for (const Case& c : cases) {
        JointPerception joints;
        const Read read = readUJ(joints, c.list);
        EXPECT_EQ(read.ok, c.ok) << c.list;
        EXPECT_EQ(read.errors, c.errors) << c.list;
        if (!c.ok) {
            EXPECT_TRUE(joints.mJoints.empty()) << c.list;
            continue;
        }
        EXPECT_EQ(joints.mJoints.size(), 2u) << c.list;
        EXPECT_EQ(joints.jointAng(2), c.a2) << c.list;
        EXPECT_EQ(joints.jointRate(2), c.r2) << c.list;
        EXPECT_EQ(joints.jointAng(3), c.a3) << c.list;
        EXPECT_EQ(joints.jointRate(3), c.r3) << c.list;
    }
}

TEST_F(NaoJointTest, WholeListsGoByTheFirstLetterOfTheirHead) {
    struct Case {
        const char* list;
        // Says whether the list was taken as a joint list, not whether a reading was stored; the
        // next field counts the readings. A head that is itself a list, as in "((a) b)", also
        // gives true and stores nothing.
        bool result;
        std::size_t stored;
    };
    const Case cases[] = {
        {"(HJ (n hj1) (ax 1))", true, 1},
        {"(Hxyz (n hj1) (ax 1))", true, 1},
        {"(HJ (n foo) (ax 1))", true, 0},  // the reading failed; the list was still an H list
        {"(UJ (n hj1) (ax1 1) (ax2 1))", true, 0},
        {"(XJ (n hj1) (ax 1))", false, 0},
        {"((a) b)", true, 0},
        {"()", false, 0},
    };
    for (const Case& c : cases) {
        JointPerception joints;
        const parser::SexpPtr list = parser::SexpReader(c.list).next();
        testing::internal::CaptureStderr();
        EXPECT_EQ(joints.update(list.get()), c.result) << c.list;
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(joints.mJoints.size(), c.stored) << c.list;
    }
    JointPerception joints;
    // The third list lacks its closing brackets: it is dropped, the two complete ones before it
    // count, and the result is still true.
    EXPECT_TRUE(joints.update(std::string("(HJ (n hj1) (ax 1))(HJ (n hj2) (ax 2))(HJ (n raj1) (ax 3")));
    EXPECT_EQ(joints.jointAngles(), (JointPerception::AngleMap{{0, 1.0f}, {1, 2.0f}}));
}

TEST(JointPerceptionTest, RatesFromThePreviousReading) {
    // The new rate is the change of angle, wrapped to half a turn, divided by the step: from 179
    // to -179 is +2 degrees, and 2 / 0.02 = 100. From -170 to 170 is 340, which wraps to -20 and
    // gives -1000.
    const JointPerception last = withAngles({{0, 179}, {1, 10}, {2, -170}, {3, 0}});
    JointPerception now = withAngles({{0, -179}, {1, 12}, {2, 170}, {4, 3}, {5, 1e30f}});
    now.mJoints[3].mRate = 7;
    now.updateRate(last, 0.02f);
    EXPECT_FLOAT_EQ(now.jointRate(0), 100);  // 2 degrees across the wrap, not -358
    EXPECT_FLOAT_EQ(now.jointRate(1), 100);
    EXPECT_FLOAT_EQ(now.jointRate(2), -1000);  // -20 across the wrap
    EXPECT_FLOAT_EQ(now.jointRate(3), 0);
    EXPECT_FLOAT_EQ(now.jointRate(4), 150);  // not in last: from 0
    // An absurd angle wraps in constant time and gives a finite rate.
    EXPECT_TRUE(std::isfinite(now.jointRate(5)));
    EXPECT_LE(std::fabs(now.jointRate(5)), 180 / 0.02f);

    JointPerception rates = withAngles({{0, 50}, {1, 60}});
    JointPerception previous = withAngles({{0, 0}});
    previous.mJoints[0].mRate = 33;
    // A step that is not positive can not be divided by. The rates are then taken over from the
    // previous reading, 33 for joint 0 and 0 for joint 1, which it lacks, and the angles stay.
    for (const float dt : {0.0f, -0.02f, std::numeric_limits<float>::quiet_NaN()}) {
        rates.updateRate(previous, dt);
        EXPECT_EQ(rates.jointRate(0), 33) << dt;
        EXPECT_EQ(rates.jointRate(1), 0) << dt;
        EXPECT_EQ(rates.jointAng(0), 50) << dt;
    }
}

TEST_F(NaoJointTest, PredictionMovesTheJointsAnActionDrivesAndLeavesTheOthersAsPerceived) {
    // The head and the body are commanded by actions of their own: each must leave the joints of
    // the other where they were perceived, angle and rate.
    action::JointAction head;
    // A new action already holds speeds for the body joints, as body below shows; clearing them
    // leaves an action that drives the two head joints alone.
    head.mJointSpeeds.clear();
    head.mJointSpeeds[0] = static_cast<float>(M_PI);
    head.mJointSpeeds[1] = -static_cast<float>(M_PI);
    action::JointAction body;  // every joint but the head's, at speed 0
    body.mJointSpeeds[5] = static_cast<float>(M_PI);
    ASSERT_EQ(body.mJointSpeeds.count(0), 0u);

    struct Expected {
        unsigned int id;
        float angle, rate;
    };
    struct Case {
        const char* what;
        const action::JointAction& action;
        std::vector<Expected> joints;
    };
    // Speeds are in radians per second, angles and rates in degrees. Pi for 0.02 s is 180 * 0.02 =
    // 3.6 degrees: 10 goes to 13.6, 179 to 175.4 and -4 to -0.4. Joint 2 shows the difference
    // between speed 0 and no command: the body action holds it at 30 with rate 0, the head action
    // leaves its rate at 7.
    const Case cases[] = {
        {"head only", head, {{0, 13.6f, 180}, {1, 175.4f, -180}, {2, 30, 7}, {5, -4, 7}}},
        {"body only", body, {{0, 10, 7}, {1, 179, 7}, {2, 30, 0}, {5, -0.4f, 180}}},
    };
    for (const Case& c : cases) {
        JointPerception joints = withAngles({{0, 10}, {1, 179}, {2, 30}, {5, -4}});
        for (auto& entry : joints.mJoints)
            entry.second.mRate = 7;
        EXPECT_TRUE(joints.predict(c.action, 0.02f)) << c.what;
        for (const Expected& e : c.joints) {
            EXPECT_NEAR(joints.jointAng(e.id), e.angle, 1e-4) << c.what << " joint " << e.id;
            EXPECT_NEAR(joints.jointRate(e.id), e.rate, 1e-2) << c.what << " joint " << e.id;
        }
        // The body action also drives joints that were not perceived; prediction must not add
        // entries for them.
        EXPECT_EQ(joints.mJoints.size(), 4u) << c.what;
    }

    // A speed that is no number holds the joint (the command sends 0 for it).
    action::JointAction broken;
    broken.mJointSpeeds[2] = std::numeric_limits<float>::quiet_NaN();
    JointPerception held = withAngles({{2, 30}});
    EXPECT_TRUE(held.predict(broken, 0.02f));
    EXPECT_EQ(held.jointAng(2), 30);
    EXPECT_EQ(held.jointRate(2), 0);

    // No step time: nothing moves, and no rate divides by zero.
    JointPerception still = withAngles({{0, 10}, {2, 30}});
    for (const float dt :
         {0.0f, -0.02f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_FALSE(still.predict(head, dt)) << dt;
        EXPECT_EQ(still.jointAng(0), 10);
        EXPECT_EQ(still.jointAng(2), 30);
        EXPECT_EQ(still.jointRate(0), 0);
    }
    // A missing action with a usable step counts as success and moves nothing, unlike the refused
    // steps above.
    EXPECT_TRUE(still.predict(boost::shared_ptr<const action::JointAction>(), 0.02f));
    EXPECT_EQ(still.jointAng(2), 30);
}

TEST(JointPerceptionTest, MirrorSwapsSidesNegatesSidewaysJointsAndUndoesItself) {
    JointPerception joints;
    // Each id gets a value of its own, so a result names its source: angle 6.5 and rate -6 come
    // from joint 6.
    for (unsigned int id = 0; id < 24; ++id) {
        joints.mJoints[id].mAngle = static_cast<float>(id) + 0.5f;
        joints.mJoints[id].mRate = -static_cast<float>(id);
    }
    joints.mJoints.erase(16);  // created by the mirror
    const JointPerception original = joints;
    joints.exchange();
    // Left and right ids lie 4 apart for the arms, 2 with 6 and 3 with 7, and 6 apart for the
    // legs, 10 with 16 and 12 with 18. Joints 0 and 22 keep their own values. Of the pairs
    // checked, 3-7, 11-17 and 15-21 also change sign, while 2-6 and 12-18 do not.
    EXPECT_EQ(joints.jointAng(0), 0.5f);
    EXPECT_EQ(joints.jointAng(2), 6.5f);  // swapped only
    EXPECT_EQ(joints.jointRate(2), -6);
    EXPECT_EQ(joints.jointAng(6), 2.5f);
    EXPECT_EQ(joints.jointAng(3), -7.5f);  // swapped and negated; the rate is not
    EXPECT_EQ(joints.jointRate(3), -7);
    EXPECT_EQ(joints.jointAng(7), -3.5f);
    EXPECT_EQ(joints.jointAng(10), 0);  // the missing 16
    EXPECT_EQ(joints.jointAng(16), 10.5f);
    EXPECT_EQ(joints.jointAng(11), -17.5f);
    EXPECT_EQ(joints.jointAng(12), 18.5f);
    EXPECT_EQ(joints.jointAng(15), -21.5f);
    EXPECT_EQ(joints.jointAng(22), 22.5f);

    joints.exchange();
    for (unsigned int id = 0; id < 24; ++id) {
        if (id == 16)
            continue;
        EXPECT_EQ(joints.jointAng(id), original.jointAng(id)) << id;
        EXPECT_EQ(joints.jointRate(id), original.jointRate(id)) << id;
    }
    // Joint 16 was erased before the first mirroring, so it ends at the default angle 0, not at
    // its former 16.5; the loop above leaves it out for that reason.
    EXPECT_EQ(joints.jointAng(16), 0);
}

TEST_F(NaoJointTest, PoseTextReadsAndWritesBack) {
    JointPerception joints;
    joints.mJoints[1].mRate = 4;
    std::istringstream in("hj2 10\tlaj3 -5\t");
    in >> joints;
    // Looking for another name at the end of a text normally sets failbit too; here the end must
    // count as a success, with eof set and fail not.
    EXPECT_FALSE(in.fail());
    EXPECT_TRUE(in.eof());
    EXPECT_EQ(joints.jointAngles(), (JointPerception::AngleMap{{1, 10.0f}, {8, -5.0f}}));
    EXPECT_EQ(joints.jointRate(1), 4);  // kept

    std::ostringstream out;
    out << joints;
    EXPECT_EQ(out.str(), "hj2 10\tlaj3 -5\t");
    std::ostringstream fixed;
    fixed.setf(std::ios::fixed);
    fixed.precision(2);
    fixed << joints;
    EXPECT_EQ(fixed.str(), "hj2 10.00\tlaj3 -5.00\t");

    // The model has no name for id 40.
    JointPerception odd;
    odd.mJoints[40].mAngle = 1;
    std::ostringstream oddOut;
    oddOut << odd;
    EXPECT_EQ(oddOut.str(), "UnknowSensor 1\t");
}

TEST_F(NaoJointTest, PoseTextWithFaultsSaysSo) {
    struct Case {
        const char* text;
        JointPerception::AngleMap angles;
        bool failed;
        const char* errors;
    };
    // An unknown joint is reported and skipped together with its number, and reading goes on: foo
    // 4 is lost, hj2 still gets 5. A token after the name that is no finite number stops the
    // reading, sets the fail state and stores nothing for its joint, so the hj2 5 behind it is
    // lost as well.
    const Case cases[] = {
        {"", {}, false, ""},
        {"hj1 3 hj2", {{0, 3.0f}, {1, 0.0f}}, false, ""},  // the last number missing: 0
        {"hj1 3 foo 4 hj2 5",
         {{0, 3.0f}, {1, 5.0f}},
         false,
         "[Joint Error] the pose names the unknown joint foo\n"},
        {"hj1 x hj2 5", {}, true, "[Joint Error] the pose has no number after hj1\n"},
        {"hj1 1e999 hj2 5", {}, true, "[Joint Error] the pose has no number after hj1\n"},
        {"hj1 nan", {}, true, "[Joint Error] the pose has no number after hj1\n"},
    };
    for (const Case& c : cases) {
        JointPerception joints;
        std::istringstream in(c.text);
        testing::internal::CaptureStderr();
        in >> joints;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.errors) << c.text;
        EXPECT_EQ(in.fail(), c.failed) << c.text;
        EXPECT_EQ(joints.jointAngles(), c.angles) << c.text;
    }
}

TEST_F(NaoJointTest, ZeroSetsEveryJointOfTheModel) {
    JointPerception joints = withAngles({{3, 40}});
    joints.mJoints[3].mRate = 5;
    joints.zero();
    // The Nao has 22 joints, and zero creates the ones the map lacked. It resets angles alone, so
    // the rate 5 survives.
    EXPECT_EQ(joints.mJoints.size(), 22u);
    EXPECT_EQ(joints.jointAng(3), 0);
    EXPECT_EQ(joints.jointRate(3), 5);
}

TEST(JointTest, ReadingsFromValueLists) {
    const ParsedList ax("(x (ax 12.5) (rt 3) (empty))");
    const sexp_t* angle = ax.afterHead();
    const sexp_t* rate = parser::nextOf(angle);
    const sexp_t* empty = parser::nextOf(rate);
    const Joint one(angle);
    EXPECT_EQ(one.mAngle, 12.5f);
    EXPECT_EQ(one.mRate, 0);
    const Joint two(angle, rate);
    EXPECT_EQ(two.mRate, 3);
    // Without an angle the rate list is not used, so the rate stays 0 and does not become 3.
    const Joint none(empty, rate);
    EXPECT_EQ(none.mAngle, 0);
    EXPECT_EQ(none.mRate, 0);

    Joint joint = two;
    EXPECT_FALSE(joint.update(empty));
    // The word of the list is not checked: the rate list is read as the angle, giving 3.
    EXPECT_TRUE(joint.update(rate));  // a one-list update keeps the rate
    EXPECT_EQ(joint.mAngle, 3);
    EXPECT_EQ(joint.mRate, 3);
    // An empty rate list does not fail an update whose angle can be read; the old rate stays.
    EXPECT_TRUE(joint.update(angle, empty));
    EXPECT_EQ(joint.mAngle, 12.5f);
    EXPECT_EQ(joint.mRate, 3);

    joint.mAngle = 170;
    // 170 + 20 = 190 lies past half a turn and wraps to 190 - 360 = -170.
    joint += 20;
    EXPECT_FLOAT_EQ(joint.mAngle, -170);
    joint += 1e30f;  // constant time, still an angle
    EXPECT_LE(std::fabs(joint.mAngle), 180);
    std::ostringstream out;
    out << Joint(angle);
    EXPECT_EQ(out.str(), "[ax 12.5]");
}
