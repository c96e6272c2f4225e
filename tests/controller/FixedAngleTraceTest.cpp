// The keyframe player on small files written into a temporary data/ folder, with time moved forward by
// pushing perceptions: loading, chains, holds, restarts, mirroring, pose tests, and the cases that must
// neither hang nor play silently.

#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "controller/FixedAngleTrace.h"
#include "core/action/JointAction.h"
#include "robot/humanoid/Nao.h"
#include "support/CurrentRobot.h"
#include "support/MotionClock.h"
#include "support/TempFiles.h"

namespace {

using controller::FixedAngleTrace;

/** Nao joint ids: left hip roll (mirrored to the right one, 11, negated) and left hip pitch. */
constexpr unsigned int kHipRoll = 17;
constexpr unsigned int kRightHipRoll = 11;
constexpr unsigned int kHip = 18;

// Each record is a name line, then pairs of joint name and angle in degrees, closed by an empty
// line. pa and pb move only the left hip pitch, to 30 and 60, so the speed asked of kHip tells
// which of the two poses is being aimed at.
const char* const kPoses =
    "pa\nllj3 30\n\n"
    "pb\nllj3 60\n\n"
    "pside\nllj2 10 llj3 20\n\n";

// The player takes its data/ folder from the working directory, so the fixture moves the whole
// process into a temporary folder for each test and back afterwards. Tests build a player with
// player(), step time with mClock and read the speeds of the returned action; the joints do not
// follow those speeds, they stay where setJoints put them.
class FixedAngleTraceTest : public testsupport::CurrentRobotTest<robot::humanoid::Nao> {
protected:
    void SetUp() override {
        CurrentRobotTest::SetUp();
        // When the base class skips the test, mOldDir stays empty, and that is how TearDown knows
        // there is no folder to return to.
        if (IsSkipped())
            return;
        mOldDir = std::filesystem::current_path();
        std::filesystem::create_directories(mFiles.path("data"));
        std::filesystem::current_path(mFiles.path(""));
        // Times in the tests are absolute from here: a record of 0.3 s that starts now is up at
        // 10.3.
        mClock.at(10.0f);
        // Must follow the clock step, because it writes into the newest perception and needs one
        // to be there.
        setJoints(0);
    }
    void TearDown() override {
        if (!mOldDir.empty())
            std::filesystem::current_path(mOldDir);
        CurrentRobotTest::TearDown();
    }

    /** Writes both data files and builds a player on them; what it reports is kept in mLoadErrors. */
    std::unique_ptr<FixedAngleTrace> player(const std::string& tasks, const std::string& poses = kPoses) {
        mFiles.write("data/nao.txt", tasks);
        mFiles.write("data/nao_pose.txt", poses);
        // The capture spans the construction alone. GoogleTest allows one stderr capture at a
        // time, so a test starts its own only after player() has returned.
        testing::internal::CaptureStderr();
        auto p = std::make_unique<FixedAngleTrace>();
        mLoadErrors = testing::internal::GetCapturedStderr();
        return p;
    }

    /** Every joint the tests use at angle, in the newest and the predicted perception. */
    void setJoints(float angle) {
        // Stepping the clock pushes another perception, so a test that needs given angles in the
        // newest one sets them after the step, not before.
        for (const unsigned int id : {kHipRoll, kRightHipRoll, kHip}) {
            mClock.worldModel().mPredictedPerception.mJointPerception.mJoints[id].mAngle = angle;
            mClock.worldModel().mPerceptions.back()->mJointPerception.mJoints[id].mAngle = angle;
        }
    }

    /** The speed of id in degrees per second. */
    static float speed(const FixedAngleTrace::ActionPtr& action, unsigned int id) {
        // The cast to a reference throws when the action is of another type, which fails the test
        // at once.
        const auto& speeds = dynamic_cast<const action::JointAction&>(*action).mJointSpeeds;
        const auto it = speeds.find(id);
        // Speeds are stored in radians per second. A joint the action does not name gives NAN,
        // which fails both EXPECT_NEAR and EXPECT_FLOAT_EQ, so a missing joint can't pass for one
        // at rest.
        return it == speeds.end() ? NAN : static_cast<float>(it->second * 180.0 / M_PI);
    }

    TempFiles mFiles;
    std::filesystem::path mOldDir;
    testsupport::MotionClock mClock;
    std::string mLoadErrors;
};

// ---- loading ----

TEST_F(FixedAngleTraceTest, LoadingSkipsCommentsAndMergesRepeatedRecords) {
    // The data fields are pose name, duration, interruptible flag, reserved number, next record
    // and mirror flag. A appears twice, the second time with a pose name only; B spreads its six
    // fields over three lines.
    auto p = player(
        "# a comment before the first record\n"
        "A\n# a comment inside the record\npa 1.0 0 7 null 0\n\n"
        "B\npb 0.5\n1 0\nnull 1\n\n"
        "A\npb\n\n"
        "squat\npa 0.5 1 0 null 0\n\n",
        "pa\nllj3 30 llj2 5\n\npa\n# angles of a later record replace joint by joint\nllj3 45\n\n");
    EXPECT_EQ(mLoadErrors, "");
    const FixedAngleTrace::Task& a = p->mTasks.at("A");
    // The later A replaced only the pose name: the fields it does not name keep their values.
    EXPECT_EQ(a.mPoseName, "pb");
    EXPECT_FLOAT_EQ(a.mPoseDuration, 1.0f);
    EXPECT_EQ(a.mReserved, 7);
    // A record's data may span several lines.
    const FixedAngleTrace::Task& b = p->mTasks.at("B");
    EXPECT_TRUE(b.mInterruptible);
    EXPECT_TRUE(b.mMirror);
    // The second pa record changes llj3 from 30 to 45 and leaves llj2 at the 5 of the first.
    EXPECT_FLOAT_EQ(p->mPoses.at("pa").jointAng(kHip), 45);
    EXPECT_FLOAT_EQ(p->mPoses.at("pa").jointAng(kHipRoll), 5);
}

TEST_F(FixedAngleTraceTest, ANameLineAtTheVeryEndWithoutALineEndBreaksTheData) {
    struct Case {
        const char* text;
        bool loaded;
        const char* report;
    } cases[] = {
        {"A\npa 1 0 0 null 0\n\nB", false, "FixedAngleTrace data breaks: B\n"},
        {"A\npa 1 0 0 null 0\n\nB\n", true, ""},
    };
    // Both texts differ only in the last line end. Without it the load returns false and reports
    // B, yet A, read before, stays in the map; with it B is a valid name without data.
    for (const Case& c : cases) {
        const std::string path = mFiles.write("tasks.txt", c.text);
        FixedAngleTrace::TaskMap tasks;
        testing::internal::CaptureStderr();
        EXPECT_EQ(FixedAngleTrace::loadConfigFile(path, tasks), c.loaded);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.report);
        EXPECT_EQ(tasks.count("A"), 1u);
        if (c.loaded) {
            // A name with no data gets a default record: it leads nowhere.
            EXPECT_EQ(tasks.at("B").mNextTask, "");
            EXPECT_FLOAT_EQ(tasks.at("B").mPoseDuration, 0);
        }
    }
}

// Only a truly empty line separates records. Two blanks are taken as a name and kept untrimmed as
// the key.
TEST_F(FixedAngleTraceTest, ALineOfBlanksIsAName) {
    const std::string path = mFiles.write("tasks.txt", "  \npa 1 0 0 null 0\n\n");
    FixedAngleTrace::TaskMap tasks;
    EXPECT_TRUE(FixedAngleTrace::loadConfigFile(path, tasks));
    EXPECT_EQ(tasks.count("  "), 1u);
}

TEST_F(FixedAngleTraceTest, AFileThatCannotBeReadEndsTheLoading) {
    FixedAngleTrace::TaskMap tasks;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(FixedAngleTrace::loadConfigFile(mFiles.path("missing.txt"), tasks));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("FixedAngleTrace can not open file: "), std::string::npos);
    // A folder opens but never reads: the loader must stop rather than wait for an end of file.
    testing::internal::CaptureStderr();
    // Neither the result nor the report matters for a folder; the test asks that the call returns
    // and that the map is still empty.
    FixedAngleTrace::loadConfigFile(mFiles.path("data"), tasks);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(tasks.empty());
}

TEST_F(FixedAngleTraceTest, RecordTextReadsSixFieldsAndKeepsThoseAfterAFailure) {
    struct Case {
        const char* text;
        const char* written;
    } cases[] = {
        {"pose 0.25 1 3 next 1", "pose 0.25 1 3 next 1"},
        {"pose 0.5 x 3 next 1", "pose 0.5 0 9 old 0"},
        {"pose 1.5 2 3 next 1", "pose 1.5 0 9 old 0"},
        {"pose", "pose 2 0 9 old 0"},
    };
    for (const Case& c : cases) {
        FixedAngleTrace::Task task;
        // These values differ from those in the texts, so a field that was never reached shows up
        // in the output. In the second case x stops the reading at the interruptible flag: 0.5 is
        // taken, while 9 and old survive although 3 and next follow. In the third, 2 is no valid
        // flag and stops it at the same place.
        task.mPoseDuration = 2;
        task.mReserved = 9;
        task.mNextTask = "old";
        std::istringstream in(c.text);
        in >> task;
        std::ostringstream out;
        out << task;
        EXPECT_EQ(out.str(), c.written) << c.text;
    }
}

// ---- construction ----

TEST_F(FixedAngleTraceTest, ConstructionMakesSquatTheRestingRecordOrNoneWhenItIsMissing) {
    auto withSquat = player("squat\npa 0.5 1 0 null 0\n\n");
    EXPECT_EQ(withSquat->getCurrentTask(), &withSquat->mTasks.at("squat"));
    EXPECT_EQ(withSquat->mCurrentTaskName, "");
    withSquat.reset();

    auto without = player("A\npa 1 0 0 null 0\n\n");
    EXPECT_EQ(without->getCurrentTask(), nullptr);
    // Looking for squat must not insert an empty record under that name.
    EXPECT_EQ(without->mTasks.count("squat"), 0u);
    // Nothing plays; a cycle holds still and ends the (empty) chain.
    const auto action = without->continueTask();
    ASSERT_TRUE(action);
    // The name null marks a chain that has ended; it is not a record.
    EXPECT_EQ(without->mCurrentTaskName, "null");
    EXPECT_FLOAT_EQ(speed(action, kHip), 0);
}

// ---- playing ----

TEST_F(FixedAngleTraceTest, ARequestedTaskAimsAtItsPoseUntilItsTimeIsUpThenHoldsThenRestarts) {
    auto p = player("A\npa 1.0 0 0 null 0\n\n");
    auto action = p->controlPreferThan("A", "*");
    // The speed is the angle left divided by the time left: 30 degrees in the full second.
    EXPECT_NEAR(speed(action, kHip), 30 / 1.0f, 1e-3f);
    mClock.at(10.6f);
    setJoints(12);
    action = p->controlPreferThan("A", "*");
    EXPECT_EQ(p->mCurrentTaskName, "A");
    // At 10.6 the joint stands at 12, so 18 degrees remain for the last 0.4 s, which makes 45
    // degrees per second.
    EXPECT_NEAR(speed(action, kHip), 18 / 0.4f, 0.05f);

    mClock.at(11.0f);
    action = p->controlPreferThan("A", "*");
    EXPECT_EQ(p->mCurrentTaskName, "null");
    // The record's time is up with the joint still 18 degrees short. The hold keeps aiming at the
    // same pose, now over kHoldTime instead of the time left.
    EXPECT_NEAR(speed(action, kHip), 18 / FixedAngleTrace::kHoldTime, 0.05f);

    // The cycle that ended the chain did not restart it, though the request was the same; the next
    // one does, with its own time as the start.
    mClock.at(11.02f);
    p->controlPreferThan("A", "*");
    EXPECT_EQ(p->mCurrentTaskName, "A");
    EXPECT_FLOAT_EQ(p->getTaskStartTime(), 11.02f);
}

TEST_F(FixedAngleTraceTest, AChainMovesOnWhenARecordsTimeIsUp) {
    auto p = player("A\npa 0.3 0 0 B 0\n\nB\npb 0.2 0 0 null 0\n\n");
    // The chain's time is the sum of its records: 0.3 for A and 0.2 for B.
    EXPECT_NEAR(p->calTaskTime("A"), 0.5f, 1e-6f);
    p->controlPreferThan("A", "*");
    mClock.at(10.3f);
    const auto action = p->controlPreferThan("A", "*");
    EXPECT_EQ(p->mCurrentTaskName, "B");
    // The last request stays A while B plays. Repeating A therefore carries the chain on instead
    // of starting it over, even with the star.
    EXPECT_EQ(p->getLastRequest(), "A");
    // The joint was never moved from 0, so all 60 degrees of pb are due in B's 0.2 s.
    EXPECT_NEAR(speed(action, kHip), 60 / 0.2f, 1e-2f);
}

TEST_F(FixedAngleTraceTest, RequestsRestartOrContinueByWhatWasRequestedLast) {
    const std::string tasks = "A\npa 1 0 0 null 0\n\nB\npb 1 0 0 null 0\n\nI\npa 1 1 0 null 0\n\n";
    struct Case {
        const char* what;
        const char* first;
        const char* name;
        const char* preferredOver;
        bool plain;
        const char* playing;
    } cases[] = {
        {"a plain request does not cut a non-interruptible record", "A", "B", "", true, "A"},
        {"a plain request cuts an interruptible record", "I", "B", "", true, "B"},
        {"a request preferred over anything restarts", "A", "B", "*", false, "B"},
        {"a request preferred over the last request restarts", "A", "B", "A", false, "B"},
        {"a request preferred over another name continues", "A", "B", "Z", false, "A"},
        {"a request preferred over another name still cuts an interruptible record", "I", "B", "Z", false, "B"},
    };
    for (const Case& c : cases) {
        auto p = player(tasks);
        p->controlPreferThan(c.first, "*");
        // Every record here lasts 1 s, so after 0.1 s a change of record can come only from the
        // request. The clock runs on from case to case, hence the step relative to now.
        mClock.at(mClock.now() + 0.1f);
        if (c.plain)
            p->control(c.name);
        else
            p->controlPreferThan(c.name, c.preferredOver);
        EXPECT_EQ(p->mCurrentTaskName, c.playing) << c.what;
    }
}

TEST_F(FixedAngleTraceTest, AMirroredRecordPlaysThePoseExchangedButIsTestedUnmirrored) {
    auto p = player("M\npside 0.5 0 0 null 1\n\n");
    p->controlPreferThan("M", "*");
    const perception::JointPerception& target = p->getTargetPose();
    // Mirroring moves the left hip roll of 10 to the right side with its sign turned. The left
    // roll becomes 0, as pside names no right one, and the pitch of 20 goes to joint 12 with its
    // sign kept.
    EXPECT_FLOAT_EQ(target.jointAng(kRightHipRoll), -10);
    EXPECT_FLOAT_EQ(target.jointAng(kHipRoll), 0);
    EXPECT_FLOAT_EQ(target.jointAng(12), 20);
    // The store keeps the pose as written, and the pose test reads it so.
    mClock.worldModel().mPerceptions.back()->mJointPerception.mJoints[kHipRoll].mAngle = 10;
    mClock.worldModel().mPerceptions.back()->mJointPerception.mJoints[kHip].mAngle = 20;
    // The measured joints match pside as written. Against the mirrored pose the left roll would be
    // 10 degrees off, far over the tolerance of 0.5.
    EXPECT_TRUE(p->isPoseReached("pside", 0.5f));
}

TEST_F(FixedAngleTraceTest, PoseTestWrapsDifferencesAndCountsMissingJointsAsZero) {
    auto p = player("A\npa 1 0 0 null 0\n\n", "wrap\nllj3 179\n\nzero\nllj4 0.5\n\nfar\nllj4 3\n\n");
    // From -179 to 179 is 358 degrees, wrapped to 2: within a tolerance of 2, which is inclusive,
    // and outside 1.9. The poses zero and far name only llj4, so this hip angle does not count for
    // them. A pose that does not exist counts as reached even at tolerance 0.
    mClock.worldModel().mPerceptions.back()->mJointPerception.mJoints[kHip].mAngle = -179;
    struct Case {
        const char* pose;
        float tolerance;
        bool reached;
    } cases[] = {{"wrap", 2, true}, {"wrap", 1.9f, false}, {"zero", 1, true}, {"far", 1, false},
                 {"no such pose", 0, true}};
    for (const Case& c : cases)
        EXPECT_EQ(p->isPoseReached(c.pose, c.tolerance), c.reached) << c.pose << " " << c.tolerance;
}

// ---- chains that must end, names that must not play silently ----

TEST_F(FixedAngleTraceTest, ChainTimeEndsOnEveryChain) {
    auto p = player(
        "loop\npa 0.3 0 0 back 0\n\nback\npa 0.2 0 0 loop 0\n\n"
        "self\npa 0.1 0 0 self 0\n\n"
        "lost\npa 0.4 0 0 nowhere 0\n\n"
        "empty\npa 0.5 0 0\n\n");
    // Each record counts once, so loop and back both give 0.3 + 0.2 however the circle is entered.
    // A next name without a record adds nothing, as for lost, and an unknown start gives 0.
    struct Case {
        const char* name;
        float time;
    } cases[] = {{"loop", 0.5f}, {"back", 0.5f}, {"self", 0.1f}, {"lost", 0.4f}, {"empty", 0.5f},
                 {"unknown", 0}, {"null", 0}};
    for (const Case& c : cases)
        EXPECT_NEAR(p->calTaskTime(c.name), c.time, 1e-6f) << c.name;
}

TEST_F(FixedAngleTraceTest, AnUnknownTaskIsReportedOnceAndHoldsTheLastPose) {
    auto p = player("A\npa 0.2 0 0 typo 0\n\n");
    p->controlPreferThan("A", "*");
    testing::internal::CaptureStderr();
    // Cycle 10 falls on 10.2, when A's 0.2 s are up. The plain requests of A from then on do not
    // start it again.
    for (int cycle = 1; cycle <= 20; ++cycle) {
        mClock.at(10.0f + 0.02f * cycle);
        const auto action = p->control("A");
        // Once A's time is up its next name is unknown: the chain ends there, holding A's pose.
        if (cycle >= 10) {
            EXPECT_EQ(p->mCurrentTaskName, "null");
            EXPECT_NEAR(speed(action, kHip), 30 / FixedAngleTrace::kHoldTime, 0.01f);
        }
    }
    for (int cycle = 0; cycle < 5; ++cycle)
        p->controlPreferThan("never written", "*");
    const std::string report = testing::internal::GetCapturedStderr();
    // The comparison is with the whole captured text, so it also proves that repeated cycles and
    // five equal requests add no further lines.
    EXPECT_EQ(report,
              "[ERROR] FixedAngleTrace has no keyframe task: \"typo\"\n"
              "[ERROR] FixedAngleTrace has no keyframe task: \"never written\"\n");
    EXPECT_EQ(p->mTasks.count("never written"), 0u);
    EXPECT_EQ(p->mCurrentTaskName, "null");
}

TEST_F(FixedAngleTraceTest, ARecordOfAnUnknownPoseIsReportedOnceAndStopsTheJoints) {
    auto p = player("A\nnopose 0.5 0 0 null 0\n\n");
    testing::internal::CaptureStderr();
    // The 40 cycles reach 10.78, well past the record's 0.5 s, so the joints are checked while it
    // plays and after its time is up, and the report must still come only once.
    for (int cycle = 0; cycle < 40; ++cycle) {
        mClock.at(10.0f + 0.02f * cycle);
        const auto action = p->controlPreferThan("A", "*");
        EXPECT_FLOAT_EQ(speed(action, kHip), 0);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[ERROR] FixedAngleTrace has no pose: \"nopose\"\n");
    EXPECT_EQ(p->mPoses.count("nopose"), 0u);
}

// ---- records added, changed and saved ----

TEST_F(FixedAngleTraceTest, AddedAndChangedRecordsAreSavedAndReadBack) {
    auto p = player("A\npa 1 0 0 null 1\n\n");
    FixedAngleTrace::Task changed;
    changed.mPoseName = "pb";
    changed.mPoseDuration = 0.75f;
    changed.mNextTask = "null";
    EXPECT_TRUE(p->changeTask("A", changed));
    EXPECT_FALSE(p->changeTask("Z", changed));
    // The mirror flag was never set in changed, yet A keeps its own: changeTask does not take that
    // field over.
    EXPECT_TRUE(p->mTasks.at("A").mMirror);
    EXPECT_TRUE(p->addTask("C", changed));
    // A name already in use is refused, just as changeTask refuses one that does not exist.
    EXPECT_FALSE(p->addTask("C", changed));
    EXPECT_TRUE(p->addPose("pc", p->mPoses.at("pb")));

    testing::internal::CaptureStdout();
    p->saveToFile();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "save 2\n");
    p->init();
    EXPECT_EQ(p->mTasks.at("A").mPoseName, "pb");
    EXPECT_FLOAT_EQ(p->mTasks.at("C").mPoseDuration, 0.75f);
    // pc was added as a copy of pb, hence the hip angle of 60.
    EXPECT_FLOAT_EQ(p->mPoses.at("pc").jointAng(kHip), 60);
}

}  // namespace
