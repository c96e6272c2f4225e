#include "core/MessageLogWriter.h"

#include <filesystem>
#include <iostream>
#include <system_error>

namespace core {

bool MessageLogWriter::open(const std::string& path) {
    if (mFile.is_open())
        mFile.close();
    mFile.clear();
    // The log's folder (logs/<team>-<unum>/) is made when it is missing; its name was checked by
    // the caller. When it cannot be made the open below fails and says so.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ignored;
    if (!folder.empty())
        std::filesystem::create_directories(folder, ignored);
    mFile.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!mFile.is_open()) {
        std::cerr << "can not open file " << path << " for offclient logging" << std::endl;
        return false;
    }
    std::cout << "write messages to file " << path << std::endl;
    return true;
}

void MessageLogWriter::write(std::string_view message) {
    if (message.empty() || !mFile.is_open() || !mFile.good())
        return;
    for (std::size_t start = 0; start < message.size();) {
        const std::size_t newline = message.find('\n', start);
        if (newline == std::string_view::npos) {
            mFile.write(message.data() + start, static_cast<std::streamsize>(message.size() - start));
            break;
        }
        mFile.write(message.data() + start, static_cast<std::streamsize>(newline - start));
        mFile.put(' ');
        start = newline + 1;
    }
    mFile.put('\n');
    mFile.flush();
}

}  // namespace core
