#pragma once

#include <algorithm>
#include <initializer_list>
#include <iostream>
#include <iterator>
#include <list>
#include <utility>

#include "lib/math/TSegment2.h"
#include "lib/math/TVector.h"

namespace math {

/**
 * A convex polygon as its edges in order around it: each edge ends where the next one
 * begins, and the last ends where the first begins. The user fills the edge list;
 * nothing checks that the chain is closed or convex. A plain value, used on the think
 * loop by positioning.
 */
template <class T>
class TConvexPolygon {
public:
    using Edges = std::list<TSegment2<T>>;

    TConvexPolygon() = default;
    explicit TConvexPolygon(Edges edges) : mEdges(std::move(edges)) {}

    Edges& edges() { return mEdges; }
    const Edges& edges() const { return mEdges; }

    /**
     * The area centroid, whichever way the edges run. A polygon without area (its points
     * on one line, or all in one place, as a cell cut down to a point) has none: it gives
     * the mean of its vertices instead, so no position here is ever NaN. With fewer than
     * three edges: a message and the first edge's first end point ((0, 0) without edges).
     */
    TVector<T, 2> calCentroid() const {
        if (mEdges.size() < 3) {
            std::cerr << __FILE__ << "calCentroid" << __LINE__ << "size error" << std::endl;
            return mEdges.empty() ? TVector<T, 2>() : mEdges.front().p1();
        }
        // Fan of triangles from the first vertex: d is twice the signed area of each.
        const TVector<T, 2>& p0 = mEdges.front().p1();
        T area = 0, x = 0, y = 0;
        const auto last = std::prev(mEdges.end());
        for (auto edge = std::next(mEdges.begin()); edge != last; ++edge) {
            const TVector<T, 2>& pi = edge->p1();
            const TVector<T, 2>& pj = edge->p2();
            const T d = (pi.x() - p0.x()) * (pj.y() - p0.y()) - (pi.y() - p0.y()) * (pj.x() - p0.x());
            area += d;
            x += d * (p0.x() + pi.x() + pj.x());
            y += d * (p0.y() + pi.y() + pj.y());
        }
        if (area != T(0)) {
            const TVector<T, 2> centroid = TVector<T, 2>(x, y) * (T(1) / (T(3) * area));
            // A sliver of rounding-noise area can put the quotient anywhere; the centroid of
            // a convex polygon always lies within the box of its vertices.
            if (isFinite(centroid) && isInVertexBox(centroid))
                return centroid;
        }
        return calVertexMean();
    }

protected:
    Edges mEdges;

private:
    /** True when p lies within the bounding box of all end points, bounds included. */
    bool isInVertexBox(const TVector<T, 2>& p) const {
        const TVector<T, 2>& first = mEdges.front().p1();
        T xMin = first.x(), xMax = first.x(), yMin = first.y(), yMax = first.y();
        for (const TSegment2<T>& edge : mEdges) {
            for (const TVector<T, 2>* v : {&edge.p1(), &edge.p2()}) {
                xMin = std::min(xMin, v->x());
                xMax = std::max(xMax, v->x());
                yMin = std::min(yMin, v->y());
                yMax = std::max(yMax, v->y());
            }
        }
        return p.x() >= xMin && p.x() <= xMax && p.y() >= yMin && p.y() <= yMax;
    }

    /** The mean of the edges' first end points: the vertices of a closed chain. */
    TVector<T, 2> calVertexMean() const {
        TVector<T, 2> sum;
        for (const TSegment2<T>& edge : mEdges)
            sum += edge.p1();
        return sum / static_cast<T>(mEdges.size());
    }
};

}  // namespace math
