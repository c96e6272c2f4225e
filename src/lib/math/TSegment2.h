#pragma once

#include <algorithm>
#include <cmath>

#include "lib/math/TLine2.h"
#include "lib/math/TVector.h"

namespace math {

/**
 * A segment of the field plane: the line through it, then its first and second end
 * point, in that order. Walk planning tests straight moves against obstacle segments
 * with isIntersect; cells and polygons are chains of segments. A plain value.
 */
template <class T>
class TSegment2 : public TLine2<T> {
public:
    /** The segment from p1 to p2; its line is exact at p2 (vertical when the x differ by < 0.0001). */
    TSegment2(const TVector<T, 2>& p1, const TVector<T, 2>& p2)
        : TLine2<T>(TLine2<T>::throughPoints(p1, p2)), mP1(p1), mP2(p2) {}

    const TVector<T, 2>& p1() const { return mP1; }
    const TVector<T, 2>& p2() const { return mP2; }

    T length() const { return (mP2 - mP1).length(); }

    /** True when p lies within the bounding box of the end points, bounds included. */
    bool isInBox(const TVector<T, 2>& p) const {
        return p.x() >= std::min(mP1.x(), mP2.x()) && p.x() <= std::max(mP1.x(), mP2.x()) &&
               p.y() >= std::min(mP1.y(), mP2.y()) && p.y() <= std::max(mP1.y(), mP2.y());
    }

    /**
     * True when the two segments share a point. Crossing lines: the crossing point must
     * lie in this segment's bounding box and on the other segment (its distances to the
     * other's end points add up to less than the other's length + 0.0001), so the test
     * is not quite symmetric near the ends. Parallel lines have no crossing point: the
     * segments meet only when they lie on one line and overlap there.
     */
    bool isIntersect(const TSegment2& other) const {
        TVector<T, 2> p;
        if (!this->calIntersection(other, p))
            return isOverlapOnOneLine(other);
        if (!isInBox(p))
            return false;
        return (p - other.mP1).length() + (p - other.mP2).length() < other.length() + T(kTolerance);
    }

private:
    /** Points closer than this count as touching, as in the crossing test. */
    static constexpr double kTolerance = 0.0001;

    /**
     * Parallel segments: both of the other's end points within the tolerance of this
     * segment's line, and the bounding boxes overlapping (within the tolerance). On one
     * line the boxes overlap exactly when the segments do.
     */
    bool isOverlapOnOneLine(const TSegment2& other) const {
        const T norm = std::sqrt(this->a() * this->a() + this->b() * this->b());
        const T reach = T(kTolerance) * norm;
        if (!(std::fabs(this->calValue(other.mP1)) <= reach && std::fabs(this->calValue(other.mP2)) <= reach))
            return false;
        const auto overlap = [](T a1, T a2, T b1, T b2) {
            return std::max(std::min(a1, a2), std::min(b1, b2)) <=
                   std::min(std::max(a1, a2), std::max(b1, b2)) + T(kTolerance);
        };
        return overlap(mP1.x(), mP2.x(), other.mP1.x(), other.mP2.x()) &&
               overlap(mP1.y(), mP2.y(), other.mP1.y(), other.mP2.y());
    }

    TVector<T, 2> mP1;
    TVector<T, 2> mP2;
};

}  // namespace math
