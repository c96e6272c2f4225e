/*
 * Turns text into numbers in two ways. The strict functions share two templates that parse with
 * from_chars and write the output only after every check has passed. The lenient ones first
 * measure the leading part that looks like a number, then hand a terminated copy of just that part
 * to the C library.
 */
#include "lib/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace parser {
namespace {

/** Drops one leading '+' that starts a number; from_chars does not take it. */
std::string_view dropPlus(std::string_view text) {
    // A sign after the plus keeps the plus in place, so "+-5" is refused instead of being read as
    // -5. A lone "+" also stays and fails to parse.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+')
        text.remove_prefix(1);
    return text;
}

template <class T>
bool toFloatingStrict(std::string_view text, T& out) {
    text = dropPlus(text);
    if (text.empty())
        return false;
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
    // Stopping before the end refuses "12abc"; the finite test is needed because from_chars
    // accepts "inf" and "nan".
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

template <class T>
bool toIntegerStrict(std::string_view text, T& out) {
    text = dropPlus(text);
    if (text.empty())
        return false;
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
    if (ec != std::errc() || ptr != end)
        return false;
    out = value;
    return true;
}

/** The length of the longest leading part shaped like [+-]digits[.digits][e[+-]digits]. */
std::size_t leadingNumberLength(std::string_view text, bool allowFraction) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i - start;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t mantissa = digits();
    if (allowFraction && i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    // At least one digit is required on either side of the point: ".5" and "5." pass, "-" and "."
    // do not.
    if (mantissa == 0)
        return 0;
    if (allowFraction && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        const std::size_t beforeExponent = i;
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        // An exponent without digits is given back: in "2.5e+x" the scan reaches 5, then returns
        // to 3, leaving "2.5".
        if (digits() == 0)
            i = beforeExponent;
    }
    return i;
}

}  // namespace

bool toFloatStrict(std::string_view text, float& out) {
    return toFloatingStrict(text, out);
}
bool toDoubleStrict(std::string_view text, double& out) {
    return toFloatingStrict(text, out);
}
bool toIntStrict(std::string_view text, int& out) {
    return toIntegerStrict(text, out);
}
bool toLongStrict(std::string_view text, long& out) {
    return toIntegerStrict(text, out);
}

double toDoubleLenient(std::string_view text) {
    const std::size_t n = leadingNumberLength(text, true);
    if (n == 0)
        return 0.0;
    // strtod needs a terminated string; numbers on the wire are short.
    const std::string number(text.substr(0, n));
    // A huge exponent such as "1e999" overflows to infinity here, where the strict version refuses
    // it.
    return std::strtod(number.c_str(), nullptr);
}

long toLongLenient(std::string_view text) {
    // With fractions off, the scan stops at a point or an exponent, so "3.7" gives 3.
    const std::size_t n = leadingNumberLength(text, false);
    if (n == 0)
        return 0;
    const std::string number(text.substr(0, n));
    return std::strtol(number.c_str(), nullptr, 10);
}

}  // namespace parser
