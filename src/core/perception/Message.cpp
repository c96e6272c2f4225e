/*
 * Packs two kinds of team message into short fixed-length text and unpacks them from heard text.
 * Each decoder asks findCode where the code starts, checks the length before it looks at the later
 * characters, reads the values into locals and copies them to the members last, so a refused text
 * leaves the earlier decoded values standing. The encoders are static and touch no object; they
 * test against the same limits as the decoders, which keeps both directions in step.
 */
#include "core/perception/Message.h"

#include <cmath>
#include <cstring>
#include <iostream>

namespace perception {
namespace {

/** Appends the three characters of one coordinate. False for a coordinate that is not finite. */
bool appendCoordinate(std::string& code, float coordinate) {
    if (!std::isfinite(coordinate))
        return false;
    // Cutting toward zero comes before the sign test: -0.004 becomes a zero that is not below 0,
    // so it is coded as 000 and not with a letter.
    double centimetres = std::trunc(static_cast<double>(coordinate) * 100.0);
    // Holding the magnitude to 999 keeps the cast to int in range and the hundreds to one digit,
    // so a negative value starts with a letter from A to J, the span decodeCoordinate accepts.
    if (centimetres > Message::MAX_CENTIMETRES)
        centimetres = Message::MAX_CENTIMETRES;
    if (centimetres < -Message::MAX_CENTIMETRES)
        centimetres = -Message::MAX_CENTIMETRES;
    const bool negative = centimetres < 0;
    const int e = static_cast<int>(negative ? -centimetres : centimetres);
    // For -2.5 e is 250 and the group becomes C50; for 2.5 it becomes 250.
    code += static_cast<char>((negative ? 'A' : '0') + e / 100);
    code += static_cast<char>('0' + e / 10 % 10);
    code += static_cast<char>('0' + e % 10);
    return true;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

/** Decodes one coordinate group; false when a character is not where the code allows it. */
bool decodeCoordinate(std::string_view group, float& out) {
    // The group must hold three characters; DestructSen1 ensures this by its length check.
    const char c0 = group[0];
    if (!isDigit(group[1]) || !isDigit(group[2]))
        return false;
    const int rest = 10 * (group[1] - '0') + (group[2] - '0');
    if (isDigit(c0))
        out = static_cast<float>(100 * (c0 - '0') + rest) / 100.0f;
    else if (c0 >= 'A' && c0 <= 'J')
        out = -static_cast<float>(100 * (c0 - 'A') + rest) / 100.0f;
    else
        return false;
    return true;
}

/** A letter 'A' + value with value in [low, high]; -1 otherwise. */
int letterValue(char c, int low, int high) {
    const int value = c - 'A';
    return value >= low && value <= high ? value : -1;
}

}  // namespace

std::string_view Message::findCode(std::string_view text) {
    const std::size_t searched = text.size() < 20 ? text.size() : 20;
    const std::size_t comma = text.substr(0, searched).find(',');
    // In a12.5,SD4ICE the comma is at 5, so the code starts at 6. A comma that is the last
    // character leads to an empty result through the test below.
    const std::size_t start = comma != std::string_view::npos ? comma + 1 : 21;
    if (start >= text.size())
        return {};
    return text.substr(start);
}

std::string Message::makeSen1(char* /*unused*/, int number, bool flag, mVector3f pos1, mVector3f pos2) {
    if (number < 0 || number > MAX_NUMBER) {
        std::cerr << "[Message] refuses a sen1 code with the number " << number << '\n';
        return {};
    }
    std::string code;
    code.reserve(SEN1_LENGTH);
    code += 'S';
    code += static_cast<char>('A' + number);
    code += 'A';
    code += flag ? '0' : '1';
    if (!appendCoordinate(code, pos1.x) || !appendCoordinate(code, pos1.y) ||
        !appendCoordinate(code, pos2.x) || !appendCoordinate(code, pos2.y)) {
        std::cerr << "[Message] refuses a sen1 code with a coordinate that is not finite\n";
        return {};
    }
    return code;
}

bool Message::DestructSen1(const char* text) {
    return text != nullptr && DestructSen1(std::string_view(text));
}

bool Message::DestructSen1(std::string_view text) {
    const std::string_view code = findCode(text);
    if (code.empty() || code[0] != 'S') {
        mValid = false;
        return false;
    }
    // The exact length makes the fixed indexes and the four substr calls below valid. A failure
    // from here on leaves mValid as it was, unlike a code without the leading S.
    if (code.size() != SEN1_LENGTH || code[2] != 'A')
        return false;
    const int number = letterValue(code[1], 0, MAX_NUMBER);
    if (number < 0 || (code[3] != '0' && code[3] != '1'))
        return false;
    // Decoded into a local array first, so that a bad fourth group cannot leave half of the
    // positions replaced.
    float values[4];
    for (std::size_t i = 0; i < 4; ++i) {
        if (!decodeCoordinate(code.substr(4 + 3 * i, 3), values[i]))
            return false;
    }
    // No copy is made: mText points into the caller's buffer and may be used only as long as that
    // buffer lives.
    mText = code.data();
    mNumber = number;
    mFlag = code[3] == '0';
    mPos1.x = values[0];
    mPos1.y = values[1];
    mPos2.x = values[2];
    mPos2.y = values[3];
    return true;
}

std::string Message::MakeDirectMsg(configuration::Formation::FormationType formation, int a, int b, int c) {
    const int mode = static_cast<int>(formation);
    if (mode < 0 || mode > MAX_FORMATION || a < 0 || a >= ZONE_COLUMNS || b < 0 || b >= ZONE_ROWS || c < 1 ||
        c > MAX_DESIGNATED_PLAYER) {
        std::cerr << "[Message] refuses a direct message with the values " << mode << ' ' << a << ' ' << b
                  << ' ' << c << '\n';
        return {};
    }
    // Mode 4, column 8, row 2 and player 4 give SD4ICE.
    std::string code = "SD";
    code += static_cast<char>('0' + mode);
    code += static_cast<char>('A' + a);
    code += static_cast<char>('A' + b);
    code += static_cast<char>('A' + c);
    return code;
}

bool Message::DestructDirectMsg(const char* text) {
    return text != nullptr && DestructDirectMsg(std::string_view(text));
}

bool Message::DestructDirectMsg(std::string_view text) {
    const std::string_view code = findCode(text);
    if (code.empty() || code[0] != 'S') {
        mValid = false;
        return false;
    }
    if (code.size() != DIRECT_LENGTH || code[1] != 'D')
        return false;
    // No digit test is needed: a character below '0' gives a negative mode and one above '6'
    // exceeds MAX_FORMATION, so the range test refuses both.
    const int mode = code[2] - '0';
    const int zoneI = letterValue(code[3], 0, ZONE_COLUMNS - 1);
    const int zoneJ = letterValue(code[4], 0, ZONE_ROWS - 1);
    // The lower limit is 1, so the letter A is refused here although it is a valid zone letter.
    const int designated = letterValue(code[5], 1, MAX_DESIGNATED_PLAYER);
    if (mode < 0 || mode > MAX_FORMATION || zoneI < 0 || zoneJ < 0 || designated < 0)
        return false;
    mFormation = static_cast<configuration::Formation::FormationType>(mode);
    mZoneI = zoneI;
    mZoneJ = zoneJ;
    mDesignatedPlayer = designated;
    return true;
}

}  // namespace perception
