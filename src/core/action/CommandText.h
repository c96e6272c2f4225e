#pragma once

#include <string>

namespace action {

/**
 * Appends a float as a standard output stream writes it by default: at most 6 significant
 * digits, no trailing zeros or point, exponent form below 1e-4 and from 1e6 on (0.00001 is
 * "1e-05"). Independent of any locale and free of allocations beyond out's own growth; the act
 * thread writes every joint speed this way once a cycle.
 */
void appendFloat(std::string& out, float value);

}  // namespace action
