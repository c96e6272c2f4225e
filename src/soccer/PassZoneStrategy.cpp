#include "soccer/PassZoneStrategy.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "core/worldmodel/WorldModel.h"

namespace soccer {
namespace {

/** Farther than this many zones off the grid a coordinate is no zone at all (and safe to cast). */
constexpr float kFarOff = 1000.0f;

/** The zone index of a coordinate measured from the grid's edge, cut toward zero; -1 when it has none. */
int zoneIndex(float fromEdge, float cellSize) {
    const float q = fromEdge / cellSize;
    if (!std::isfinite(q) || std::fabs(q) > kFarOff)
        return -1;
    return static_cast<int>(q);
}

// Base scores, top row (j = 5) first, column 0 (own goal) first.
constexpr int kHome[PassZoneStrategy::kRows][PassZoneStrategy::kColumns] = {
    {-6, -6, -6, -6, -6, 2, 2, 2, 2},   {-96, -6, -6, -6, -6, 2, 2, 2, 2}, {-96, -6, -6, -6, -6, 2, 2, 2, 2},
    {-96, -6, -6, -6, -6, 2, 2, 2, 2}, {-96, -6, -6, -6, -6, 2, 2, 2, 2}, {-6, -6, -6, -6, -6, 2, 2, 2, 2},
};
constexpr int kAttack[PassZoneStrategy::kRows][PassZoneStrategy::kColumns] = {
    {-90, -90, -90, -90, -90, -1, 1, 3, 1}, {-90, -90, -90, -90, -90, 1, 3, 5, 3},
    {-90, -90, -90, -90, -90, 1, 3, 5, 3}, {-90, -90, -90, -90, -90, 1, 3, 5, 3},
    {-90, -90, -90, -90, -90, 1, 3, 5, 3}, {-90, -90, -90, -90, -90, -1, 1, 3, 1},
};
constexpr int kDefend[PassZoneStrategy::kRows][PassZoneStrategy::kColumns] = {
    {1, 3, 5, 7, 7, 7, 7, 7, 7},   {-91, 1, 3, 5, 7, 7, 7, 7, 7}, {-91, 1, 3, 5, 7, 7, 7, 7, 7},
    {-91, 1, 3, 5, 7, 7, 7, 7, 7}, {-91, 1, 3, 5, 7, 7, 7, 7, 7}, {1, 3, 5, 7, 7, 7, 7, 7, 7},
};

}  // namespace

PassZoneStrategy::PassZoneStrategy() {
    const int mode = core::WorldModel::GetSingleton().mFormationType;
    if (mode >= 1 && mode <= 3)
        ZoneAttackInit();
    else if (mode >= 4 && mode <= 6)
        ZoneDefendInit();
    else
        ZoneDefaultInit();
    CalculateOppPlayer();
    CalculateOurPlayer();
    CalculateBestZone();
}

void PassZoneStrategy::fill(const int (&table)[kRows][kColumns]) {
    for (int i = 0; i < kColumns; ++i)
        for (int j = 0; j < kRows; ++j)
            cells[i][j] = Zone{0, 0, table[kRows - 1 - j][i]};
}

void PassZoneStrategy::ZoneDefaultInit() {
    fill(kHome);
}

void PassZoneStrategy::ZoneAttackInit() {
    fill(kAttack);
}

void PassZoneStrategy::ZoneDefendInit() {
    fill(kDefend);
}

int PassZoneStrategy::columnOf(float x) const {
    return zoneIndex(x + length / 2, length / static_cast<float>(columns));
}

int PassZoneStrategy::rowOf(float y) const {
    return zoneIndex(y + width / 2, width / static_cast<float>(rows));
}

void PassZoneStrategy::CalculateOppPlayer() {
    oppTotal = 0;
    for (const auto& [unum, pos] : core::WorldModel::GetSingleton().mOpponents) {
        ++oppTotal;
        const int i = columnOf(pos.x()), j = rowOf(pos.y());
        if (i < 0 || j < 0 || i >= columns || j >= rows)
            continue;
        ++cells[i][j].oppCount;
        CalculateScoreByPlayer(i, j, false);
    }
}

void PassZoneStrategy::CalculateOurPlayer() {
    ourTotal = 0;
    for (const auto& [unum, pos] : core::WorldModel::GetSingleton().mTeammates) {
        ++ourTotal;
        const int i = columnOf(pos.x()), j = rowOf(pos.y());
        if (i < 0 || j < 0 || i >= columns || j >= rows)
            continue;
        ++cells[i][j].ourCount;
        CalculateScoreByPlayer(i, j, true);
    }
}

void PassZoneStrategy::CalculateScoreByPlayer(int i, int j, bool ours) {
    const int s = ours ? 1 : -1;
    for (int a = std::max(i - 1, 0); a <= std::min(i + 1, columns - 1); ++a)
        for (int b = std::max(j - 1, 0); b <= std::min(j + 1, rows - 1); ++b)
            cells[a][b].score += s;
    cells[i][j].score += 2 * s;
}

void PassZoneStrategy::CalculateBestZone() {
    const math::Vector3f& ball = core::WorldModel::GetSingleton().mBallPos;
    int bi = columnOf(ball.x()), bj = rowOf(ball.y());
    // A ball with no zone at all (a position that is not a number) is taken at the centre spot.
    if (bi < 0 && !std::isfinite(ball.x()))
        bi = columns / 2;
    if (bj < 0 && !std::isfinite(ball.y()))
        bj = rows / 2;
    const int firstI = bi <= 3 ? 0 : bi - 3, lastI = std::min(bi + 3, columns - 1);
    const int firstJ = bj <= 3 ? 0 : bj - 3, lastJ = std::min(bj + 3, rows - 1);
    int best = -1000;
    // A ball far beyond the grid leaves the window empty; the zone nearest to it on the grid is taken.
    bestI = std::min(firstI, columns - 1);
    bestJ = std::min(firstJ, rows - 1);
    for (int i = firstI; i <= lastI; ++i) {
        for (int j = firstJ; j <= lastJ; ++j) {
            if (cells[i][j].score > best) {
                best = cells[i][j].score;
                bestI = i;
                bestJ = j;
            }
        }
    }
}

void PassZoneStrategy::Print() const {
    for (int j = rows - 1; j >= 0; --j) {
        for (int i = 0; i < columns; ++i)
            std::cout << cells[i][j].score << ' ';
        std::cout << '\n';
    }
}

}  // namespace soccer
