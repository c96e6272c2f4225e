#pragma once

#include <map>
#include <optional>

#include "lib/math/TVector.h"

namespace soccer {

/**
 * Who goes to the ball when another robot is there first. Two robots that walk onto one ball from
 * opposite sides press into each other, tread on each other's feet and fall, often both: in games
 * of two a side about three of five falls of the players that meet at the ball (falls while
 * getting up aside) came with the other robot's torso within 0.3 m, mostly at the ball. So a
 * player that finds another robot (of either team) at the ball before it, nearer to the ball than
 * itself, does not walk in: it waits beside the ball, out of the other's way and a little toward
 * the goal the other plays to, and takes the ball the moment the other loses it (the ball rolls
 * off, or comes nearer to the waiting player). The other robot, seeing the waiting one farther
 * from the ball, plays on.
 *
 * A robot that never gives the ball up (one that only stands, or lies at it) would keep the
 * player waiting for good: after kYieldLimit of waiting with the ball lying still the player goes
 * in, until the ball has been free for kForget. A ball the other robot moves is played, and the
 * wait goes on: in games of two a side most falls of the two attackers within 0.8 m of each other
 * came while the ball moved, one of them pushing it into the other.
 *
 * Owned by the player; think thread only.
 */
class BallContest {
public:
    using Vector2f = math::Vector2f;
    using PlayerMap = std::map<unsigned, math::Vector3f>;

    /** Another robot whose head is seen this near (m) the ball has it at its feet. */
    static constexpr float kAtBall = 0.35f;
    /** The waiting place: this far (m) beside the line from the other robot through the ball ... */
    static constexpr float kHoldAside = 0.5f;
    /** ... and this far (m) beyond the ball along that line, ready for a ball pushed on. */
    static constexpr float kHoldAhead = 0.15f;
    /**
     * While waiting, the player keeps this far (m) from the other robot: one that comes at it
     * (pushing the ball its way, or turning about the ball) finds it stepping back, and a player
     * that came up behind the other does not brush past it on the way to its waiting place.
     */
    static constexpr float kKeepOff = 0.45f;
    /**
     * The other robot's way: ahead of it along its line through the ball, up to this far (m), and
     * less than kHoldAside to either side. A player waiting there is walked into as the other
     * pushes the ball on: stepping straight back it did not get clear of one coming at its own
     * walking speed (meet-at-ball, the two attackers put on either side of the ball). It steps
     * out sideways instead. With that, the wait kept while the ball is played and the rival
     * recalled out of sight (kRecall), meet-at-ball's falls within 0.8 m of the other robot went
     * from 19 to 4 in 8 runs (all falls 20 to 8).
     */
    static constexpr float kWayAhead = 1.0f;
    /**
     * Longest wait (s) for a ball another robot keeps. A robot lining up a kick turns about the
     * ball for several seconds (up to 8 s in games); one that went in after 4 s met it there.
     */
    static constexpr float kYieldLimit = 6.0f;
    /** A ball free this long (s) ends a contest, so that the next one waits again. */
    static constexpr float kForget = 1.0f;
    /**
     * A ball that moves this far (m) in a contest is played by the other robot: the wait starts
     * anew. Well beyond the jitter of the seen ball, which must not keep a player waiting for good
     * beside a robot that only stands at it (dribble-past, the opponent standing still).
     */
    static constexpr float kBallPlayed = 0.25f;
    /**
     * How long (s) a robot the player waits for is waited for after it was last seen so. A robot
     * close in front of the player drops out of its world model for some cycles, and its seen
     * height jumps across kDownHeight from one cycle to the next (a replayed message log of
     * meet-at-ball: 0.13 to 0.72 m within a second for a robot standing at the ball); each such
     * cycle without it ended the wait and sent the player in.
     */
    static constexpr float kRecall = 0.5f;

    /**
     * What the player waits for: a robot down near the ball, our goalkeeper playing it, or
     * another robot that has the ball before it.
     */
    struct Rival {
        enum class Kind { Down, Keeper, AtBall };
        Vector2f place;
        Kind kind = Kind::AtBall;
    };

    /**
     * The robot, of the opponents and of the team-mates other than myUnum, that has the ball
     * before me: the one nearest the ball, when it is within kAtBall of it and nearer to it than
     * me. Places that are not finite are left out, and so are robots down (robotDownNearBall
     * keeps the player clear of those). Nothing when the ball is mine or free.
     */
    static std::optional<Vector2f> robotAtBallFirst(const Vector2f& me, const Vector2f& ball,
                                                    const PlayerMap& opponents, const PlayerMap& teammates,
                                                    unsigned myUnum);

    /**
     * A robot whose head is seen lower than this (m) is down: lying, or sitting up in a get-up
     * (a standing robot's head is about 0.5 m up, a rising one's below 0.45 m until it stands).
     */
    static constexpr float kDownHeight = 0.4f;
    /** A robot down with its head this near (m) the ball is in the way of anyone playing it ... */
    static constexpr float kDownNearBall = 1.0f;
    /** ... and the player waits this far (m) from its head until it is up. */
    static constexpr float kDownKeepOff = 1.1f;

    /**
     * The robot down (of the opponents and the team-mates other than myUnum) whose head is
     * nearest the ball, when within kDownNearBall of it. A back get-up fails when another robot
     * stands within 0.8 m of the rising one: in six games of two a side 11 of 102 such rises
     * gave up, none of 88 with nobody that near, and a player stood over a robot lying at the
     * ball for 15 s while its get-ups failed against the player's feet (game runs). One down at
     * the ball cannot play it either. Places that are not finite are left out.
     */
    static std::optional<Vector2f> robotDownNearBall(const Vector2f& ball, const PlayerMap& opponents,
                                                     const PlayerMap& teammates, unsigned myUnum);

    /**
     * Where to wait while the robot whose head is at down gets up: kDownKeepOff from its head,
     * on my side of it (on the ball's far side when I stand on its head).
     */
    static Vector2f clearOfDown(const Vector2f& me, const Vector2f& ball, const Vector2f& down);

    /**
     * target, or, when the head of a robot down (of the opponents and the team-mates other than
     * myUnum) is within kDownKeepOff of it, the point kDownKeepOff from that head toward target
     * (toward me when target is on the head). Every walk keeps its goal clear of robots down, not
     * only the ball skills: a defender walking to its place between the ball and our goal stood
     * over its goalkeeper getting up there and fell onto it, and the keeper's rise failed (game
     * runs). Places of robots that are not finite are left out; a target that is not finite is
     * given back as it is.
     */
    static Vector2f clearOfRobotsDown(const Vector2f& target, const Vector2f& me, const PlayerMap& opponents,
                                      const PlayerMap& teammates, unsigned myUnum);

    /**
     * Our goalkeeper with its head this near (m) the ball, and nearer to it than me, is playing
     * it: the field player leaves the ball to it; and the other way round, a team-mate this near
     * and nearer to it than the keeper is left the ball by the keeper. Near our goal both went
     * for the ball: about three falls a game in games of two a side with the two robots within
     * 0.8 m, and the rises beside each other failed in one of six; the keeper walked into its
     * field player lining up a kick 0.6 m from the ball, and a field player went round a ball on
     * our goal line, into the goal, past its keeper 0.7 m from the ball (game runs).
     */
    static constexpr float kKeeperAtBall = 1.0f;
    /** The field player waits this far (m) from its goalkeeper while it plays the ball. */
    static constexpr float kKeeperKeepOff = 1.2f;

    /**
     * Our goalkeeper's place (number keeperUnum among teammates, up) when it plays the ball
     * before me, as kKeeperAtBall says; nothing for no keeper (0), for myself, and for places
     * that are not finite.
     */
    static std::optional<Vector2f> keeperAtBallFirst(const Vector2f& me, const Vector2f& ball,
                                                     const PlayerMap& teammates, unsigned keeperUnum,
                                                     unsigned myUnum);

    /**
     * For the goalkeeper: the team-mate (up, other than myUnum) nearest the ball, when within
     * kKeeperAtBall of it and nearer to it than me. Places that are not finite are left out.
     */
    static std::optional<Vector2f> mateAtBallFirst(const Vector2f& me, const Vector2f& ball,
                                                   const PlayerMap& teammates, unsigned myUnum);

    /** Where to wait while our goalkeeper at keeper plays the ball: kKeeperKeepOff from it, on my side. */
    static Vector2f clearOfKeeper(const Vector2f& me, const Vector2f& ball, const Vector2f& keeper);

    /**
     * Where to wait for the ball the robot at other has: kHoldAside beside the line from other
     * through the ball, on my side of it, and kHoldAhead beyond the ball.
     */
    static Vector2f holdPoint(const Vector2f& me, const Vector2f& ball, const Vector2f& other);

    /**
     * Where to walk while waiting: in the other robot's way (ahead of it, up to kWayAhead, and
     * less than kHoldAside beside its line), straight out to the side to kHoldAside; else, closer
     * than kKeepOff to it, the point kKeepOff from it straight away from it; else the hold point.
     */
    static Vector2f waitPoint(const Vector2f& me, const Vector2f& ball, const Vector2f& other);

    /**
     * Longest wait (s) for a robot down near the ball, counted from when the rival was first down:
     * a get-up stands about 6 s after the fall, one that gives up and starts again about 12 s
     * after. A field player that had waited for its goalkeeper at the ball went in when the
     * keeper fell there and the wait ran out 4 s later, and the keeper's rise failed against it
     * (game runs).
     */
    static constexpr float kDownYieldLimit = 10.0f;

    /**
     * One cycle at game time now, the ball seen at ball: contested says whether another robot has
     * the ball before me (or is down near it), down whether that rival is down.
     * True while I should wait; false once I have waited kYieldLimit in one contest with the ball
     * moving less than kBallPlayed, and when the ball is not contested. A rival that goes down
     * starts the wait anew, with kDownYieldLimit while it is down.
     */
    bool shouldYield(bool contested, float now, const Vector2f& ball, bool down = false);

    /**
     * The rival seen this cycle at game time now, or, with none seen, the last one seen within
     * kRecall; nothing else.
     */
    std::optional<Rival> recall(const std::optional<Rival>& seen, float now);

private:
    /** When the running wait began, and when the contest was last seen; -1: none. */
    float mSince = -1;
    float mLastSeen = -1;
    /** Whether the rival of the running wait was down when last seen. */
    bool mRivalDown = false;
    /** Where the ball was when the running wait began. */
    Vector2f mBallAtStart;
    /** The last rival seen, and when; -1: none. */
    Rival mRival;
    float mRivalSeen = -1;
};

}  // namespace soccer
