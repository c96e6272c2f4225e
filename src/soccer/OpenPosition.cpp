#include "soccer/OpenPosition.h"

#include <algorithm>
#include <cmath>

#include "lib/math/Angle.h"
#include "lib/math/TVoronoi.h"

namespace soccer {

namespace {

/** Two players closer than this stand on one spot: no bisector between them. */
constexpr float kSameSpot = 1e-3f;

}  // namespace

math::TLine2<float> OpenPosition::bisector(const math::Vector2f& p, const math::Vector2f& q) {
    // Points X with (X - m) . (q - p) = 0, m the middle: a·y + b·x + c = 0.
    const float a = q.y() - p.y();
    const float b = q.x() - p.x();
    const math::Vector2f m = (p + q) * 0.5f;
    return math::TLine2<float>(a, b, -(a * m.y() + b * m.x()));
}

bool OpenPosition::calOpenPos(const math::Vector2f& me, unsigned myUnum, const math::Vector2f& ball,
                              const PlayerMap& teammates, const PlayerMap& opponents, math::Vector2f& point) {
    const float xMin = std::min(std::max(ball.x() - 5.0f, -9.0f), me.x() - 0.5f);
    const float xMax = std::min(ball.x() + 5.0f, 9.0f);
    const float yMin = std::max(ball.y() - 5.0f, -6.0f);
    const float yMax = std::min(ball.y() + 5.0f, 6.0f);
    const bool inside = me.x() > xMin && me.x() < xMax && me.y() > yMin && me.y() < yMax;
    if (!inside || !(xMax - xMin > kSameSpot) || !(yMax - yMin > kSameSpot))
        return false;
    math::TVoronoi<float> cell(me, xMin, xMax, yMin, yMax);
    auto cutBy = [&](const math::Vector3f& other) {
        const math::Vector2f o(other.x(), other.y());
        if ((o - me).length() >= kSameSpot)
            cell.cutByLine(bisector(me, o));
    };
    for (const auto& [unum, pos] : teammates) {
        if (unum != myUnum)
            cutBy(pos);
    }
    for (const auto& [unum, pos] : opponents)
        cutBy(pos);
    point = cell.calCentroid();
    return true;
}

float OpenPosition::circularMean(float a, float b) {
    const float x = math::cosDeg(a) + math::cosDeg(b);
    const float y = math::sinDeg(a) + math::sinDeg(b);
    if (std::fabs(x) < 1e-4f && std::fabs(y) < 1e-4f)
        return math::normalizeAngle(a);
    return math::atan2Deg(y, x);
}

}  // namespace soccer
