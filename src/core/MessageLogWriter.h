#pragma once

#include <fstream>
#include <string>
#include <string_view>

namespace core {

/**
 * The message log ("offclient" logging): every received message on a line of its own,
 * exactly as it came without its length prefix, so the file can be replayed later.
 * Owned by the agent; written by one thread at a time (the main thread during start-up,
 * then the sense thread).
 */
class MessageLogWriter {
public:
    /**
     * Opens the file for writing, emptying an existing one, and makes its folder (with the
     * folders above it) when it is missing. Says "write messages to file <path>" on standard
     * output, or, when the folder cannot be made or the file cannot be opened, "can not open
     * file <path> for offclient logging" on standard error; the agent then runs on without a
     * log. Returns whether the log is open.
     */
    bool open(const std::string& path);

    bool isOpen() const { return mFile.is_open(); }

    /**
     * Writes the message and a newline and flushes, when the log is open and in a good
     * state. The empty message (nothing came) is not written: an empty line ends a replay.
     * A newline inside the message is written as a blank (the same to an
     * S-expression reader), so that a replay still reads one line per message.
     */
    void write(std::string_view message);

private:
    std::ofstream mFile;
};

}  // namespace core
