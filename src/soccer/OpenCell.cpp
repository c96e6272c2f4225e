#include "soccer/OpenCell.h"

#include "lib/math/TLine2.h"
#include "soccer/FieldAngles.h"

namespace soccer {

OpenCell::OpenCell(const Vector2f& point, float xMin, float xMax, float yMin, float yMax)
    : mCell(point, xMin, xMax, yMin, yMax),
      mHoldsPoint(math::isFinite(point) && xMin < point.x() && point.x() < xMax && yMin < point.y() &&
                  point.y() < yMax) {}

void OpenCell::cutBy(const PlayerMap& players, unsigned skip) {
    const Vector2f& p = mCell.innerPoint();
    for (const auto& [unum, pos] : players) {
        if (unum == skip)
            continue;
        const Vector2f q = angles::xy(pos);
        const Vector2f d = q - p;
        if (!math::isFinite(q) || d.length() < angles::kNoLength)
            continue;
        // The line a*y + b*x + c = 0 through the middle of p and q, with (b, a) along p -> q.
        const Vector2f mid = (p + q) * 0.5f;
        mCell.cutByLine(math::TLine2<float>(d.y(), d.x(), -(d.y() * mid.y() + d.x() * mid.x())));
    }
}

}  // namespace soccer
