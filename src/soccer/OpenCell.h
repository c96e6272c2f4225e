#pragma once

#include <map>

#include "lib/math/TVector.h"
#include "lib/math/TVoronoi.h"

namespace soccer {

/**
 * The open space around a point among the players: the box cut by the perpendicular bisector
 * between the point and every player (a Voronoi cell), whose centroid is a place nearer to the
 * point than to anyone else. Used for pass points and open positions. A plain value built and
 * dropped within one think cycle.
 */
class OpenCell {
public:
    using Vector2f = math::Vector2f;
    using PlayerMap = std::map<unsigned, math::Vector3f>;

    /** The box xMin..xMax, yMin..yMax around point; nothing cut yet. */
    OpenCell(const Vector2f& point, float xMin, float xMax, float yMin, float yMax);

    /** Whether the point lies strictly inside the box (false for a box without area or a non-finite point). */
    bool holdsPoint() const { return mHoldsPoint; }

    /**
     * Cuts by the bisector toward each player of the map except the one numbered skip (0 skips
     * none). A player standing on the point, or at a position that is not finite, cuts nothing.
     */
    void cutBy(const PlayerMap& players, unsigned skip);

    /** The centroid of what remains. */
    Vector2f centre() const { return mCell.calCentroid(); }

private:
    math::TVoronoi<float> mCell;
    bool mHoldsPoint;
};

}  // namespace soccer
