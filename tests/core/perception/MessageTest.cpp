/*
 * These tests run perception::Message in both directions: plain values become a code, which is
 * then put behind a prefix such as "L12," and decoded into a new object. Building answers a value
 * it cannot code with an empty string. Decoding first finds where the code starts, then checks its
 * form, and its return value tells whether the fields were read. mValid says less: it is true once
 * the code starts with S, even when the decode then fails.
 */
#include "core/perception/Message.h"

#include <limits>
#include <string>

#include <gtest/gtest.h>

using configuration::Formation;
using perception::Message;
using perception::mVector3f;

namespace {

mVector3f at(float x, float y) {
    mVector3f v;
    v.x = x;
    v.y = y;
    return v;
}

}  // namespace

// A code has 16 characters: S, a letter for the number (A is 0, so J is 9), A, 0 for a true flag
// or 1 for a false one, then three characters for each coordinate in centimetres. A negative
// coordinate has a letter for its hundreds: -4.5 m is -450 cm and becomes E50. After the cut
// -0.004f is 0 and has no sign, so it gives 000.
TEST(MessageTest, Sen1CodesCentimetresCutTowardZero) {
    struct Case {
        int number;
        bool flag;
        mVector3f pos1;
        mVector3f pos2;
        const char* code;
    };
    // As a float 9.99f lies just below 9.99, so it is cut to 998, while 12.34f is limited to 999.
    const Case cases[] = {
        {9, true, at(1.25f, -4.5f), at(0, 9.75f), "SJA0125E50000975"},
        {0, false, at(-4.56f, -0.05f), at(-0.004f, 0.009f), "SAA1E55A05000000"},  // -4.56f is just above
        {25, true, at(9.99f, -9.99f), at(12.34f, -123.4f), "SZA0998J98999J99"},   // beyond 9.99 m: 9.99 m
        {3, false, at(0.5f, -1.0f), at(8.0f, -8.5f), "SDA1050B00800I50"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Message::makeSen1(nullptr, c.number, c.flag, c.pos1, c.pos2), c.code) << c.code;
        // And back.
        const std::string heard = std::string("L12,") + c.code;
        Message m;
        ASSERT_TRUE(m.DestructSen1(heard.c_str())) << c.code;
        // mText points into the caller's buffer, four characters in, so heard must outlive the use
        // of m.
        EXPECT_EQ(m.mText, heard.c_str() + 4);
        EXPECT_EQ(m.mNumber, c.number);
        EXPECT_EQ(m.mFlag, c.flag);
        EXPECT_TRUE(m.mValid);
    }
    Message m;
    ASSERT_TRUE(m.DestructSen1("L12,SJA0125E50000975"));
    EXPECT_FLOAT_EQ(m.mPos1.x, 1.25f);
    EXPECT_FLOAT_EQ(m.mPos1.y, -4.5f);
    EXPECT_FLOAT_EQ(m.mPos2.x, 0);
    EXPECT_FLOAT_EQ(m.mPos2.y, 9.75f);
}

// One letter holds the number, so it ends at 25, and 26 and -1 are the nearest values outside. NaN
// and infinity are refused, whereas a finite position beyond 9.99 m is limited.
TEST(MessageTest, Sen1RefusesWhatWouldNotDecode) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(Message::makeSen1(nullptr, 26, true, at(0, 0), at(0, 0)), "");
    EXPECT_EQ(Message::makeSen1(nullptr, -1, true, at(0, 0), at(0, 0)), "");
    EXPECT_EQ(Message::makeSen1(nullptr, 1, true, at(std::numeric_limits<float>::quiet_NaN(), 0), at(0, 0)),
              "");
    EXPECT_EQ(Message::makeSen1(nullptr, 1, true, at(0, 0), at(0, -std::numeric_limits<float>::infinity())),
              "");
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("[Message] refuses a sen1 code with the number 26"), std::string::npos);

    struct Case {
        const char* text;
        bool validAfter;
    };
    const Case cases[] = {
        {"L12,XJA0125E50000975", false},  // no "S": not valid
        {"L12,", false},
        {"", false},
        {"L12,SJB0125E50000975", true},   // not a sen1 code
        {"L12,SJA0125E5000097", true},    // cut short
        {"L12,SJA0125E500009750", true},  // too long
        {"L12,SJA2125E50000975", true},   // flag neither 0 nor 1
        {"L12,SJA01Z5E50000975", true},   // a letter among the digits
        {"L12,SJA0125K50000975", true},   // K: beyond the hundreds of 9.99 m
        {"L12,S(A0125E50000975", true},
    };
    for (const Case& c : cases) {
        Message m;
        EXPECT_FALSE(m.DestructSen1(c.text)) << c.text;
        EXPECT_EQ(m.mValid, c.validAfter) << c.text;
        EXPECT_EQ(m.mText, nullptr) << c.text;
    }
    Message m;
    EXPECT_FALSE(m.DestructSen1(static_cast<const char*>(nullptr)));
}

// The code is S, D, the mode as a digit, then a letter each for column, row and player, with A as
// 0: 8, 2 and 4 give I, C and E. The last case holds the highest value of each field.
TEST(MessageTest, DirectMessageBothWays) {
    struct Case {
        int mode;
        int column;
        int row;
        int player;
        const char* code;
    };
    const Case cases[] = {
        {4, 8, 2, 4, "SD4ICE"},
        {1, 0, 0, 4, "SD1AAE"},
        {0, 0, 0, 1, "SD0AAB"},
        {6, 8, 5, 11, "SD6IFL"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            Message::MakeDirectMsg(static_cast<Formation::FormationType>(c.mode), c.column, c.row, c.player),
            c.code);
        const std::string heard = std::string("R5,") + c.code;
        Message m;
        ASSERT_TRUE(m.DestructDirectMsg(heard.c_str())) << c.code;
        EXPECT_EQ(m.mFormation, c.mode);
        EXPECT_EQ(m.mZoneI, c.column);
        EXPECT_EQ(m.mZoneJ, c.row);
        EXPECT_EQ(m.mDesignatedPlayer, c.player);
    }

    testing::internal::CaptureStderr();
    // Each value of bad spoils one field and leaves the others valid, so that field alone causes
    // the refusal. Players count from 1, so 0 is refused for them but not for a column or row.
    for (const int bad : {0, 1, 2, 3, 4, 5, 6, 7}) {
        const int mode = bad == 0 ? 7 : bad == 1 ? -1 : 4;
        const int column = bad == 2 ? 9 : bad == 3 ? -1 : 0;
        const int row = bad == 4 ? 6 : bad == 5 ? -1 : 0;
        const int player = bad == 6 ? 0 : bad == 7 ? 12 : 4;
        EXPECT_EQ(Message::MakeDirectMsg(static_cast<Formation::FormationType>(mode), column, row, player),
                  "")
            << mode << ' ' << column << ' ' << row << ' ' << player;
    }
    EXPECT_NE(testing::internal::GetCapturedStderr().find("[Message] refuses a direct message"),
              std::string::npos);
}

// A failed decode stores no part of the code: L5,SD4AAM has a good column and row, both 0, yet
// mZoneI and mZoneJ stay -1 because player 12 fails.
TEST(MessageTest, AFailedDirectDecodeLeavesTheTeamStateAlone) {
    struct Case {
        const char* text;
        bool validAfter;
    };
    const Case cases[] = {
        {"L5,SD9AAE", true},                       // mode out of range
        {"L5,SD/AAE", true}, {"L5,SD4JAE", true},  // column 9
        {"L5,SD4AGE", true},                       // row 6
        {"L5,SD4AAA", true},                       // player 0
        {"L5,SD4AAM", true},                       // player 12
        {"L5,SD4aAE", true}, {"L5,SD4(AE", true},  {"L5,SD4AA", true}, {"L5,SD4AAEX", true},
        {"L5,SX4AAE", true}, {"L5,XD1AAE", false}, {"L5,", false},     {"L5", false},
    };
    for (const Case& c : cases) {
        Message m;
        EXPECT_FALSE(m.DestructDirectMsg(c.text)) << c.text;
        EXPECT_EQ(m.mValid, c.validAfter) << c.text;
        EXPECT_EQ(m.mFormation, Formation::FT_HOME) << c.text;
        EXPECT_EQ(m.mZoneI, -1) << c.text;
        EXPECT_EQ(m.mZoneJ, -1) << c.text;
        EXPECT_EQ(m.mDesignatedPlayer, 4) << c.text;
    }
}

// Positions count from 0. Without a comma at 0 to 19 the code is read from position 21, so
// lateComma still decodes: its ignored comma at 20 sits right before that start. In earlyComma the
// comma at 19 moves the start to 20.
TEST(MessageTest, TheCodeFollowsTheFirstCommaOfTheFirstTwentyCharacters) {
    const std::string noComma = "L" + std::string(20, '0') + "SD4ICE";      // the code at position 21
    const std::string lateComma = "L" + std::string(19, '0') + ",SD4ICE";   // a comma at 20 does not count
    const std::string earlyComma = "L" + std::string(18, '0') + ",SD4ICE";  // a comma at 19 does
    for (const std::string& text : {noComma, lateComma, earlyComma}) {
        Message m;
        EXPECT_TRUE(m.DestructDirectMsg(text.c_str())) << text;
        EXPECT_EQ(m.mZoneI, 8) << text;
    }
    EXPECT_EQ(Message::findCode("L5,SD4ICE"), "SD4ICE");
    EXPECT_EQ(Message::findCode("L5,a,b"), "a,b");
    EXPECT_EQ(Message::findCode("L5SD4ICE"), "");  // no comma and shorter than 22
    EXPECT_EQ(Message::findCode(""), "");
    Message m;
    EXPECT_FALSE(m.DestructDirectMsg(static_cast<const char*>(nullptr)));
}
