/*
 * Reads a joint's angle and rate from value lists and adjusts the angle. The constructors and both
 * update methods share readValue, which separates an absent value from one that is not finite; the
 * constructors fall back to 0 where update refuses.
 */
#include "core/perception/Joint.h"

#include <cmath>
#include <ostream>

#include "lib/NumberText.h"
#include "lib/math/Angle.h"
#include "lib/sexp/Sexp.h"

namespace perception {

bool Joint::readValue(const sexp_t* e, float& value, bool& finite) {
    const sexp_t* atom = parser::nextOf(parser::firstOf(e));
    if (!parser::isAtom(atom))
        return false;
    const double read = parser::toDoubleLenient(parser::atomText(atom));
    // A value such as 1e300 is finite as a double but too large for a float, so the narrowed value
    // is tested too.
    finite = std::isfinite(read) && std::isfinite(static_cast<float>(read));
    if (finite)
        value = static_cast<float>(read);
    return true;
}

Joint::Joint(const sexp_t* e) {
    bool finite = false;
    readValue(e, mAngle, finite);
}

Joint::Joint(const sexp_t* e1, const sexp_t* e2) {
    bool finite = false;
    if (!readValue(e1, mAngle, finite))
        return;
    if (e2)
        readValue(e2, mRate, finite);
}

bool Joint::update(const sexp_t* e) {
    bool finite = false;
    float angle = mAngle;
    if (!readValue(e, angle, finite) || !finite)
        return false;
    mAngle = angle;
    return true;
}

bool Joint::update(const sexp_t* e1, const sexp_t* e2) {
    bool finite = false;
    float angle = mAngle;
    if (!readValue(e1, angle, finite) || !finite)
        return false;
    float rate = mRate;
    // Starts as true so that an e2 without a value is no failure; only a rate that is present and
    // not finite is refused.
    bool rateFinite = true;
    if (e2 && readValue(e2, rate, rateFinite) && !rateFinite)
        return false;
    mAngle = angle;
    mRate = rate;
    return true;
}

Joint& Joint::operator+=(float deg) {
    // For example, 170 plus 20 gives 190, which wraps to -170.
    mAngle = math::normalizeAngle(mAngle + deg);
    return *this;
}

std::ostream& operator<<(std::ostream& out, const Joint& joint) {
    return out << "[ax " << joint.mAngle << "]";
}

}  // namespace perception
