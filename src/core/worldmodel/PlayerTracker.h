#pragma once

#include "core/perception/Vision.h"
#include "core/worldmodel/PlayersState.h"
#include "lib/math/TConvexPolygon.h"
#include "lib/math/TMatrix.h"
#include "lib/math/TVector.h"

namespace core {

/**
 * Places the players of the newest vision on the field and answers who is nearest and fastest
 * to the ball. Stateless: every input is an argument, so the world model and the behaviour can
 * ask with their own values. Think thread.
 */
class PlayerTracker {
public:
    using Vector2f = math::Vector2f;
    using Vector3f = math::Vector3f;
    using Matrix3f = math::Matrix3f;
    using PlayerMap = PlayersState::PlayerMap;

    /** The speeds assumed to the ball: own team 0.4 m/s, opponents 0.6 m/s. */
    static constexpr float kOurSpeed = 0.4f;
    static constexpr float kOppSpeed = 0.6f;
    /** A player whose head is lower than this lies and needs 2 s more to reach the ball. */
    static constexpr float kLyingHeight = 0.3f;

    /**
     * One update of the players from the newest perception: vision is its vision (null when it
     * has none: then nothing changes); rotation and visionPos the camera pose from
     * self-localisation; myPos the player's position (mMyPos); myUnum its uniform number
     * (perception::GameState::getUnum()); ballPos and ballVel the ball state just updated.
     */
    static void updatePlayers(const perception::Vision* vision, const Matrix3f& rotation,
                              const Vector3f& visionPos, const Vector3f& myPos, unsigned myUnum,
                              const Vector3f& ballPos, const Vector3f& ballVel, PlayersState& players);

    /**
     * Fills out with the field positions of the seen players: the head's polar reading turned by
     * the camera pose. Players without a head reading, or whose position is not finite, are left
     * out. Reuses the nodes of out, so a steady number of players allocates nothing.
     */
    static void placePlayers(const perception::Vision::PlayerMap& seen, const Matrix3f& rotation,
                             const Vector3f& visionPos, PlayerMap& out);

    /**
     * The uniform number of the player who reaches the ball first at speed, and its time; 0 and
     * time untouched for an empty map. Ties keep the lower number; a player who cannot reach it
     * at all comes after every one who can.
     */
    static unsigned calFastestIdToBall(const PlayerMap& players, float speed, float& time,
                                       const Vector3f& ballPos, const Vector3f& ballVel);

    /**
     * The uniform number of the player nearest to pos (three-dimensional distance) and that
     * distance; 0 and dist untouched for an empty map. Ties keep the lower number.
     */
    static unsigned calClosestIdToPosition(const Vector3f& pos, const PlayerMap& players, float& dist);

    /** True when p lies within the field enlarged by margin on every side. */
    static bool isPlayerInField(const Vector2f& p, float margin);

    /**
     * True when one of the opponents numbered 1 to 11 near the field lies inside the convex
     * polygon. A polygon of fewer than three edges holds nobody.
     */
    static bool isHaveOppInArea(const math::TConvexPolygon<float>& poly, const PlayerMap& opponents);
};

}  // namespace core
