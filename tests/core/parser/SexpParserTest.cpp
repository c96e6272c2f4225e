#include "core/parser/SexpParser.h"

#include <gtest/gtest.h>

#include "lib/sexp/SexpReader.h"

namespace {

parser::SexpPtr parse(const std::string& text) {
    parser::SexpReader reader(text + " ");
    return reader.next();
}

}  // namespace

TEST(SexpParserTest, ParseGivenValueReadsANamedVectorAndKeepsWhatItReadBeforeAFailure) {
    struct Case {
        const char* text;
        bool ok;
        math::TVector<float, 3> value;  // starting from (7, 7, 7)
    };
    const Case cases[] = {
        {"(home 1 2 3)", true, {1, 2, 3}},
        {"(home -1.5 2e1 +3)", true, {-1.5f, 20, 3}},
        {"(home 1 2 3 4 (x))", true, {1, 2, 3}},  // values after the third are not looked at
        {"(home 1 2)", false, {1, 2, 7}},         // a value missing
        {"(home 1 x 3)", false, {1, 7, 7}},       // not a number
        {"(home 1 inf 3)", false, {1, 7, 7}},
        {"(home nan 2 3)", false, {7, 7, 7}},
        {"(home 1 (2) 3)", false, {1, 7, 7}},  // a list where an atom belongs
        {"(away 1 2 3)", false, {7, 7, 7}},    // another name
        {"(Home 1 2 3)", false, {7, 7, 7}},    // names are case-sensitive
        {"((home) 1 2 3)", false, {7, 7, 7}},
        {"()", false, {7, 7, 7}},
        {"home", false, {7, 7, 7}},  // an atom, not a list
    };
    for (const Case& c : cases) {
        const parser::SexpPtr e = parse(c.text);
        ASSERT_TRUE(e) << c.text;
        math::TVector<float, 3> value(7, 7, 7);
        EXPECT_EQ(parser::SexpParser::parseGivenValue(e.get(), "home", value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(SexpParserTest, ParseGivenValueFillsTwoComponentVectors) {
    const parser::SexpPtr e = parse("(xRange -9 -7 ignored)");
    math::TVector<float, 2> value;
    EXPECT_TRUE(parser::SexpParser::parseGivenValue(e.get(), "xRange", value));
    EXPECT_EQ(value, (math::TVector<float, 2>(-9, -7)));
    EXPECT_FALSE(parser::SexpParser::parseGivenValue(nullptr, "xRange", value));
}

TEST(SexpParserTest, ParseValueReadsConsecutiveAtomsAndKeepsWhatItReadBeforeAFailure) {
    struct Case {
        const char* text;  // the atoms start after the list's first element
        bool ok;
        math::TVector<float, 3> value;  // starting from (7, 7, 7)
    };
    const Case cases[] = {
        {"(pol 1 2 3)", true, {1, 2, 3}},
        {"(pol 18.32 -20.20 0.81 extra)", true, {18.32f, -20.20f, 0.81f}},
        {"(pol 1 2)", false, {1, 2, 7}},
        {"(pol 1 x 3)", false, {1, 7, 7}},
        {"(pol 1 2 nan)", false, {1, 2, 7}},
        {"(pol inf 2 3)", false, {7, 7, 7}},
        {"(pol 1 (2) 3)", false, {1, 7, 7}},
        {"(pol 1e39 2 3)", false, {7, 7, 7}},  // beyond float
        {"(pol)", false, {7, 7, 7}},
    };
    for (const Case& c : cases) {
        const parser::SexpPtr e = parse(c.text);
        ASSERT_TRUE(e) << c.text;
        math::TVector<float, 3> value(7, 7, 7);
        EXPECT_EQ(parser::SexpParser::parseValue(parser::nextOf(parser::firstOf(e.get())), value), c.ok)
            << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    math::TVector<double, 2> twice;
    const parser::SexpPtr e = parse("(x 0.1 -2)");
    EXPECT_TRUE(parser::SexpParser::parseValue(parser::nextOf(parser::firstOf(e.get())), twice));
    EXPECT_EQ(twice, (math::TVector<double, 2>(0.1, -2.0)));
}
