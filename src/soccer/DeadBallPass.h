#pragma once

#include <map>

#include "lib/math/TVector.h"

namespace soccer {

/**
 * The geometry of our dead balls: whom the central attacker passes to, where it stands to kick,
 * and when it stands right; and where the goalkeeper's goal kick goes. Plain functions; the team player's dead-ball play
 * uses them on the think thread.
 */
class DeadBallPass {
public:
    using PlayerMap = std::map<unsigned, math::Vector3f>;

    /** How far behind the ball, on the pass line, the passer stands (m). */
    static constexpr float kApproach = 0.7f;

    /**
     * The teammate other than myUnum farthest up the field, strictly ahead of myX; on equal x
     * the lower number. With none ahead, 5, or 6 when myUnum is 5.
     */
    static unsigned chooseReceiver(unsigned myUnum, float myX, const PlayerMap& teammates);

    /** The place to kick from: kApproach behind ball on the line from passPoint through ball. */
    static math::Vector2f approachPoint(const math::Vector2f& ball, const math::Vector2f& passPoint);

    /**
     * Whether the passer stands ready: at least as far out to the side as the ball (with 0.1 m to
     * spare) and facing within 60 degrees of the direction from the ball's side toward the middle
     * of the field.
     */
    static bool isInPlace(const math::Vector2f& ball, const math::Vector2f& me, float bodyDirection);

    /**
     * A goal kick goes no nearer our goal than this zone column (the zones centred at x = -2): a
     * ball played into the zones in front of our own goal is a ball played to the opponents' shot.
     */
    static constexpr int kGoalKickMinColumn = 3;

    /**
     * Where the goalkeeper's goal kick goes: the centre of its pass zone (column i, row j: 2 m
     * zones from our goal line and the right touch line), moved up the field to column
     * kGoalKickMinColumn when it lies nearer our goal.
     */
    static math::Vector2f goalKickTarget(int zoneI, int zoneJ);
};

}  // namespace soccer
