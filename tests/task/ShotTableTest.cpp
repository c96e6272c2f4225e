// The shot-table reader: records a line, kept apart by empty lines or not, comments, repeated
// keys, and untrusted text (overlong lines, lines that are not three numbers, a last line without
// its line end) reported and skipped without losing the records around them.

#include <string>

#include <gtest/gtest.h>

#include "support/TempFiles.h"
#include "task/ShotTable.h"

namespace {

using task::ShotTable;

// The outcome of one read: the return value, the table filled from empty, and everything written
// to stderr meanwhile, so that a test can demand silence as well as a certain report.
struct Loaded {
    bool ok;
    ShotTable::Table table;
    std::string errors;
};

// Goes through a real file, because the reader takes a path. The file helper lives until the
// function returns, so it outlasts the read.
Loaded load(const std::string& text) {
    TempFiles files;
    const std::string path = files.write("table.data", text);
    Loaded result;
    // Capturing starts just before the read and ends just after it, so errors holds the reader's
    // output alone. Each capture has to be ended before the next begins, as gtest allows one at a
    // time.
    testing::internal::CaptureStderr();
    result.ok = ShotTable::load(path, result.table);
    result.errors = testing::internal::GetCapturedStderr();
    return result;
}

// The first number is the key, and the stored value is the length of the other two taken as a
// vector: 3 and 4 give 5, -3.5 and 0 give 3.5.
TEST(ShotTableTest, ReadsRecordsAsKeyToTravelDistance) {
    struct Case {
        const char* name;
        const char* text;
        ShotTable::Table expected;
    } cases[] = {
        {"records apart by empty lines", "10 3 4\n\n20 6 8\n\n", {{10, 5}, {20, 10}}},
        {"records on consecutive lines", "10 3 4\n20 6 8\n", {{10, 5}, {20, 10}}},
        {"last line without its line end", "10 3 4\n\n20 6 8", {{10, 5}, {20, 10}}},
        {"a repeated key keeps the later record", "10 3 4\n\n10 0 7\n", {{10, 7}}},
        {"comments and blank lines", "# ankle angle, travel x, travel y\n  \n10 3 4\n\t# more\n", {{10, 5}}},
        {"line ends of another system", "10 3 4\r\n\r\n20 6 8\r\n", {{10, 5}, {20, 10}}},
        {"tabs and decimals", "0.1\t-3.5\t0.0\n", {{0.1f, 3.5f}}},
        {"an empty file", "", {}},
    };
    for (const Case& c : cases) {
        const Loaded r = load(c.text);
        EXPECT_TRUE(r.ok) << c.name;
        EXPECT_EQ(r.errors, "") << c.name;
        // Equal sizes plus every expected key found means that there are no extra records either.
        // Both checks are fatal because at() throws on a missing key. Keys must match exactly;
        // only the distance has a tolerance.
        ASSERT_EQ(r.table.size(), c.expected.size()) << c.name;
        for (const auto& [key, distance] : c.expected) {
            ASSERT_EQ(r.table.count(key), 1u) << c.name << " key " << key;
            EXPECT_NEAR(r.table.at(key), distance, 1e-5) << c.name << " key " << key;
        }
    }
}

TEST(ShotTableTest, FaultyLinesAreReportedAndSkippedWithoutLosingTheNextRecord) {
    // The line is kMaxLineLength + 7 characters long. Cut off at the limit it would look like the
    // valid record 10 3 4, and the size check below would then find two records instead of one.
    const std::string overlong = "10 3 4" + std::string(ShotTable::kMaxLineLength, ' ') + "0";
    struct Case {
        const char* name;
        // A std::string and not a char pointer, so that the NUL case survives: its explicit length
        // 15 is 4 characters, the NUL, 3 more with the line end, and 7 for the second line.
        std::string text;
        const char* report;
    } cases[] = {
        // The record after a long line is read from its own first character on.
        {"a line longer than the limit", overlong + "\n20 6 8\n", ":1: line too long"},
        {"two numbers only", "10 3\n20 6 8\n", ":1: not three numbers"},
        {"a word", "ten 3 4\n20 6 8\n", ":1: not three numbers"},
        {"a fourth number", "10 3 4 5\n20 6 8\n", ":1: not three numbers"},
        {"not a finite number", "10 nan 4\n20 6 8\n", ":1: not three numbers"},
        {"a travel whose square overflows", "10 3e30 4e30\n20 6 8\n", ":1: travel out of range"},
        {"a NUL byte", std::string("10 3\0 4\n20 6 8\n", 15), ":1: not three numbers"},
    };
    for (const Case& c : cases) {
        const Loaded r = load(c.text);
        EXPECT_TRUE(r.ok) << c.name;
        ASSERT_EQ(r.table.size(), 1u) << c.name;
        EXPECT_FLOAT_EQ(r.table.at(20), 10) << c.name;
        // Searching backwards from position 0 can only match at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(r.errors.rfind("[WARNING] shot table ", 0), 0u) << c.name << ": " << r.errors;
        EXPECT_NE(r.errors.find(c.report), std::string::npos) << c.name << ": " << r.errors;
        // The first line end is also the last character, hence exactly one line. Empty output
        // would pass here, both sides being npos, but it fails the prefix check above.
        EXPECT_EQ(r.errors.find('\n'), r.errors.size() - 1) << c.name << ": one line, " << r.errors;
    }
}

TEST(ShotTableTest, AFloodOfFaultyLinesIsReportedBriefly) {
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += "x\n";
    text += "20 6 8\n";
    const Loaded r = load(text);
    EXPECT_EQ(r.table.size(), 1u);
    std::size_t lines = 0;
    for (const char c : r.errors)
        lines += c == '\n';
    // One line for each fault reported singly, plus one summary line. The 995 below is 1000 faults
    // less 5 reported, so changing kReportedFaults means changing that text too.
    EXPECT_EQ(lines, static_cast<std::size_t>(ShotTable::kReportedFaults) + 1);
    EXPECT_NE(r.errors.find("995 further faulty lines skipped"), std::string::npos) << r.errors;
}

TEST(ShotTableTest, TheShippedTablesReadWithoutFaults) {
    for (const char* name : {"data/shoot_rankle-dist.data", "data/shoot_duration-dist.data"}) {
        ShotTable::Table table;
        testing::internal::CaptureStderr();
        // The name is appended without a separator, so QOR_SOURCE_DIR has to end in one.
        EXPECT_TRUE(ShotTable::load(std::string(QOR_SOURCE_DIR) + name, table)) << name;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << name;
        EXPECT_GE(table.size(), 2u) << name;
    }
}

TEST(ShotTableTest, AMissingFileLeavesTheTableAsItWasSilently) {
    // Starts with a record so that a reader which clears the table before opening the file would
    // be noticed.
    ShotTable::Table table{{1, 2}};
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ShotTable::load("/nonexistent/qor/table.data", table));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(table, (ShotTable::Table{{1, 2}}));
}

TEST(ShotTableTest, RecordsAreAddedToWhatTheTableHolds) {
    TempFiles files;
    // Key 10 is in the file too and takes the new distance 5; key 5 is not and keeps its 2.
    ShotTable::Table table{{10, 1}, {5, 2}};
    ShotTable::load(files.write("t", "10 3 4\n"), table);
    EXPECT_EQ(table, (ShotTable::Table{{5, 2}, {10, 5}}));
}

}  // namespace
