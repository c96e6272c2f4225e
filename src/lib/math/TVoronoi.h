#pragma once

#include <cmath>
#include <iostream>

#include "lib/math/TConvexPolygon.h"
#include "lib/math/TLine2.h"
#include "lib/math/TSegment2.h"
#include "lib/math/TVector.h"

namespace math {

/**
 * A convex cell around an inner (generator) point: positioning starts from a box around
 * a player and cuts it by the perpendicular bisector towards every other player, which
 * leaves the player's Voronoi cell. A plain value, used on the think loop.
 */
template <class T>
class TVoronoi : public TConvexPolygon<T> {
public:
    /** No edges yet, inner point (0, 0): fill the edges and set the inner point before cutting. */
    TVoronoi() = default;

    /**
     * The axis-aligned box as four edges, counter-clockwise from (xMin, yMin):
     * along the bottom, up the right side, along the top, down the left side.
     */
    TVoronoi(const TVector<T, 2>& innerPoint, T xMin, T xMax, T yMin, T yMax) : mInnerPoint(innerPoint) {
        const TVector<T, 2> p0(xMin, yMin), p1(xMax, yMin), p2(xMax, yMax), p3(xMin, yMax);
        this->mEdges = {TSegment2<T>(p0, p1), TSegment2<T>(p1, p2), TSegment2<T>(p2, p3),
                        TSegment2<T>(p3, p0)};
    }

    const TVector<T, 2>& innerPoint() const { return mInnerPoint; }
    void setInnerPoint(const TVector<T, 2>& innerPoint) { mInnerPoint = innerPoint; }

    /**
     * Cuts the cell by the line and keeps the part on the inner point's side, in place.
     * A line that misses the cell or only touches it leaves it as it is. A cut line
     * through the inner point has no side to keep: a message, and the cell stays.
     *
     * Where the boundary leaves the kept side, the edge is shortened to the crossing and
     * a new edge along the line runs to where the boundary comes back; edges wholly on
     * the far side go. When the list starts on the far side, it then starts with the
     * edge where the boundary comes back and ends with the edge along the line. Sides
     * are exact signs, so a line through a vertex cuts there, and an edge parallel to
     * the line is never mistaken for a crossed one.
     */
    void cutByLine(const TLine2<T>& line) {
        auto& edges = this->mEdges;
        bool anyBelow = false, anyAbove = false;
        for (const TSegment2<T>& edge : edges) {
            for (const T f : {line.calValue(edge.p1()), line.calValue(edge.p2())}) {
                anyBelow = anyBelow || f < T(0);
                anyAbove = anyAbove || f > T(0);
            }
        }
        if (!anyBelow || !anyAbove)
            return;
        const T inner = line.calValue(mInnerPoint);
        if (inner == T(0) || std::isnan(inner)) {
            std::cerr << __FILE__ << __LINE__ << "cutByLine"
                      << "the line can not though the inner point!" << std::endl;
            return;
        }
        const T side = inner > T(0) ? T(1) : T(-1);

        bool leftKeptSide = false, cameBack = false;
        TVector<T, 2> exitPoint, firstEntry;
        for (auto edge = edges.begin(); edge != edges.end();) {
            const TVector<T, 2> a = edge->p1(), b = edge->p2();
            const T fa = side * line.calValue(a), fb = side * line.calValue(b);
            if (fa >= T(0) && fb >= T(0)) {
                ++edge;
            } else if (fa < T(0) && fb < T(0)) {
                edge = edges.erase(edge);
            } else if (fa >= T(0)) {
                // The boundary leaves the kept side on this edge (or at its first end point).
                exitPoint = fa > T(0) ? crossing(*edge, line, fa, fb) : a;
                leftKeptSide = true;
                if (fa > T(0)) {
                    *edge = TSegment2<T>(a, exitPoint);
                    ++edge;
                } else {
                    edge = edges.erase(edge);
                }
            } else {
                // The boundary comes back on this edge (or at its second end point).
                const TVector<T, 2> entry = fb > T(0) ? crossing(*edge, line, fa, fb) : b;
                const bool keepsPart = fb > T(0);
                if (keepsPart)
                    *edge = TSegment2<T>(entry, b);
                else
                    edge = edges.erase(edge);
                if (leftKeptSide) {
                    edges.insert(edge, TSegment2<T>(exitPoint, entry));
                    leftKeptSide = false;
                } else if (!cameBack) {
                    firstEntry = entry;
                    cameBack = true;
                }
                if (keepsPart)
                    ++edge;
            }
        }
        if (leftKeptSide && cameBack)
            edges.push_back(TSegment2<T>(exitPoint, firstEntry));
    }

private:
    /**
     * Where the line crosses an edge whose end points lie strictly on opposite sides
     * (fa and fb of opposite signs): the crossing of the two lines, edge first, or, where
     * rounding puts that outside the edge, the point that divides the edge by the sides.
     */
    static TVector<T, 2> crossing(const TSegment2<T>& edge, const TLine2<T>& line, T fa, T fb) {
        TVector<T, 2> point;
        if (edge.calIntersection(line, point) && edge.isInBox(point))
            return point;
        return edge.p1() + (edge.p2() - edge.p1()) * (fa / (fa - fb));
    }

    TVector<T, 2> mInnerPoint;
};

}  // namespace math
