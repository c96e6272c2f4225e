/*
 * Reads the server time from its list and writes it back as text. The constructor and update both
 * go through readTimeValue, which writes its output only once the value has passed the tests, so
 * mNow can be handed to it directly.
 */
#include "core/perception/Time.h"

#include <cctype>
#include <cmath>
#include <ostream>

#include "lib/NumberText.h"
#include "lib/sexp/Sexp.h"

namespace perception {
namespace {

/** True when the text, after an optional sign, begins with "inf" or "nan" in any case. */
bool namesNonFinite(std::string_view text) {
    if (!text.empty() && (text[0] == '+' || text[0] == '-'))
        text.remove_prefix(1);
    if (text.size() < 3)
        return false;
    const auto lower = [&](std::size_t i) {
        // The cast to unsigned char is needed because tolower is undefined for negative character
        // values.
        return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    };
    const char a = lower(0), b = lower(1), c = lower(2);
    return (a == 'i' && b == 'n' && c == 'f') || (a == 'n' && b == 'a' && c == 'n');
}

}  // namespace

Time::Time(const sexp_t* first) {
    // On success mStep keeps its default of 0.02.
    if (!update(first)) {
        mNow = 0;
        mStep = 0;
    }
}

bool Time::update(const sexp_t* first) {
    const sexp_t* value = parser::nextOf(parser::firstOf(first));
    if (!parser::isAtom(value))
        return false;
    return readTimeValue(parser::atomText(value), mNow);
}

bool Time::readTimeValue(std::string_view text, float& out) {
    if (namesNonFinite(text))
        return false;
    const double value = parser::toDoubleLenient(text);
    // Range is checked in double, before narrowing: 100000.001 is refused here, though as a float
    // it would round to the limit itself.
    if (!std::isfinite(value) || value < 0 || value > MAX_TIME)
        return false;
    out = static_cast<float>(value);
    return true;
}

std::ostream& operator<<(std::ostream& out, const Time& time) {
    return out << "(time (now " << time.mNow << "))";
}

}  // namespace perception
