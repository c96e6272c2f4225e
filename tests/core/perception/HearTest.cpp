/*
 * Checks which heard messages Hear::update keeps, what it stores from them and what it writes when
 * it drops one. A message passes when its list can be read, its first letter and the optional team
 * name are ours, its two-digit stamp is recent and its text decodes. Messages of the other team
 * are dropped in silence, while stale, future, undecodable and unreadable ones are reported. The
 * side and team name are process-wide and must be set before update runs. The last test covers the
 * published game time, which the message for old texts quotes.
 */
#include "core/perception/Hear.h"

#include <string>

#include <gtest/gtest.h>

#include "ParsedList.h"
#include "core/PublishedGameTime.h"
#include "core/perception/GameState.h"
#include "core/perception/Vision.h"

using perception::Hear;
using namespace serversetting;
using perception::GameState;
using perception::Vision;

namespace {

struct Heard {
    bool kept;
    std::string errors;
};

Heard hear(Hear& h, const std::string& list) {
    const ParsedList parsed(list);
    EXPECT_TRUE(parsed.parsed()) << list;
    testing::internal::CaptureStderr();
    const bool kept = h.update(parsed.afterHead());
    return {kept, testing::internal::GetCapturedStderr()};
}

const std::string kTooOld = "[Hear Perception] this message is too old!!!and t is";
const std::string kFuture = "[Hear Perception] this message comes from future\n";
const std::string kNoTime = "[Hear Perception] can not get time\n";
const std::string kNoDirection = "[Hear Perception] can not get direction\n";
const std::string kNoMessage = "[Hear Perception] can not get the message\n";
const std::string kNoCode = "[Hear Perception] drops a message that does not decode: ";

}  // namespace

// The float for 0.29 is slightly less than 0.29; were it cut to 28 hundredths, stamp 16 would have
// age 12 and be kept, so the time has to be rounded. The number of values tells the older list
// form from the newer one, not the look of the first value, which is why "12" in front of a full
// list is taken as a team.
TEST(HearTest, KeepsOnlyOurRecentWellFormedMessages) {
    Vision::setOurTeamName("QOR");
    struct Case {
        TTeamIndex side;
        const char* list;
        bool kept;
        std::string errors;  // a prefix of what is written; empty: nothing
    };
    // The stamp is the time in hundredths of a second modulo 100. 12.34 s gives 1234, and 1234 -
    // 22 = 1212 leaves age 12, the oldest that is kept; 1234 - 21 leaves 13. At 101 s, 10100 - 98
    // = 10002 leaves 2, so the stamp may wrap.
    const Case cases[] = {
        {TI_LEFT, "(hear 12.34 self L34,SD4ICE)", true, ""},            // age 0
        {TI_LEFT, "(hear 12.34 -45.2 L24,SD4ICE)", true, ""},           // age 10
        {TI_LEFT, "(hear 12.34 -45.2 L22,SD4ICE)", true, ""},           // age 12: six cycles
        {TI_LEFT, "(hear 12.34 -45.2 L21,SD4ICE)", false, "nowTime"},   // age 13
        {TI_LEFT, "(hear 12.34 -45.2 L20,SD4ICE)", false, "nowTime"},   // age 14
        {TI_LEFT, "(hear 101 self L98,SD1AAE)", true, ""},              // 10100 - 98: age 2, wrapped
        {TI_LEFT, "(hear 100.02 self L99,SD1AAE)", true, ""},           // age 3 across the second
        {TI_LEFT, "(hear 100.50 self L99,SD1AAE)", false, "nowTime"},   // age 51
        {TI_LEFT, "(hear 0.05 self L10,SD0AAE)", false, kFuture},       // 5 - 10 < 0
        {TI_LEFT, "(hear 0.12 self L12,SD0AAE)", true, ""},             // the float 0.11999999: age 0
        {TI_LEFT, "(hear 0.29 -10 L17,SD0AAE)", true, ""},              // age 12
        {TI_LEFT, "(hear 0.29 -10 L16,SD0AAE)", false, "nowTime"},      // age 13
        {TI_LEFT, "(hear 12.34 self L34,SJA0125E50000975)", true, ""},  // a sen1 code
        {TI_LEFT, "(hear 12.34 self R34,SD4ICE)", false, ""},           // theirs
        {TI_RIGHT, "(hear 12.34 self R34,SD4ICE)", true, ""},
        {TI_RIGHT, "(hear 12.34 self L34,SD4ICE)", false, ""},
        {TI_NONE, "(hear 12.34 self R34,SD4ICE)", true, ""},
        {TI_NONE, "(hear 12.34 self L34,SD4ICE)", false, ""},
        // Garbled texts with our letter: never kept, so they cannot change the team's state.
        {TI_LEFT, "(hear 12.34 self L34,SD9AAE)", false, kNoCode},   // mode out of range
        {TI_LEFT, "(hear 12.34 self L34,SD4ZAE)", false, kNoCode},   // column out of range
        {TI_LEFT, "(hear 12.34 self L34,SD4IZE)", false, kNoCode},   // row out of range
        {TI_LEFT, "(hear 12.34 self L34,SD4ICA)", false, kNoCode},   // player 0
        {TI_LEFT, "(hear 12.34 self L34,SD4IC)", false, kNoCode},    // cut short
        {TI_LEFT, "(hear 12.34 self L34,SD4ICEE)", false, kNoCode},  // too long
        {TI_LEFT, "(hear 12.34 self L34,XD1AAE)", false, kNoCode},
        {TI_LEFT, "(hear 12.34 self L34,)", false, kNoCode},
        {TI_LEFT, "(hear 12.34 self L34)", false, kNoCode},
        {TI_LEFT, "(hear 12.34 self L34,SJA01Z5E50000975)", false, kNoCode},
        {TI_LEFT, "(hear 12.34 self L134,SD4ICE)", false, ""},  // no such stamp
        {TI_LEFT, "(hear 12.34 self L-5,SD4ICE)", false, ""},
        {TI_LEFT, "(hear 12.34 self \"\")", false, ""},
        // Reading failures.
        {TI_LEFT, "(hear 12.34 self)", false, kNoMessage},
        {TI_LEFT, "(hear 12.34 self (L34,SD4ICE))", false, kNoMessage},
        {TI_LEFT, "(hear 12.34 (self) L34,SD4ICE)", false, kNoDirection},
        {TI_LEFT, "(hear 12.34 1e999 L34,SD4ICE)", false, kNoDirection},
        {TI_LEFT, "(hear (12.34) self L34,SD4ICE)", false, kNoTime},
        {TI_LEFT, "(hear)", false, kNoTime},
        {TI_LEFT, "(hear inf self L34,SD4ICE)", false, kNoTime},
        {TI_LEFT, "(hear nan self L34,SD4ICE)", false, kNoTime},
        {TI_LEFT, "(hear 1e30 self L34,SD4ICE)", false, kNoTime},
        // Newer servers name the speaker's team first.
        {TI_LEFT, "(hear QOR 12.34 self L34,SD4ICE)", true, ""},
        {TI_LEFT, "(hear QOR 12.34 -45.2 L24,SD4ICE)", true, ""},
        {TI_LEFT, "(hear Other 12.34 -45.2 L34,SD4ICE)", false, ""},
        {TI_LEFT, "(hear QOR 12.34 -45.2 L20,SD4ICE)", false, "nowTime"},
        {TI_LEFT, "(hear QOR 12.34 self)", false, ""},  // read as an older list: not our letter
        {TI_LEFT, "(hear QOR inf self L34,SD4ICE)", false, kNoTime},
        {TI_LEFT, "(hear (QOR) 12.34 self L34,SD4ICE)", false, "[Hear Perception] can not get the team\n"},
        {TI_LEFT, "(hear 12 12.34 -45.2 L34,SD4ICE)", false, ""},  // team "12"
    };
    for (const Case& c : cases) {
        // The side decides the letter wanted: L for the left, R for the right and, by these rows,
        // also R while the side is unknown.
        GameState::setOurTeamIndex(c.side);
        Hear h;
        const Heard result = hear(h, c.list);
        EXPECT_EQ(result.kept, c.kept) << c.list;
        // An empty prefix would match whatever was written, so silence needs a check of its own.
        if (c.errors.empty()) {
            EXPECT_EQ(result.errors, "") << c.list;
        } else {
            // Just the start is compared, because the text for an old message goes on with the
            // newest published game time, which other tests may have changed.
            EXPECT_EQ(result.errors.substr(0, c.errors.size()), c.errors) << c.list;
        }
    }
}

TEST(HearTest, ReadsTheListsValues) {
    Vision::setOurTeamName("QOR");
    GameState::setOurTeamIndex(TI_LEFT);
    Hear own;
    EXPECT_TRUE(hear(own, "(hear 12.34 self L34,SD4ICE)").kept);
    EXPECT_FLOAT_EQ(own.mTime, 12.34f);
    EXPECT_TRUE(own.mIsSelf);
    EXPECT_EQ(own.mMessage, "L34,SD4ICE");
    EXPECT_EQ(own.mTeamName, "");

    Hear other;
    EXPECT_TRUE(hear(other, "(hear QOR 12.34 -45.2 L24,SD4ICE)").kept);
    EXPECT_FALSE(other.mIsSelf);
    EXPECT_FLOAT_EQ(other.mDirection, -45.2f);
    EXPECT_EQ(other.mTeamName, "QOR");
    EXPECT_EQ(other.mMessage, "L24,SD4ICE");
}

TEST(HearTest, TheTooOldDiagnosticNamesTheNewestGameTime) {
    GameState::setOurTeamIndex(TI_LEFT);
    // The published time is process-wide; without the reset, the "(none)" below would depend on
    // the tests that ran before.
    core::PublishedGameTime::reset();
    Hear before;
    // After the game time come the list's time, the self flag as 0 or 1, the direction and the
    // message.
    EXPECT_EQ(hear(before, "(hear 12.34 -45.2 L20,SD4ICE)").errors,
              "nowTime(none) hear message : 12.34 0 -45.2 L20,SD4ICE\n" + kTooOld + "14\n");
    core::PublishedGameTime::publish(12.5f);
    Hear after;
    // The age is still 34 - 20 = 14: it is taken from the time in the list, 12.34, and not from
    // the published 12.5, which serves the text.
    EXPECT_EQ(hear(after, "(hear 12.34 self L20,SD4ICE)").errors,
              "nowTime12.5 hear message : 12.34 1 0 L20,SD4ICE\n" + kTooOld + "14\n");
}

TEST(HearTest, PublishedGameTimeStartsEmptyAndIgnoresNonFiniteValues) {
    core::PublishedGameTime::reset();
    EXPECT_FALSE(core::PublishedGameTime::newest());
    core::PublishedGameTime::publish(3.25f);
    EXPECT_EQ(core::PublishedGameTime::newest(), 3.25f);
    // 3.25 was stored first, so the check shows that bad values are ignored and do not clear the
    // newest time.
    core::PublishedGameTime::publish(std::numeric_limits<float>::quiet_NaN());
    core::PublishedGameTime::publish(std::numeric_limits<float>::infinity());
    EXPECT_EQ(core::PublishedGameTime::newest(), 3.25f);
    core::PublishedGameTime::reset();
    EXPECT_FALSE(core::PublishedGameTime::newest());
}
