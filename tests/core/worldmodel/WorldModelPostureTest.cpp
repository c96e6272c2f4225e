/*
 * Drives one shared world model into chosen postures and compares its posture tests with tables of
 * expected answers. The first table goes through update for the torso gyro and accelerometer, then
 * overwrites the body angles, and reads all twelve answers as one string. The second sets only the
 * angles and asks the four tests that take a threshold. The cases sit on and just beside the
 * limits, so a changed limit or comparison shows up as a differing row.
 */
#include <string>

#include <gtest/gtest.h>

#include "WorldModelPerceptions.h"
#include "core/worldmodel/WorldModel.h"

using core::WorldModel;
using math::Vector3f;

namespace {

/** The posture tests, each with a letter in the order of the table below. */
std::string verdicts(const WorldModel& wm) {
    // The order here is the column order of the expected strings below; moving one call means
    // rewriting every row of the table.
    const bool tests[] = {wm.isStable(),     wm.isDiving(),      wm.isDived(),       wm.isLying(),
                          wm.isLied(),       wm.isLeftFall(),    wm.isRightFall(),   wm.isFall(),
                          wm.isLeftRolled(), wm.isRightRolled(), wm.isLeftRolling(), wm.isRightRolling()};
    std::string out;
    // A body that is stable and falling to the left gives "1....1......": columns one and six
    // hold, the other ten do not.
    for (bool t : tests)
        out += t ? '1' : '.';
    return out;
}

}  // namespace

TEST(WorldModelPostureTest, TestsOnTheBodyAnglesAndTheTorsoSensors) {
    struct Case {
        const char* what;
        Vector3f angles;  // mBodyAngles: [0] forward negative, [1] left negative
        Vector3f gyro;
        Vector3f acc;
        // stable, diving, dived, lying, lied, left fall, right fall, fall, left rolled,
        // right rolled, left rolling, right rolling
        const char* expected;
    };
    const Vector3f g(0.0f, 0.0f, 9.81f);
    const Case cases[] = {
        {"upright and still", {0, 0, 0}, {0, 0, 0}, g, "1..........."},
        {"leaning forward at exactly 20: nothing", {-20, 0, 0}, {-30, 0, 0}, g, "............"},
        {"falling forward", {-40, 0, 0}, {-6, 0, 0}, g, ".1.........."},
        {"past the horizontal, turning back", {-95, 0, 0}, {6, 0, 0}, g, ".11........."},
        {"on the front by the accelerometer", {-60, 0, 0}, {0, 0, 0}, {0, -9, 0}, "..1........."},
        {"on the front by the angle", {-75, 0, 0}, {0, 0, 0}, g, "..1........."},
        {"falling backwards", {40, 0, 0}, {3, 0, 0}, g, "...1........"},
        {"past the horizontal backwards, turning back", {95, 0, 0}, {-3, 0, 0}, g, "...11......."},
        {"on the back by the accelerometer", {50, 0, 0}, {0, 0, 0}, {0, 9, 0}, "....1......."},
        {"falling to the left", {0, -10, 0}, {0, 0, 0}, {8.5f, 0, 0}, "1....1......"},
        {"falling to the right", {0, 10, 0}, {0, 0, 0}, {-8.5f, 0, 0}, "1.....1....."},
        {"accelerometer at exactly 8 sideways: neither", {0, 0, 0}, {0, 0, 0}, {8, 0, 0}, "1..........."},
        {"rolled onto the left side", {10, -75, 0}, {1, 0, 0}, g, ".......11..."},
        {"rolling onto the left side", {10, -75, 0}, {6, 0, 0}, g, ".......1..1."},
        {"rolled onto the right side", {-10, 75, 0}, {0, 0, 1}, g, ".......1.1.."},
        {"rolling to the right", {0, 30, 0}, {0, 3, 0}, g, "...........1"},
    };
    WorldModel& wm = wmtest::quietWorldModel();
    float t = 0;
    for (const Case& c : cases) {
        // The time moves on by 0.02 s for each row (0.02, 0.04, ...), because update refuses a
        // perception that repeats the time before it.
        const wmtest::PerceptionPtr p = wmtest::atRest(t += 0.02f);
        p->mGyroRate.mRates[0] = c.gyro;
        p->mAccelerometer.mAccs[0] = c.acc;
        ASSERT_TRUE(wm.update(p));
        // Has to follow update, which works out mBodyAngles from the perception and would replace
        // the row's angles.
        wm.mBodyAngles = c.angles;
        EXPECT_EQ(verdicts(wm), c.expected) << c.what;
    }
}

TEST(WorldModelPostureTest, ThresholdFormsCompareTheAnglesStrictly) {
    WorldModel& wm = wmtest::quietWorldModel();
    struct Case {
        Vector3f angles;
        // The limit in degrees, given as a positive number for both directions: with 30, dived
        // needs an angle below -30 and lied one above 30.
        float x;
        bool dived, lied, leftFall, rightFall;
    };
    const Case cases[] = {
        {{-31, 0, 0}, 30, true, false, false, false},  {{-30, 0, 0}, 30, false, false, false, false},
        {{31, 0, 0}, 30, false, true, false, false},   {{30, 0, 0}, 30, false, false, false, false},
        {{0, -31, 0}, 30, false, false, true, false},  {{0, 31, 0}, 30, false, false, false, true},
        {{0, -30, 0}, 30, false, false, false, false},
    };
    for (const Case& c : cases) {
        // No update runs between the rows, so the angles are all that changes from one row to the
        // next.
        wm.mBodyAngles = c.angles;
        const std::string what = std::to_string(c.angles[0]) + ", " + std::to_string(c.angles[1]);
        EXPECT_EQ(wm.isDived(c.x), c.dived) << what;
        EXPECT_EQ(wm.isLied(c.x), c.lied) << what;
        EXPECT_EQ(wm.isLeftFall(c.x), c.leftFall) << what;
        EXPECT_EQ(wm.isRightFall(c.x), c.rightFall) << what;
    }
}
