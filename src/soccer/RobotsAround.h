#pragma once

#include <map>
#include <optional>

#include "lib/math/TVector.h"
#include "task/PlayerMemory.h"

namespace soccer {

/**
 * The other robots as the player knows them: those of the newest sight, and those the camera
 * lost, where it last saw them, for a while (task::PlayerMemory). A robot knocked down beside a
 * player that stays on its feet mostly lies out of the player's view: in games of two a side, of
 * the rises that did not stand within 8 s with another robot on its feet within 0.6 m, that robot
 * had never seen the one down in 18 of 23, and stood on at the ball beside it. So the player
 * glances at a robot it lost close by (glanceTarget), and keeps what it saw there for its keep-off
 * rules while the camera is back on the ball.
 *
 * Owned by the player; think thread only.
 */
class RobotsAround {
public:
    using Vector2f = math::Vector2f;
    using Vector3f = math::Vector3f;
    using PlayerMap = std::map<unsigned, Vector3f>;

    /** A robot lost within this distance (m) of the player is glanced at ... */
    static constexpr float kGlanceRange = 0.8f;
    /** ... once it has been out of sight this long (s) (vision comes every third cycle) ... */
    static constexpr float kLostFor = 0.3f;
    /** ... for at most this long (s), until it is seen ... */
    static constexpr float kGlanceTime = 0.6f;
    /** ... and glances start at most this often (s), so that the ball is watched in between. */
    static constexpr float kGlanceEvery = 1.5f;

    /**
     * Takes the robots of a new sight at game time now (call it only in cycles with vision): the
     * known robots are those seen, and those remembered that are not among them.
     */
    void update(const PlayerMap& opponents, const PlayerMap& teammates, float now);

    /** The opponents known, by uniform number. */
    const PlayerMap& opponents() const { return mOpponents; }
    /** The team-mates known, the player itself included where it was seen last. */
    const PlayerMap& teammates() const { return mTeammates; }

    /**
     * Where to glance at game time now, the player at me. A glance looks at one robot, where it was
     * last seen: until it is seen again, for kGlanceTime at most; a robot not seen in a whole
     * glance is forgotten (it is not there any more). kGlanceEvery after the last glance began, a
     * new one starts at the robot (of either team) nearest to me within kGlanceRange that has
     * been out of sight for kLostFor. Nothing otherwise, and for a place of me or a time that is
     * not finite.
     */
    std::optional<Vector2f> glanceTarget(const Vector3f& me, float now);

private:
    /** A robot glanced at: its team, number and where it was last seen. */
    struct Glance {
        bool opponent = false;
        unsigned unum = 0;
        Vector2f place;
    };

    /** The robot lost nearest to me, of both teams, within kGlanceRange. */
    std::optional<Glance> nearestLost(const Vector3f& me, float now) const;
    /** The memory of the team of glance. */
    task::PlayerMemory& memoryOf(const Glance& glance) {
        return glance.opponent ? mOpponentMemory : mTeammateMemory;
    }

    task::PlayerMemory mOpponentMemory;
    task::PlayerMemory mTeammateMemory;
    PlayerMap mOpponents;
    PlayerMap mTeammates;
    /** When the last glance began (-1: none yet), and the robot of the one that runs. */
    float mGlanceStart = -1;
    std::optional<Glance> mGlance;
};

}  // namespace soccer
