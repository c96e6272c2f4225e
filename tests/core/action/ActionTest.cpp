/*
 * Checks the command texts that actions produce for the server. Say builds its text when command()
 * is called, not when it is constructed, from the game time and team side that hold at that
 * moment. Actions joins the texts of its members in the order they were added. Time and side are
 * process-wide, so the tests set them before use and reset the time afterwards.
 */
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "core/PublishedGameTime.h"
#include "core/action/Actions.h"
#include "core/action/BeamAction.h"
#include "core/action/CommandText.h"
#include "core/action/InitAction.h"
#include "core/action/Say.h"
#include "core/perception/GameState.h"

using namespace action;

namespace {

/** An action with a fixed text, to see what a bundle does with its members. */
class FixedAction : public Action {
public:
    explicit FixedAction(std::string text) : mText(std::move(text)) {}
    std::string command() const override { return mText; }

private:
    std::string mText;
};

}  // namespace

TEST(CommandTextTest, WritesFloatsAsTheStreamDoesByDefault) {
    // The values lie around the points where default stream output changes form: 0.0001 is written
    // plainly but 0.00001 as 1e-05, and 123456 in full but 1234567 rounded to six digits as
    // 1.23457e+06.
    const float values[] = {0.0f,       -0.0f,  1.0f,        -8.5f,      0.5f,      1.5707964f, -0.5235988f,
                            0.00001f,   1e-4f,  123456.0f,   1234567.0f, 1e6f,      -1e6f,      3.0e-7f,
                            0.1234567f, 99.99f, 1.23456789f, 100.0f,     -0.00012f, 2.5e10f};
    for (const float value : values) {
        std::ostringstream stream;
        stream << value;
        std::string text;
        appendFloat(text, value);
        EXPECT_EQ(text, stream.str()) << value;
    }
    std::string text;
    appendFloat(text, 0.00001f);
    appendFloat(text, 1e6f);
    // appendFloat adds to the text without clearing it or putting a separator in between, so
    // callers supply their own blanks.
    EXPECT_EQ(text, "1e-051e+06");
}

TEST(ActionTest, InitAndBeamTexts) {
    EXPECT_EQ(InitAction("QOR", 0).command(), "(init (unum 0)(teamname QOR))");
    EXPECT_EQ(InitAction("team_b-2", 11).command(), "(init (unum 11)(teamname team_b-2))");
    EXPECT_EQ(BeamAction(math::TVector<float, 3>(-8.5f, 0, 0)).command(), "(beam -8.5 0 0)");
    EXPECT_EQ(BeamAction(math::TVector<float, 3>(-3, 1.25f, 90)).command(), "(beam -3 1.25 90)");
    std::ostringstream out;
    out << InitAction("QOR", 3);
    EXPECT_EQ(out.str(), "(init (unum 3)(teamname QOR))");
}

TEST(SayTest, TimeStampIsTheHundredthsOfTheGameTimeRounded) {
    struct Case {
        std::optional<float> time;
        int stamp;
    };
    // The stamp is the time in hundredths, rounded, modulo 100: 300.5 gives 30050 and so 50, while
    // 99.999 rounds to 10000 and gives 0. Without rounding, the 28.999999 hundredths of 0.29f
    // would be cut to 28.
    const Case cases[] = {
        {12.34f, 34},
        {0.29f, 29},  // 0.29 is the float 0.28999999
        {0.12f, 12},  // and 0.12 the float 0.11999999
        {0.0f, 0},
        {99.99f, 99},
        {99.999f, 0},  // the next hundredth is the next second's
        {100.0f, 0},
        {300.5f, 50},
        {7.07f, 7},
        // No perception yet, and times no game has: stamp 0.
        {std::nullopt, 0},
        {-1.5f, 0},
        {3e30f, 0},
    };
    // The -999 only labels a missing time in the failure message.
    for (const Case& c : cases)
        EXPECT_EQ(Say::timeStamp(c.time), c.stamp) << (c.time ? *c.time : -999.0f);
}

TEST(SayTest, TextCarriesTheSideLetterAndTheNewestPublishedGameTime) {
    core::PublishedGameTime::reset();
    // Before any perception: the right-hand letter (the side is unknown) and stamp 0.
    EXPECT_EQ(Say("SAB").command(), "(say R0,SAB)");

    perception::GameState::setOurTeamIndex(serversetting::TI_LEFT);
    core::PublishedGameTime::publish(12.34f);
    const Say say("SABCDE");
    EXPECT_EQ(say.command(), "(say L34,SABCDE)");

    // The same action sent in a later cycle takes that cycle's time and side.
    core::PublishedGameTime::publish(12.38f);
    perception::GameState::setOurTeamIndex(serversetting::TI_RIGHT);
    EXPECT_EQ(say.command(), "(say R38,SABCDE)");
    core::PublishedGameTime::publish(0.29f);
    EXPECT_EQ(say.command(), "(say R29,SABCDE)");
    core::PublishedGameTime::publish(3.0625f);  // exact in binary: one digit, no leading zero
    // 3.0625 is 306.25 hundredths, rounded to 306; the remaining 06 is written as the number 6.
    EXPECT_EQ(say.command(), "(say R6,SABCDE)");
    core::PublishedGameTime::reset();
}

TEST(ActionsTest, JoinsItsActionsInOrderAndIgnoresNull) {
    Actions empty;
    EXPECT_EQ(empty.command(), "");
    empty.add(nullptr);
    EXPECT_TRUE(empty.getActions().empty());
    EXPECT_EQ(empty.command(), "");

    core::PublishedGameTime::publish(12.34f);
    perception::GameState::setOurTeamIndex(serversetting::TI_LEFT);
    Actions bundle;
    bundle.add(boost::make_shared<Say>("SAB"));
    bundle.add(nullptr);
    bundle.add(boost::make_shared<FixedAction>("(he1 0)"));
    auto inner = boost::make_shared<Actions>();
    inner->add(boost::make_shared<FixedAction>("(a)"));
    inner->add(boost::make_shared<FixedAction>("(b)"));
    bundle.add(inner);
    // A nested bundle counts as one member and the null as none: Say, the fixed action and the
    // inner bundle make three. In the text the inner members appear flat, without brackets around
    // them.
    EXPECT_EQ(bundle.getActions().size(), 3u);
    EXPECT_EQ(bundle.command(), "(say L34,SAB)(he1 0)(a)(b)");
    core::PublishedGameTime::reset();
}
