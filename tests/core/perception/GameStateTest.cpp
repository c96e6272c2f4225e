/*
 * Runs game state lists through GameState::update and checks the flag, the reported errors and the
 * values that result. Time and play mode belong to the object, while side and uniform number are
 * shared by the whole process, and the side also chooses the names Vision looks up. Items are
 * handled one by one: a bad one makes update return false but does not stop the ones after it.
 * Because of the shared values the order of the tests matters, and the first one expects them
 * still unset.
 */
#include "core/perception/GameState.h"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ParsedList.h"
#include "core/perception/Vision.h"

using perception::GameState;
using namespace serversetting;

namespace {

struct Result {
    bool ok;
    std::string errors;
};

Result updateFrom(GameState& state, const std::string& text) {
    const ParsedList list(text);
    EXPECT_TRUE(list.parsed()) << text;
    testing::internal::CaptureStderr();
    const bool ok = state.update(list.afterHead());
    return {ok, testing::internal::GetCapturedStderr()};
}

}  // namespace

TEST(GameStateTest, ReadsGameTimeAndPlayModeAndReportsEachFailingItem) {
    struct Case {
        const char* list;
        bool ok;
        float gameTime;  // starting from 7
        TPlayMode mode;  // starting from PM_UNKNOWN
        const char* errors;
    };
    // A row can fail and still change the state: in "(t inf) (pm PlayOn)" the time stays 7 and the
    // mode becomes PlayOn. An unknown mode name and a time that is no number are accepted, while
    // infinite, NaN, huge and negative times are refused.
    const Case cases[] = {
        {"(GS (t 0.00) (pm BeforeKickOff))", true, 0, BeforeKickOff, ""},
        {"(GS (sl 0) (sr 0) (t 12.5) (pm PlayOn))", true, 12.5f, PlayOn, ""},  // scores of newer servers
        {"(GS (pm Foo))", true, 7, PM_UNKNOWN, ""},
        {"(GS (pm))", false, 7, PM_UNKNOWN, "GameState::update failed get play mode value\n"},
        {"(GS (score 1 0))", false, 7, PM_UNKNOWN, "GameState::update unknown name: score\n"},
        {"(GS (t))", false, 7, PM_UNKNOWN, "GameState::update failed get time value\n"},
        {"(GS (t inf) (pm PlayOn))", false, 7, PlayOn, "GameState::update bad time value: inf\n"},
        {"(GS (t nan))", false, 7, PM_UNKNOWN, "GameState::update bad time value: nan\n"},
        {"(GS (t 1e30))", false, 7, PM_UNKNOWN, "GameState::update bad time value: 1e30\n"},
        {"(GS (t -3))", false, 7, PM_UNKNOWN, "GameState::update bad time value: -3\n"},
        {"(GS (t x))", true, 0, PM_UNKNOWN, ""},  // a non-number reads as 0
        {"(GS x (pm PlayOn))", false, 7, PlayOn, "GameState::update can not get the name!\n"},
        {"(GS ((t) 1))", false, 7, PM_UNKNOWN, "GameState::update can not get the name!\n"},
        {"(GS ())", false, 7, PM_UNKNOWN, "GameState::update can not get the name!\n"},
        {"(GS (t) (pm))", false, 7, PM_UNKNOWN,
         "GameState::update failed get time value\nGameState::update failed get play mode value\n"},
        {"(GS)", true, 7, PM_UNKNOWN, ""},
    };
    for (const Case& c : cases) {
        GameState state;
        // No row gives the time 7, so a kept value can not be mistaken for one that was read.
        state.mGameTime = 7;
        const Result result = updateFrom(state, c.list);
        EXPECT_EQ(result.ok, c.ok) << c.list;
        EXPECT_FLOAT_EQ(state.mGameTime, c.gameTime) << c.list;
        EXPECT_EQ(state.mPlayMode, c.mode) << c.list;
        EXPECT_EQ(result.errors, c.errors) << c.list;
    }
    // None of these named a side or a number.
    EXPECT_EQ(GameState::getTeamIndex(), TI_NONE);
    EXPECT_EQ(GameState::getUnum(), 0u);
}

TEST(GameStateTest, SideAndNumberAreProcessWideAndSelectTheVisionNames) {
    GameState state;
    EXPECT_TRUE(updateFrom(state, "(GS (unum 3) (team right) (t 0.00) (pm BeforeKickOff))").ok);
    EXPECT_EQ(GameState::getUnum(), 3u);
    EXPECT_EQ(GameState::getTeamIndex(), TI_RIGHT);
    EXPECT_EQ(perception::Vision::getObjectsVisionSide(), TI_RIGHT);
    // For the right side both the number and the letter of the flag change, F2R to F1L; for the
    // left side, below, the name stands as it is.
    EXPECT_EQ(perception::Vision::getObjectVisionID("F2R"), perception::Vision::F1L);

    // A later list without them leaves them alone; another one sets them again.
    EXPECT_TRUE(updateFrom(state, "(GS (t 1.00) (pm PlayOn))").ok);
    EXPECT_EQ(GameState::getUnum(), 3u);
    EXPECT_TRUE(updateFrom(state, "(GS (unum 11) (team left))").ok);
    EXPECT_EQ(GameState::getUnum(), 11u);
    EXPECT_EQ(GameState::getTeamIndex(), TI_LEFT);
    EXPECT_EQ(perception::Vision::getObjectVisionID("F2R"), perception::Vision::F2R);

    // An unreadable side counts as unknown, with the left side's names.
    EXPECT_TRUE(updateFrom(state, "(GS (team middle))").ok);
    EXPECT_EQ(GameState::getTeamIndex(), TI_NONE);
    // The side is TI_NONE already, so it is set to the right first; otherwise the check below
    // could not tell a reset from a value left alone. A team item without a value fails and still
    // clears the side.
    GameState::setOurTeamIndex(TI_RIGHT);
    const Result missing = updateFrom(state, "(GS (team))");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.errors, "GameState::update failed get team index value\n");
    EXPECT_EQ(GameState::getTeamIndex(), TI_NONE);
    EXPECT_EQ(perception::Vision::getObjectsVisionSide(), TI_NONE);
}

TEST(GameStateTest, AnAbsurdUniformNumberIsNeverTakenAsOurs) {
    GameState state;
    ASSERT_TRUE(updateFrom(state, "(GS (unum 7))").ok);
    // 4294967299 is 2^32 + 3 and would turn into a believable 3 if cut to 32 bits; the 20-digit
    // number does not fit 64 bits either. Unlike a bad side, each of these leaves the earlier
    // number, 7, in place.
    for (const char* list : {"(GS (unum 12))", "(GS (unum -1))", "(GS (unum x))", "(GS (unum 4294967299))",
                             "(GS (unum 99999999999999999999))"}) {
        const Result result = updateFrom(state, list);
        EXPECT_FALSE(result.ok) << list;
        EXPECT_NE(result.errors.find("GameState::update bad unum value: "), std::string::npos) << list;
        EXPECT_EQ(GameState::getUnum(), 7u) << list;
    }
    const Result missing = updateFrom(state, "(GS (unum))");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.errors, "GameState::update failed get unum value\n");
    EXPECT_EQ(GameState::getUnum(), 7u);
    EXPECT_TRUE(updateFrom(state, "(GS (unum 0))").ok);  // 0: not assigned
    EXPECT_EQ(GameState::getUnum(), 0u);
    EXPECT_FALSE(GameState::setUnum(12));
}

TEST(GameStateTest, TextForm) {
    GameState state;
    state.mGameTime = 12.5f;
    state.mPlayMode = PlayOn;
    // Side and number go in through the static setters and still appear in the object's text.
    GameState::setOurTeamIndex(TI_RIGHT);
    ASSERT_TRUE(GameState::setUnum(4));
    std::ostringstream out;
    out << state;
    EXPECT_EQ(out.str(), "(GS (t 12.5)(pm PlayOn)(team right)(unum 4))");
}
