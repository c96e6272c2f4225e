/*
 * Feeds sensor lists given as text to the gyro, accelerometer, foot force and touch perceptors and
 * compares the returned flag, the exact text on standard error and the stored readings. Each list
 * is parsed, handed to update from the element after its head, and what update writes is captured.
 * The fixture tests run with the Nao as current robot, because names become ids through the robot
 * model. The last test runs without that fixture and expects well-formed lists to fail on their
 * names.
 */
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ParsedList.h"
#include "core/perception/Accelerometer.h"
#include "core/perception/ForceResistance.h"
#include "core/perception/GyroRate.h"
#include "core/perception/Touch.h"
#include "robot/humanoid/Nao.h"
#include "support/CurrentRobot.h"

using perception::Accelerometer;
using perception::ForceResistance;
using perception::GyroRate;
using perception::Touch;
using Vector3f = math::TVector<float, 3>;

namespace {

using NaoSensorTest = testsupport::CurrentRobotTest<robot::humanoid::Nao>;

/** Runs one perceptor's update on a list; its result and what it wrote on standard error. */
template <class P>
std::pair<bool, std::string> read(P& perceptor, const std::string& list) {
    const ParsedList parsed(list);
    EXPECT_TRUE(parsed.parsed()) << list;
    // Capturing begins after the parse, so nothing from the parser gets into the compared text.
    // gtest allows one capture of standard error at a time; GetCapturedStderr below ends this one.
    testing::internal::CaptureStderr();
    const bool ok = perceptor.update(parsed.afterHead());
    return {ok, testing::internal::GetCapturedStderr()};
}

const std::string kNoValues = "no values";

/** The values text with its list word, "%" in the table, filled in. */
std::string withWord(std::string values, const std::string& word) {
    // A text without a "%", such as "(X 1 2 3)" or the empty one, comes back unchanged; that is
    // how the table gives a wrong list word or leaves the value list out.
    const std::size_t at = values.find('%');
    if (at != std::string::npos)
        values.replace(at, 1, word);
    return values;
}

// Needs a humanoid as current robot, since the result of the cast is used at once; call it from
// tests on the Nao fixture.
unsigned int forceId(const char* name) {
    const auto* nao = dynamic_cast<const robot::humanoid::Humanoid*>(robot::Robot::mTheRobot);
    return static_cast<unsigned int>(nao->getForceResistanceId(name));
}

}  // namespace

TEST_F(NaoSensorTest, GyroAndAccelerometerListsReadThreeWholeNumbers) {
    struct Case {
        const char* values;  // the lists after the name
        const char* name;
        bool ok;
        Vector3f stored;
        std::string error;  // kNoValues, or what follows "unknown GYR" or "unknown ACC"
    };
    // Each row is tried on both sensors: "(% 1 2)" becomes "(GYR (n torso) (rt 1 2))" and "(ACC (n
    // torso) (a 1 2))". A value counts when its whole token is a finite float, so 3abc fails
    // despite its leading digit and 1e39 fails because the largest float is about 3.4e38.
    const Case cases[] = {
        {"(% 0.01 -0.00 29.42)", "torso", true, Vector3f(0.01f, -0.0f, 29.42f), ""},
        {"(% 1 2 3 4)", "torso", true, Vector3f(1, 2, 3), ""},  // more values than needed
        {"(% 1 2)", "torso", false, {}, kNoValues},
        {"(% 1 2 x)", "torso", false, {}, kNoValues},
        {"(% 1 2 3abc)", "torso", false, {}, kNoValues},
        {"(% 1 nan 3)", "torso", false, {}, kNoValues},
        {"(% 1 inf 3)", "torso", false, {}, kNoValues},
        {"(% 1 1e39 3)", "torso", false, {}, kNoValues},
        {"(% 1 (2) 3)", "torso", false, {}, kNoValues},
        {"(X 1 2 3)", "torso", false, {}, kNoValues},
        {"", "torso", false, {}, kNoValues},
        {"(% 1 2 3)", "head", false, {}, " name: head\n"},
    };
    for (const Case& c : cases) {
        GyroRate gyro;
        Accelerometer acc;
        const std::string gyroValues = withWord(c.values, "rt");
        const std::string accValues = withWord(c.values, "a");
        const auto [gyroOk, gyroErrors] =
            read(gyro, std::string("(GYR (n ") + c.name + ") " + gyroValues + ")");
        const auto [accOk, accErrors] = read(acc, std::string("(ACC (n ") + c.name + ") " + accValues + ")");
        EXPECT_EQ(gyroOk, c.ok) << gyroValues;
        EXPECT_EQ(accOk, c.ok) << accValues;
        std::string gyroError = c.error, accError = c.error;
        // The marker stands for a whole message, different for each sensor. Other text is just a
        // tail: " name: head" becomes "unknown GYR name: head". An empty text stays empty, so a
        // good list must write nothing.
        if (c.error == kNoValues) {
            gyroError = "can not get GYR rt value\n";
            accError = "can not get ACC a value\n";
        } else if (!gyroError.empty()) {
            gyroError = "unknown GYR" + gyroError;
            accError = "unknown ACC" + accError;
        }
        EXPECT_EQ(gyroErrors, gyroError) << gyroValues;
        EXPECT_EQ(accErrors, accError) << accValues;
        if (c.ok) {
            ASSERT_EQ(gyro.mRates.count(0), 1u);
            EXPECT_EQ(gyro.mRates.at(0), c.stored);
            ASSERT_EQ(acc.mAccs.count(0), 1u);
            EXPECT_EQ(acc.mAccs.at(0), c.stored);
        } else {
            EXPECT_TRUE(gyro.mRates.empty()) << gyroValues;
            EXPECT_TRUE(acc.mAccs.empty()) << accValues;
        }
    }
    for (const char* list : {"(GYR (name torso) (rt 1 2 3))", "(GYR)", "(GYR torso (rt 1 2 3))"}) {
        GyroRate gyro;
        EXPECT_EQ(read(gyro, list), std::make_pair(false, std::string("can not get the GYR name!\n")))
            << list;
    }
    Accelerometer acc;
    EXPECT_EQ(read(acc, "(ACC (x torso) (a 1 2 3))"),
              std::make_pair(false, std::string("can not get the ACC name!\n")));
}

TEST_F(NaoSensorTest, FootForceNeedsBothCompleteLists) {
    struct Case {
        const char* list;
        bool ok;
        const char* errors;
    };
    // One message covers both value lists, so a short, overflowing or absent f list is also
    // reported under c. Order counts: with f before c, two complete lists still fail. The torso is
    // a known name for the gyro but has no force sensor.
    const Case cases[] = {
        {"(FRP (n lf) (c 0.01 -0.02 -0.01) (f -0.5 0.25 106.87))", true, ""},
        {"(FRP (n lf) (c 0 0 0))", false, "can not get the FRP c! \n"},
        {"(FRP (n lf) (c 0 0 0) (f 1 2))", false, "can not get the FRP c! \n"},
        {"(FRP (n lf) (f 1 2 3) (c 0 0 0))", false, "can not get the FRP c! \n"},
        {"(FRP (n lf) (c 0 0 nan) (f 1 2 3))", false, "can not get the FRP c! \n"},
        {"(FRP (n lf) (c 0 0 0) (f 1 2 1e999))", false, "can not get the FRP c! \n"},
        {"(FRP (n lf))", false, "can not get the FRP c! \n"},
        {"(FRP (n torso) (c 0 0 0) (f 1 2 3))", false, "unknown FRP name: torso\n"},
        {"(FRP (c 0 0 0) (f 1 2 3))", false, "can not get the FRP name!\n"},
    };
    for (const Case& c : cases) {
        ForceResistance force;
        const auto [ok, errors] = read(force, c.list);
        EXPECT_EQ(ok, c.ok) << c.list;
        EXPECT_EQ(errors, c.errors) << c.list;
        EXPECT_EQ(force.mFeedBacks.size(), c.ok ? 1u : 0u) << c.list;
    }
    ForceResistance force;
    ASSERT_TRUE(read(force, cases[0].list).first);
    ASSERT_TRUE(read(force, "(FRP (n rf) (c 1 2 3) (f 4 5 6))").first);
    const ForceResistance::FeedBack& left = force.mFeedBacks.at(forceId("lf"));
    EXPECT_EQ(left.mPoint, Vector3f(0.01f, -0.02f, -0.01f));
    EXPECT_EQ(left.mForce, Vector3f(-0.5f, 0.25f, 106.87f));
    EXPECT_EQ(force.mFeedBacks.at(forceId("rf")).mForce, Vector3f(4, 5, 6));
    // A failing list for a foot keeps the foot's earlier reading.
    EXPECT_FALSE(read(force, "(FRP (n rf) (c 1 2 3))").first);
    EXPECT_EQ(force.mFeedBacks.at(forceId("rf")).mForce, Vector3f(4, 5, 6));

    std::ostringstream out;
    out << force;
    // The feet are printed in the order of their ids. The test does not fix which foot has the
    // lower id, so it picks the text that goes with the model's ids.
    EXPECT_EQ(out.str(),
              forceId("lf") < forceId("rf")
                  ? "(FRP (n lf (c 0.01 -0.02 -0.01)(f -0.5 0.25 106.87))(n rf (c 1 2 3)(f 4 5 6)))"
                  : "(FRP (n rf (c 1 2 3)(f 4 5 6))(n lf (c 0.01 -0.02 -0.01)(f -0.5 0.25 106.87)))");
}

TEST_F(NaoSensorTest, TouchListsNameNoSensorOfTheModels) {
    // No model registers touch sensors: every list names an unknown one.
    struct Case {
        const char* list;
        const char* errors;
    };
    const Case cases[] = {
        {"(TCH (n lf) (val 1))", "unknown TCH name: lf\n"},
        {"(TCH (n lf))", "unknown TCH name: lf\n"},
        {"(TCH (val 1))", "can not get the TCH name! \n"},
        {"(TCH)", "can not get the TCH name! \n"},
    };
    for (const Case& c : cases) {
        Touch touch;
        EXPECT_EQ(read(touch, c.list), std::make_pair(false, std::string(c.errors))) << c.list;
        EXPECT_TRUE(touch.mValues.empty());
    }
}

TEST_F(NaoSensorTest, TextForms) {
    GyroRate gyro;
    Accelerometer acc;
    ASSERT_TRUE(read(gyro, "(GYR (n torso) (rt 1.5 -2 0))").first);
    ASSERT_TRUE(read(acc, "(ACC (n torso) (a 0 0 9.81))").first);
    Touch touch;
    // Put in by hand because no list can store a touch value here. Id 0 has no touch name in the
    // model and prints as UnknowSensor.
    touch.mValues[0] = 1;
    std::ostringstream out;
    out << gyro << '|' << acc << '|' << touch << '|' << Touch();
    EXPECT_EQ(
        out.str(),
        "(GYR (name torso)(1.5 -2 0))|(ACC (name torso)(0 0 9.81))|(TCH (name UnknowSensor)(val 1))|(TCH )");
}

TEST(BodySensorTest, WithoutRobotModelEveryNameIsUnknown) {
    GyroRate gyro;
    // A plain TEST sets up no robot, so this relies on none being left over from a fixture test
    // that ran earlier in the process.
    EXPECT_EQ(read(gyro, "(GYR (n torso) (rt 1 2 3))"),
              std::make_pair(false, std::string("unknown GYR name: torso\n")));
    ForceResistance force;
    EXPECT_EQ(read(force, "(FRP (n lf) (c 0 0 0) (f 1 2 3))"),
              std::make_pair(false, std::string("unknown FRP name: lf\n")));
}
