/*
 * Checks how a time list is read into mNow and mStep: which texts are accepted, which are refused,
 * and what the object holds afterwards. A table drives update on an existing object; the list
 * constructor and the stream output are then tested on their own. ParsedList supplies the elements
 * after the head word, which both update and the constructor take.
 */
#include "core/perception/Time.h"

#include <sstream>

#include <gtest/gtest.h>

#include "ParsedList.h"

using perception::Time;

TEST(TimeTest, ReadsTheValueAfterTheFirstAtomAndRefusesAbsurdTimes) {
    struct Case {
        const char* list;
        bool ok;
        float now;  // starting from 7
    };
    const Case cases[] = {
        {"(time (now 12.34))", true, 12.34f},
        {"(time (x 5))", true, 5},              // the word is not compared
        {"(time (now 12.5abc))", true, 12.5f},  // read leniently: the leading number
        {"(time (now abc))", true, 0},          // no number at all reads as 0
        {"(time (now -0.00))", true, 0},
        {"(time (now 3600.02))", true, 3600.02f},  // a server up for an hour
        {"(time (now 100000))", true, 1.0e5f},
        {"(time (now))", false, 7},
        {"(time)", false, 7},
        {"(time 5)", false, 7},
        {"(time (now (5)))", false, 7},
        {"(time (now inf))", false, 7},
        {"(time (now -inf))", false, 7},
        {"(time (now INFINITY))", false, 7},
        {"(time (now nan))", false, 7},
        {"(time (now NaN))", false, 7},
        {"(time (now 1e30))", false, 7},
        {"(time (now 1e999))", false, 7},
        {"(time (now 100000.1))", false, 7},
        {"(time (now 1000000))", false, 7},  // a float no longer tells one cycle from the next
        {"(time (now -1))", false, 7},
    };
    for (const Case& c : cases) {
        const ParsedList list(c.list);
        ASSERT_TRUE(list.parsed()) << c.list;
        Time time;
        // No accepted case yields 7, so a refused list shows by the old time still being there.
        time.mNow = 7;
        EXPECT_EQ(time.update(list.afterHead()), c.ok) << c.list;
        EXPECT_FLOAT_EQ(time.mNow, c.now) << c.list;
        // The step is 0.02 after a refused update too, unlike after a failed construction.
        EXPECT_FLOAT_EQ(time.mStep, 0.02f) << c.list;
    }
}

TEST(TimeTest, ConstructedFromAListOrZeroWhenItCannotBeRead) {
    const Time read(ParsedList("(time (now 3.5))").afterHead());
    EXPECT_FLOAT_EQ(read.mNow, 3.5f);
    EXPECT_FLOAT_EQ(read.mStep, 0.02f);
    const Time unread(ParsedList("(time (now nan))").afterHead());
    // A failed construction has no earlier time to keep, so both fields end at 0.
    EXPECT_EQ(unread.mNow, 0);
    EXPECT_EQ(unread.mStep, 0);
}

TEST(TimeTest, TextForm) {
    Time time;
    time.mNow = 12.34f;
    std::ostringstream out;
    out << time;
    EXPECT_EQ(out.str(), "(time (now 12.34))");
}
