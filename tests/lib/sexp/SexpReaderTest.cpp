#include "lib/sexp/SexpReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Outcome {
    std::vector<std::string> heads;  // the first atom of each top-level list, "atom:x" for atoms
    bool clean;
};

Outcome readAll(const std::string& text) {
    parser::SexpReader reader(text);
    Outcome out;
    while (parser::SexpPtr e = reader.next()) {
        if (parser::isAtom(e.get()))
            out.heads.push_back("atom:" + std::string(parser::atomText(e.get())));
        else
            out.heads.push_back(std::string(parser::atomText(parser::firstOf(e.get()))));
    }
    out.clean = reader.endedCleanly();
    return out;
}

}  // namespace

TEST(SexpReaderTest, ReadsTopLevelExpressionsInOrderAndTellsHowTheTextEnded) {
    struct Case {
        std::string text;
        std::vector<std::string> heads;
        bool clean;
    };
    const Case cases[] = {
        {"(time (now 7.78))(GS (sl 0) (t 0.00))", {"time", "GS"}, true},
        {"", {}, true},
        {"(time (now 7.78))(GS (sl 0", {"time"}, false},  // broken off inside a list
        {"(a))(b)", {"a"}, false},                        // unbalanced ")"
        {"abc (x \"q)\" y)", {"atom:abc", "x"}, true},    // a quoted ")" is text
        {"(a (b", {}, false},
        {"(a) (", {"a"}, false},  // an opening parenthesis on the last byte
        {"(a) x", {"a"}, false},  // an atom cut off at the end
        {"(a)  \n", {"a"}, true},
    };
    for (const Case& c : cases) {
        const Outcome got = readAll(c.text);
        EXPECT_EQ(got.heads, c.heads) << c.text;
        EXPECT_EQ(got.clean, c.clean) << c.text;
    }
}

TEST(SexpReaderTest, WalksElementsOfAList) {
    parser::SexpReader reader("(HJ (n hj1) (ax -0.00))");
    parser::SexpPtr e = reader.next();
    ASSERT_TRUE(e);
    const sexp_t* head = parser::firstOf(e.get());
    EXPECT_TRUE(parser::isAtom(head, "HJ"));
    const sexp_t* name = parser::nextOf(head);
    ASSERT_TRUE(parser::isList(name));
    EXPECT_EQ(parser::atomText(parser::nextOf(parser::firstOf(name))), "hj1");
    EXPECT_EQ(parser::atomText(name), "");  // a list has no atom text
    EXPECT_EQ(parser::nextOf(parser::nextOf(name)), nullptr);
}

TEST(SexpReaderTest, RefusesTextsThatNestTooDeep) {
    const std::string deep = std::string(300, '(') + "a" + std::string(300, ')');
    parser::SexpReader reader(deep);
    EXPECT_EQ(reader.next(), nullptr);
    EXPECT_TRUE(reader.tooDeep());
    EXPECT_FALSE(reader.endedCleanly());

    // Quoted and escaped parentheses are text, not lists.
    EXPECT_EQ(parser::listDepth("(a \"((((\" \\( (b))"), 2);
    parser::SexpReader shallow(std::string(256, '(') + std::string(256, ')'));
    EXPECT_FALSE(shallow.tooDeep());
}
