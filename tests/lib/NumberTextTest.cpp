/*
 * Pins down two ways of reading numbers from text. The strict readers take the whole text or
 * nothing: they return a bool and write the number to an out parameter. The lenient ones return
 * the number the text starts with, or 0, so their callers can't tell "0" from "abc".
 */
#include "lib/NumberText.h"

#include <gtest/gtest.h>

TEST(NumberTextTest, StrictFloatAcceptsOnlyAWholeFiniteNumber) {
    struct Case {
        const char* text;
        bool ok;
        float value;
    };
    // 1e40 is well formed but beyond the largest float, about 3.4e38, so it is refused like bad
    // syntax.
    const Case cases[] = {
        {"1.5", true, 1.5f}, {"-0.25", true, -0.25f}, {"+3", true, 3.0f},     {"1e-3", true, 1e-3f},
        {".5", true, 0.5f},  {"7.", true, 7.0f},      {"", false, 0},         {" 1", false, 0},
        {"1 ", false, 0},    {"1x", false, 0},        {"inf", false, 0},      {"-inf", false, 0},
        {"nan", false, 0},   {"NaN", false, 0},       {"infinity", false, 0}, {"1e40", false, 0},
        {"0x10", false, 0},  {"+", false, 0},         {"+-1", false, 0},      {"-", false, 0},
    };
    for (const Case& c : cases) {
        // The start value 42 shows that a refused text leaves the caller's variable untouched.
        float out = 42;
        EXPECT_EQ(parser::toFloatStrict(c.text, out), c.ok) << '"' << c.text << '"';
        EXPECT_FLOAT_EQ(out, c.ok ? c.value : 42.0f) << '"' << c.text << '"';
    }
}

TEST(NumberTextTest, StrictIntegerRefusesFractionsAndOverflow) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // 1.0 and 1e3 are whole in value but refused for their notation; 99999999999 does not fit a
    // 32-bit int.
    const Case cases[] = {{"12", true, 12},  {"-7", true, -7},  {"+4", true, 4},
                          {"1.0", false, 0}, {"1e3", false, 0}, {"99999999999", false, 0},
                          {"", false, 0},    {"12 ", false, 0}, {"true", false, 0}};
    for (const Case& c : cases) {
        int out = -1;
        EXPECT_EQ(parser::toIntStrict(c.text, out), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(out, c.ok ? c.value : -1) << '"' << c.text << '"';
    }
}

TEST(NumberTextTest, LenientReadsTheLeadingNumberOrZero) {
    struct Case {
        const char* text;
        double value;
    };
    // An exponent counts only if it has digits: 1e2x gives 100, while 1e gives 1.
    const Case cases[] = {{"7.78", 7.78}, {"-0.5abc", -0.5}, {"abc", 0}, {"", 0},
                          {"1e2x", 100},  {"1e", 1},         {"inf", 0}, {"nan", 0},
                          {".", 0},       {"-.5", -0.5},     {"3.", 3}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(parser::toDoubleLenient(c.text), c.value) << c.text;

    EXPECT_EQ(parser::toLongLenient("42abc"), 42);
    EXPECT_EQ(parser::toLongLenient("x"), 0);
    // A view is never read past its end.
    const std::string_view partOf = std::string_view("123456", 3);
    EXPECT_DOUBLE_EQ(parser::toDoubleLenient(partOf), 123);
    EXPECT_EQ(parser::toLongLenient(partOf), 123);
}
