#include "task/ShotTable.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string_view>

namespace task {
namespace {

/** How much of a faulty line its report shows. */
constexpr std::size_t kShownLength = 40;

/**
 * Reads one line up to '\n' (consumed) or the end of the file into line, keeping at most limit
 * + 1 characters so that an overlong line is known as one without being held whole. False when
 * nothing was left to read.
 */
bool readLine(std::istream& in, std::string& line, std::size_t limit) {
    line.clear();
    std::streambuf* buffer = in.rdbuf();
    bool any = false;
    for (;;) {
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            return any;
        }
        any = true;
        if (c == '\n')
            return true;
        if (line.size() <= limit)
            line.push_back(static_cast<char>(c));
    }
}

bool isBlank(std::string_view text) {
    for (const char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            return false;
    return true;
}

/** The next number of text from pos on, skipping white space; false unless a finite one is there. */
bool readNumber(const std::string& text, std::size_t& pos, float& value) {
    const char* begin = text.c_str() + pos;
    char* end = nullptr;
    value = std::strtof(begin, &end);
    if (end == begin || !std::isfinite(value))
        return false;
    pos += static_cast<std::size_t>(end - begin);
    return true;
}

/** Shows a faulty line: its start, printable characters only. */
std::string shown(const std::string& line) {
    std::string text;
    for (std::size_t i = 0; i < line.size() && i < kShownLength; ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        text.push_back(std::isprint(c) ? static_cast<char>(c) : '?');
    }
    if (line.size() > kShownLength)
        text += "...";
    return text;
}

}  // namespace

bool ShotTable::load(const std::string& path, Table& table) {
    std::ifstream in(path);
    if (!in)
        return false;
    std::string line;
    int lineNumber = 0;
    int faults = 0;
    const auto fault = [&](const char* what) {
        if (++faults <= kReportedFaults)
            std::cerr << "[WARNING] shot table " << path << ':' << lineNumber << ": " << what << ", skipped: \""
                      << shown(line) << "\"\n";
    };
    while (readLine(in, line, kMaxLineLength)) {
        ++lineNumber;
        if (line.size() > kMaxLineLength) {
            fault("line too long");
            continue;
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (isBlank(line))
            continue;
        const std::size_t first = line.find_first_not_of(" \t");
        if (line[first] == '#')
            continue;
        std::size_t pos = 0;
        float key = 0, dx = 0, dy = 0;
        if (!readNumber(line, pos, key) || !readNumber(line, pos, dx) || !readNumber(line, pos, dy) ||
            !isBlank(std::string_view(line).substr(pos))) {
            fault("not three numbers (key, travel x, travel y)");
            continue;
        }
        const float distance = std::sqrt(dx * dx + dy * dy);
        if (!std::isfinite(distance)) {
            fault("travel out of range");
            continue;
        }
        table[key] = distance;
    }
    if (faults > kReportedFaults)
        std::cerr << "[WARNING] shot table " << path << ": " << faults - kReportedFaults
                  << " further faulty lines skipped\n";
    return true;
}

}  // namespace task
