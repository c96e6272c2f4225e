#pragma once

#include <string_view>

namespace parser {

/**
 * Strict conversions: the whole text must be one finite number, with nothing before or
 * after it (no blanks), optionally signed. "inf", "nan", hexadecimal and out-of-range
 * values are refused. On failure the output keeps its old value.
 */
bool toFloatStrict(std::string_view text, float& out);
bool toDoubleStrict(std::string_view text, double& out);
/** A decimal integer that fits an int. */
bool toIntStrict(std::string_view text, int& out);
/** A decimal integer that fits a long. */
bool toLongStrict(std::string_view text, long& out);

/**
 * Lenient conversion: the longest leading part of the text that reads as a decimal number,
 * 0 when there is none. Never reads past the view.
 */
double toDoubleLenient(std::string_view text);
/** The longest leading decimal integer, 0 when there is none; clamped to the long range. */
long toLongLenient(std::string_view text);

}  // namespace parser
