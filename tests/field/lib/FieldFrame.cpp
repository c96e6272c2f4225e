/*
 * Turns positions and headings from a team's own frame into the field frame, and measures
 * distances and turns.
 */
#include "field/lib/FieldFrame.h"

#include <cmath>

#include "lib/math/Angle.h"

namespace field {

Vec3 toFieldFrame(Side side, const Vec3& own) {
    if (side == Side::Right)
        return Vec3(-own.x(), -own.y(), own.z());
    return own;
}

double headingToFieldFrame(Side side, double ownHeading) {
    return math::normalizeAngle(side == Side::Right ? ownHeading + 180.0 : ownHeading);
}

double headingDifference(double a, double b) {
    // Normalizing the difference makes 170 and -170 lie 20 degrees apart, not 340.
    return std::fabs(math::normalizeAngle(a - b));
}

double planarDistance(const Vec3& a, const Vec3& b) {
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

}  // namespace field
