#include "lib/sexp/SexpReader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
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

TEST(SexpReaderTest, ReadersOnSeveralThreadsParseAtTheSameTime) {
    // The library's element cache is shared by the whole process: without the lock around it,
    // threads parsing and freeing at once hand each other's elements out twice.
    constexpr int kThreads = 6;
    constexpr int kRounds = 400;
    std::atomic<int> ready{0};
    std::atomic<int> wrong{0};
    const auto parseMany = [&](int thread) {
        const std::string mine = "t" + std::to_string(thread);
        std::string text;
        for (int i = 0; i < 20; ++i)
            text += "(" + mine + " (n " + mine + "_" + std::to_string(i) + ") (ax -0.00) (rt 1 2 3))";
        ++ready;
        while (ready.load() < kThreads) {
        }
        for (int round = 0; round < kRounds; ++round) {
            parser::SexpReader reader(text);
            int lists = 0;
            while (const parser::SexpPtr e = reader.next()) {
                const sexp_t* name = parser::nextOf(parser::firstOf(parser::nextOf(parser::firstOf(e.get()))));
                if (parser::atomText(parser::firstOf(e.get())) != mine ||
                    parser::atomText(name) != mine + "_" + std::to_string(lists))
                    ++wrong;
                ++lists;
            }
            if (lists != 20 || !reader.endedCleanly())
                ++wrong;
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(parseMany, t);
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}
