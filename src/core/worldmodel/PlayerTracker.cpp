/*
 * Turns the polar readings of one vision into field positions for both teams, then ranks those
 * players against the ball and against this player. updatePlayers drives the sequence:
 * placePlayers rebuilds a team's map, and the ranking functions then read that fresh map. The
 * rankings scan in ascending number order and replace the best only on a strict improvement, which
 * is how ties stay with the lower number. The polygon and field tests stand apart from the update
 * and work on whatever map the caller passes.
 */
#include "core/worldmodel/PlayerTracker.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/worldmodel/BallModel.h"
#include "lib/math/TLine2.h"
#include "lib/math/TSegment2.h"

namespace core {

namespace {

/** The time limit of an intercept prediction, s. */
constexpr float kInterceptLimit = 60.0f;

/** True when p lies in the box spanned by a and b, bounds included. */
bool isInBox(const math::Vector2f& p, const math::Vector2f& a, const math::Vector2f& b) {
    return p.x() >= std::min(a.x(), b.x()) && p.x() <= std::max(a.x(), b.x()) &&
           p.y() >= std::min(a.y(), b.y()) && p.y() <= std::max(a.y(), b.y());
}

}  // namespace

void PlayerTracker::updatePlayers(const perception::Vision* vision, const Matrix3f& rotation,
                                  const Vector3f& visionPos, const Vector3f& myPos, unsigned myUnum,
                                  const Vector3f& ballPos, const Vector3f& ballVel, PlayersState& players) {
    if (!vision)
        return;
    placePlayers(vision->mTeammatePol, rotation, visionPos, players.mTeammates);
    // Must follow placePlayers, which rebuilds the map and would drop this entry. It also means
    // the teammate ranking below has at least one candidate, this player.
    players.mTeammates[myUnum] = visionPos;
    float ourTime = 0;
    players.mFastestTeammateId = calFastestIdToBall(players.mTeammates, kOurSpeed, ourTime, ballPos, ballVel);

    placePlayers(vision->mOpponentPol, rotation, visionPos, players.mOpponents);
    // With no opponent placed the id becomes 0 while mOppMinTime keeps its earlier value, so the
    // id has to be checked before the time is used; mClosestOppDist behaves the same way.
    players.mFastestOppId =
        calFastestIdToBall(players.mOpponents, kOppSpeed, players.mOppMinTime, ballPos, ballVel);
    players.mClosestOppId = calClosestIdToPosition(myPos, players.mOpponents, players.mClosestOppDist);
}

void PlayerTracker::placePlayers(const perception::Vision::PlayerMap& seen, const Matrix3f& rotation,
                                 const Vector3f& visionPos, PlayerMap& out) {
    PlayerMap spare;
    spare.swap(out);
    for (const auto& [number, parts] : seen) {
        const auto reading = parts.find(perception::Vision::pol);
        if (reading == parts.end())
            continue;
        const Vector3f pos = rotation * perception::Vision::calLocalRelPos(reading->second) + visionPos;
        // A NaN distance met first in calClosestIdToPosition would never be beaten, since d < best
        // is false for every later player.
        if (!math::isFinite(pos))
            continue;
        if (spare.empty()) {
            out.emplace_hint(out.end(), number, pos);
            continue;
        }
        // A node taken out of the map may have its key changed, which an element still inside may
        // not. Nodes left in spare are freed on return.
        auto node = spare.extract(spare.begin());
        node.key() = number;
        node.mapped() = pos;
        out.insert(out.end(), std::move(node));
    }
}

unsigned PlayerTracker::calFastestIdToBall(const PlayerMap& players, float speed, float& time,
                                           const Vector3f& ballPos, const Vector3f& ballVel) {
    unsigned fastest = 0;
    float best = 0;
    bool found = false;
    for (const auto& [number, position] : players) {
        // Fresh copies for each player, so that nothing the prediction writes into them carries
        // over to the next one.
        Vector3f pos = ballPos;
        Vector3f vel = ballVel;
        float t = BallModel::predictInterceptBall(pos, vel, position, speed, kInterceptLimit);
        const bool reachable = t >= 0;
        if (reachable && position.z() < kLyingHeight)
            t += 2.0f;
        // -1 means out of reach: it ranks after every time that is a time.
        const bool bestReachable = found && best >= 0;
        // With times -1, 5 and 3.5 for a lying third player, the 5 replaces the -1, and 3.5 + 2 =
        // 5.5 then loses to it. If nobody can reach the ball, the first player stays and time
        // receives its negative value.
        const bool better = !found || (reachable && (!bestReachable || t < best));
        if (better) {
            fastest = number;
            best = t;
            found = true;
        }
    }
    if (found)
        time = best;
    return fastest;
}

unsigned PlayerTracker::calClosestIdToPosition(const Vector3f& pos, const PlayerMap& players, float& dist) {
    unsigned closest = 0;
    float best = 0;
    bool found = false;
    for (const auto& [number, position] : players) {
        const float d = (position - pos).length();
        if (!found || d < best) {
            closest = number;
            best = d;
            found = true;
        }
    }
    if (found)
        dist = best;
    return closest;
}

bool PlayerTracker::isPlayerInField(const Vector2f& p, float margin) {
    // The bounds are exclusive: a margin of 4 accepts |x| < 13 and |y| < 10.
    return std::fabs(p.x()) < 9.0f + margin && std::fabs(p.y()) < 6.0f + margin;
}

bool PlayerTracker::isHaveOppInArea(const math::TConvexPolygon<float>& poly, const PlayerMap& opponents) {
    const auto& edges = poly.edges();
    if (edges.size() <= 2)
        return false;
    const math::TSegment2<float>& first = edges.front();
    const Vector2f middle = (first.p1() + first.p2()) * 0.5f;
    for (unsigned number = 1; number <= 11; ++number) {
        const auto opponent = opponents.find(number);
        if (opponent == opponents.end())
            continue;
        const Vector2f p(opponent->second.x(), opponent->second.y());
        if (!isPlayerInField(p, 4.0f))
            continue;
        // The line from the first edge's middle through the opponent leaves the polygon on
        // another edge; the opponent is inside when it lies between the two crossings.
        const math::TLine2<float> line = math::TLine2<float>::throughPoints(p, middle);
        // Starts at the second edge because the line meets the first at middle itself. For a
        // square with first edge (0,0)-(2,0), middle is (1,0): an opponent at (1,1) lies between
        // it and the crossing (1,2), one at (1,3) does not.
        for (auto edge = std::next(edges.begin()); edge != edges.end(); ++edge) {
            Vector2f crossing;
            if (!line.calIntersection(*edge, crossing))
                continue;
            if (edge->isInBox(crossing) && isInBox(p, crossing, middle))
                return true;
        }
    }
    return false;
}

}  // namespace core
