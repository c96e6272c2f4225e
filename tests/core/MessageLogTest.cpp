/*
 * Checks the message log from both sides: the writer puts each non-empty message on a line of its
 * own, and the reader hands the lines back one by one. next() marks the end with an empty string,
 * so an empty line and the end of the file mean the same to a caller. That is why the writer has
 * to keep empty messages and line breaks out of the file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/MessageLogReader.h"
#include "core/MessageLogWriter.h"
#include "support/TempFiles.h"

namespace {

// A missing file also yields an empty string, so an empty result alone does not show that the file
// exists.
std::string contentOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

/** Every message of a replay, up to the empty one that ends it. */
std::vector<std::string> replay(const std::string& path) {
    core::MessageLogReader reader(path);
    EXPECT_TRUE(reader.isOpen()) << path;
    std::vector<std::string> messages;
    for (std::string message = reader.next(); !message.empty(); message = reader.next())
        messages.push_back(message);
    EXPECT_EQ(reader.next(), "") << "a replay that ended stays ended";
    return messages;
}

}  // namespace

TEST(MessageLogTest, ReplayReadsOneMessagePerLineUntilTheEndOrAnEmptyLine) {
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::string> messages;
    };
    // In the third row (b) is not delivered, because the empty line before it already ends the
    // replay.
    const Case cases[] = {
        {"final newline", "(time (now 1))\n(time (now 2))\n", {"(time (now 1))", "(time (now 2))"}},
        {"no final newline", "(time (now 1))\n(time (now 2))", {"(time (now 1))", "(time (now 2))"}},
        {"empty line in the middle", "(a)\n\n(b)\n", {"(a)"}},
        {"empty line first", "\n(a)\n", {}},
        {"empty file", "", {}},
        {"blanks and tabs are kept", " (a)\t\n", {" (a)\t"}},
    };
    TempFiles files;
    for (const Case& c : cases)
        EXPECT_EQ(replay(files.write("log", c.content)), c.messages) << c.name;
}

TEST(MessageLogTest, ReplayEndsAtALineLongerThanAnyMessage) {
    TempFiles files;
    // The long line holds one character more than 1 MiB. It is neither returned nor skipped: the
    // replay stops there, so (b) does not come either.
    const std::string path = files.write("log", "(a)\n" + std::string(1024 * 1024 + 1, 'x') + "\n(b)\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(replay(path), std::vector<std::string>{"(a)"});
    EXPECT_NE(testing::internal::GetCapturedStderr().find("[ERROR]"), std::string::npos);
}

TEST(MessageLogTest, ReplayOfAMissingFileOrAFolderIsNotOpen) {
    TempFiles files;
    EXPECT_FALSE(core::MessageLogReader(files.path("missing.log")).isOpen());
    EXPECT_FALSE(core::MessageLogReader(files.path("")).isOpen());
}

TEST(MessageLogTest, WriterEmptiesTheFileAndWritesEachMessageFlushedOnItsLine) {
    TempFiles files;
    const std::string path = files.write("localhost.log", "old content\n");
    core::MessageLogWriter log;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(log.open(path));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "write messages to file " + path + "\n");
    EXPECT_EQ(contentOf(path), "");

    log.write("(time (now 0.02))(GS (t 0.00) (pm BeforeKickOff))");
    // The writer is still open here, so the text can only be seen if write() has flushed it.
    EXPECT_EQ(contentOf(path), "(time (now 0.02))(GS (t 0.00) (pm BeforeKickOff))\n") << "flushed at once";
    log.write("");
    // Written as it stands, the line break would split this message into two on replay; a blank
    // takes its place. The empty message before it must leave no line, or the replay below would
    // stop after the first message.
    log.write("(hear 1.0 self (a\nb))");
    EXPECT_EQ(contentOf(path), "(time (now 0.02))(GS (t 0.00) (pm BeforeKickOff))\n(hear 1.0 self (a b))\n");
    EXPECT_EQ(replay(path), (std::vector<std::string>{"(time (now 0.02))(GS (t 0.00) (pm BeforeKickOff))",
                                                      "(hear 1.0 self (a b))"}));
}

TEST(MessageLogTest, WriterMakesTheMissingFoldersOfItsPath) {
    TempFiles files;
    const std::string path = files.path("logs/QOR-3/localhost.log");
    core::MessageLogWriter log;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(log.open(path));
    testing::internal::GetCapturedStdout();
    log.write("(time (now 0.02))");
    EXPECT_EQ(contentOf(path), "(time (now 0.02))\n");
}

TEST(MessageLogTest, WriterWarnsWhenTheFolderCannotBeMadeAndWritesNothing) {
    TempFiles files;
    // A file stands where the folder should be.
    const std::string path = files.write("no-folder", "a file") + "/localhost.log";
    core::MessageLogWriter log;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(log.open(path));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "can not open file " + path + " for offclient logging\n");
    EXPECT_FALSE(log.isOpen());
    EXPECT_NO_THROW(log.write("(a)"));
}
