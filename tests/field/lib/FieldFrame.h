#pragma once

#include "field/lib/GroundTruth.h"

namespace field {

/**
 * Each agent keeps its world in its own team's frame: its own goal at x = -9. For the left team
 * that is the field frame of the monitor; the right team's frame is the field frame turned half a
 * turn about the centre spot. These bring an agent's estimates into the field frame, so estimates
 * of both sides compare with the same ground truth.
 */
Vec3 toFieldFrame(Side side, const Vec3& own);
/** A heading (degrees, counter-clockwise from the own +x) in the field frame, within [-180, 180]. */
double headingToFieldFrame(Side side, double ownHeading);

/** The smallest turn between two headings, degrees in [0, 180]. */
double headingDifference(double a, double b);
/** Distance in the ground plane (x and y only). */
double planarDistance(const Vec3& a, const Vec3& b);

}  // namespace field
