#pragma once

#include <fstream>
#include <string>

namespace core {

/**
 * Reads a message log back for replay: one message per line, the newline dropped. A
 * last line without a newline is still a message. The replay ends at the end of the
 * file or at the first empty line, and stays ended. Owned by CommUnit in replay mode;
 * read by one thread at a time (the main thread during start-up, then the sense thread).
 */
class MessageLogReader {
public:
    /** Opens the file; see isOpen. */
    explicit MessageLogReader(const std::string& path);

    /** False when the file could not be opened for reading (a folder cannot). */
    bool isOpen() const { return mOpen; }

    /**
     * The next message, or the empty text when the replay is over. A line longer than the
     * longest message the link takes ends the replay with a line on standard error.
     */
    std::string next();

private:
    std::ifstream mFile;
    bool mOpen = false;
    bool mEnded = false;
};

}  // namespace core
