/*
 * Reads a log through the file's stream buffer, one byte at a time, so that the length limit holds
 * while a line is still growing. Once mEnded is set, next() touches the file no more.
 */
#include "core/MessageLogReader.h"

#include <filesystem>
#include <iostream>
#include <system_error>

#include "lib/net/PrefixedSocketStream.h"
#include "lib/net/TCPSocket.h"

namespace core {

namespace {

// A logged message was a frame of the link once, so no real line is longer than one.
constexpr std::size_t kMaxLineLength = net::PrefixedSocketStream<net::TCPSocket>::MAX_FRAME_LENGTH;

}  // namespace

MessageLogReader::MessageLogReader(const std::string& path) : mFile(path, std::ios::binary) {
    std::error_code ignored;
    // Opening a folder for reading can succeed on Linux, hence the second test.
    mOpen = mFile.is_open() && !std::filesystem::is_directory(path, ignored);
    mEnded = !mOpen;
}

std::string MessageLogReader::next() {
    if (mEnded)
        return std::string();
    std::string line;
    std::streambuf* source = mFile.rdbuf();
    for (;;) {
        const auto c = source->sbumpc();
        if (std::char_traits<char>::eq_int_type(c, std::char_traits<char>::eof()) || c == '\n')
            break;
        // Tested before appending: a line of exactly kMaxLineLength bytes still passes, one byte
        // more ends the replay.
        if (line.size() == kMaxLineLength) {
            std::cerr << "[ERROR] a line of the message log is longer than " << kMaxLineLength
                      << " bytes: the replay ends here" << std::endl;
            line.clear();
            break;
        }
        line.push_back(std::char_traits<char>::to_char_type(c));
    }
    if (line.empty())
        mEnded = true;
    return line;
}

}  // namespace core
