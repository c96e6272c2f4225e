/*
 * Recorded server messages are parsed by Perception, and the result is compared with what regular
 * expressions find in the same text, so the expected values come from a second, independent
 * reading. The regular expressions yield names, which the current robot turns into the sensor ids
 * that Perception uses as keys. Uniform number and side are static in GameState: they outlast the
 * single Perception, which makes the order of the messages and files matter.
 */
#include <cmath>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/perception/Perception.h"
#include "robot/humanoid/Nao.h"
#include "support/CurrentRobot.h"
#include "support/ServerSamples.h"

using perception::GameState;
using perception::Perception;
using Vector3f = math::TVector<float, 3>;

namespace {

using NaoSampleTest = testsupport::CurrentRobotTest<robot::humanoid::Nao>;

Vector3f vectorOf(const std::smatch& m, int first) {
    return Vector3f(std::stof(m[first]), std::stof(m[first + 1]), std::stof(m[first + 2]));
}

/** Every match of pattern in text, by its first group. */
std::map<std::string, std::smatch> matchesByName(const std::string& text, const std::regex& pattern) {
    // The stored matches hold iterators into text, not copies, so text must outlive the returned
    // map. When a name occurs twice the later match replaces the earlier one.
    std::map<std::string, std::smatch> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator();
         ++it)
        found[(*it)[1]] = *it;
    return found;
}

/** Checks that the perception of one recorded message holds what its text says. */
void expectAsTheTextSays(const std::string& line, const Perception& p, const std::string& where) {
    // The names can be looked up only on a humanoid; with another current robot this cast of a
    // reference throws std::bad_cast.
    const auto& nao = dynamic_cast<const robot::humanoid::Humanoid&>(*robot::Robot::mTheRobot);
    std::smatch m;

    ASSERT_TRUE(std::regex_search(line, m, std::regex(R"(\(time \(now (\S+)\)\))"))) << where;
    // Exact comparison of floats works here because both sides come from the same decimal digits,
    // with no arithmetic in between.
    EXPECT_EQ(p.mTime.mNow, std::stof(m[1])) << where;
    // The middle of the pattern skips flat lists before the time, so a GS list matches with or
    // without entries such as (unum 1) (team left).
    ASSERT_TRUE(
        std::regex_search(line, m, std::regex(R"(\(GS [^()]*(?:\([^()]*\) *)*\(t (\S+)\) \(pm (\w+)\)\))")))
        << where;
    EXPECT_EQ(p.mGameState.mGameTime, std::stof(m[1])) << where;
    EXPECT_EQ(serversetting::getPlayModeName(p.mGameState.mPlayMode), m[2].str()) << where;

    ASSERT_TRUE(std::regex_search(line, m, std::regex(R"(\(GYR \(n torso\) \(rt (\S+) (\S+) (\S+)\)\))")))
        << where;
    ASSERT_EQ(p.mGyroRate.mRates.size(), 1u) << where;
    EXPECT_EQ(p.mGyroRate.mRates.at(0), vectorOf(m, 1)) << where;
    ASSERT_TRUE(std::regex_search(line, m, std::regex(R"(\(ACC \(n torso\) \(a (\S+) (\S+) (\S+)\)\))")))
        << where;
    ASSERT_EQ(p.mAccelerometer.mAccs.size(), 1u) << where;
    EXPECT_EQ(p.mAccelerometer.mAccs.at(0), vectorOf(m, 1)) << where;

    // Every joint by its name.
    const auto joints = matchesByName(line, std::regex(R"(\(HJ \(n (\w+)\) \(ax (\S+)\)\))"));
    // The map has one entry per name, so this asks for 22 different joints. With the same count in
    // the perception, the loop below leaves no joint of the perception unchecked.
    ASSERT_EQ(joints.size(), 22u) << where;
    ASSERT_EQ(p.mJointPerception.mJoints.size(), 22u) << where;
    for (const auto& [name, match] : joints) {
        const int id = nao.getJointSensorId(name);
        ASSERT_GE(id, 0) << name;
        EXPECT_EQ(p.mJointPerception.jointAng(static_cast<unsigned int>(id)), std::stof(match[2]))
            << name << ' ' << where;
        // The pattern accepts only HJ lists without an rt entry, and no update() has run yet, so
        // the rate is still 0.
        EXPECT_EQ(p.mJointPerception.jointRate(static_cast<unsigned int>(id)), 0) << name << ' ' << where;
    }

    // The feet that touch the ground, and only those.
    const auto forces = matchesByName(
        line, std::regex(R"(\(FRP \(n (\w+)\) \(c (\S+) (\S+) (\S+)\) \(f (\S+) (\S+) (\S+)\)\))"));
    EXPECT_EQ(p.mForceResistance.mFeedBacks.size(), forces.size()) << where;
    for (const auto& [name, match] : forces) {
        const int id = nao.getForceResistanceId(name);
        ASSERT_GE(id, 0) << name;
        const auto& feedBack = p.mForceResistance.mFeedBacks.at(static_cast<unsigned int>(id));
        EXPECT_EQ(feedBack.mPoint, vectorOf(match, 2)) << name << ' ' << where;
        EXPECT_EQ(feedBack.mForce, vectorOf(match, 5)) << name << ' ' << where;
    }

    EXPECT_EQ(static_cast<bool>(p.mVision), line.find("(See ") != std::string::npos) << where;
    EXPECT_FALSE(p.mTouch) << where;
    EXPECT_TRUE(p.mHears.empty()) << where;
}

}  // namespace

TEST_F(NaoSampleTest, EveryRecordedMessageParsesWithoutErrorAsItsTextSays) {
    perception::Vision::setOurTeamName("QOR");
    // The startup file has to come first, since the checks after the inner loop read the number
    // and side it leaves behind, for the second file too.
    for (const char* file : {"left-startup.txt", "left-beam.txt"}) {
        const std::string path = testsupport::samplePath(file);
        SKIP_WITHOUT_SAMPLES(path);
        const std::vector<std::string> lines = testsupport::readLines(path);
        ASSERT_EQ(lines.size(), 150u) << path;
        int visions = 0;
        int feet = 0;
        for (std::size_t n = 0; n < lines.size(); ++n) {
            const std::string where = std::string(file) + ":" + std::to_string(n + 1);
            testing::internal::CaptureStderr();
            const Perception p(lines[n]);
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << where;
            // A failed ASSERT inside the helper ends only that call, so the loop goes on and where
            // names each message that differs.
            expectAsTheTextSays(lines[n], p, where);
            visions += p.mVision ? 1 : 0;
            feet += static_cast<int>(p.mForceResistance.mFeedBacks.size());
        }
        // The helper also accepts a message with no See and no FRP list. These totals make sure
        // that its vision and foot checks had something to compare: 50 of the 150 messages carry a
        // vision.
        EXPECT_EQ(visions, 50) << file;
        EXPECT_GT(feet, 250) << file;
        // The number and side came once, in the startup's third message, and stay.
        EXPECT_EQ(GameState::getUnum(), 1u) << file;
        EXPECT_EQ(GameState::getTeamIndex(), serversetting::TI_LEFT) << file;
    }
}

TEST_F(NaoSampleTest, UniformNumberAndSideArriveWithTheThirdStartupMessage) {
    const std::string path = testsupport::samplePath("left-startup.txt");
    SKIP_WITHOUT_SAMPLES(path);
    const std::vector<std::string> lines = testsupport::readLines(path);
    ASSERT_GE(lines.size(), 3u);
    Perception first(lines[0]);
    Perception second(lines[1]);
    // These static values must be read before the third message is parsed, and they must be unset
    // when the test starts.
    EXPECT_EQ(GameState::getUnum(), 0u);
    EXPECT_EQ(GameState::getTeamIndex(), serversetting::TI_NONE);
    Perception third(lines[2]);
    EXPECT_EQ(GameState::getUnum(), 1u);
    EXPECT_EQ(GameState::getTeamIndex(), serversetting::TI_LEFT);
    // Rates between recorded messages 0.02 s apart.
    EXPECT_TRUE(second.update(first));
    EXPECT_TRUE(third.update(second));
    // update() takes the earlier perception as its argument and refuses a later one, so the rates
    // of first stay as they were.
    EXPECT_FALSE(first.update(third));
    for (const auto& [id, joint] : third.mJointPerception.mJoints)
        EXPECT_TRUE(std::isfinite(joint.mRate)) << id;
}
