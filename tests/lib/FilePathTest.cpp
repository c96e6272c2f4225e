#include "lib/FilePath.h"

#include <string>

#include <gtest/gtest.h>

TEST(FilePathTest, ClimbsOutOnlyThroughADotDotComponent) {
    struct Case {
        std::string path;
        bool climbs;
    };
    const Case cases[] = {
        {"..", true},
        {"../textures/a.png", true},
        {"rsg/../../etc", true},
        {"rsg/agent/..", true},
        {"/..", true},
        {"a//../b", true},
        {std::string("a\0b/..", 6), true},  // a NUL is just another byte of a component
        {"", false},
        {"rsg/agent/nao/nao.rsg", false},
        {"/abs/path/", false},
        {".", false},
        {"./a", false},
        {"...", false},
        {"..a/b", false},
        {"a/b..", false},
        {"a/.../b", false},
        {"..\\x", false},  // only "/" separates components
    };
    for (const Case& c : cases)
        EXPECT_EQ(filepath::climbsOutOfFolder(c.path), c.climbs) << '"' << c.path << '"';
}

TEST(FilePathTest, NeverReadsPastTheView) {
    // The view ends before the "..": what follows in memory is not part of the path.
    const std::string text = "a/b/..";
    EXPECT_FALSE(filepath::climbsOutOfFolder(std::string_view(text.data(), 4)));
    EXPECT_TRUE(filepath::climbsOutOfFolder(std::string_view(text.data(), 6)));
}
