#pragma once

#include <string>

namespace core {

/**
 * The message of the exception being handled, for a catch-all handler: the message of every
 * ClassException the program throws (they share no base class), what() of a std::exception, or
 * "unknown exception". Call it only inside a catch block. Any thread.
 */
std::string currentExceptionText();

}  // namespace core
