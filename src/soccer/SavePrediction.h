#pragma once

#include <array>

#include "lib/math/TVector.h"
#include "soccer/FiveCycleVote.h"
#include "task/Direction.h"

namespace core {
class WorldModel;
}

namespace soccer {

/**
 * The goalkeeper's reading of a shot: will the ball be behind the own goal line, will it come
 * into the keeper's reach in front of its feet, and to which side must the keeper go down to meet
 * it. The first two are five-cycle votes (FiveCycleVote), so one noisy ball estimate does not make
 * the keeper dive. Reads the world model's ball, the keeper's place and body direction and its
 * torso's transform; owned by the player, think thread only.
 *
 * The torso frame has x to the robot's right and y ahead of it. footLength is the robot model's
 * foot extent along the foot's y axis (the second component of its foot size): it sets how far
 * in front of the keeper a ball can be met.
 */
class SavePrediction {
public:
    /** Half the lateral distance from the keeper's middle within which the ball is met standing. */
    static constexpr float kSideReach = 0.135f;
    static constexpr float kBallRadius = 0.042f;

    /** The half-width of the band in front of the keeper where it meets the ball. */
    static float reachBand(float footLength) { return footLength / 2 + kBallRadius + 0.03f; }

    /** The ball's position n cycles ahead of the world model's estimate, by its ball model. */
    static math::Vector3f predictBall(const core::WorldModel& wm, int n);

    /**
     * The vote on "the ball will be at or behind the own goal line (x <= -9) in n cycles".
     * Votes once per cycle of the world model's newest perception.
     */
    bool isBallWillInAfterNSteps(const core::WorldModel& wm, int n);

    /**
     * The vote on "the ball comes into the band in front of the keeper within n cycles": its
     * torso-frame y lies beyond the band on one side now and inside the band's edge on that
     * side after n cycles.
     */
    bool isBallWillCrossMeAfterNStps(const core::WorldModel& wm, int n, float footLength);

    /**
     * The side to go down on: DIR_NULL unless the crossing vote holds and the ball runs toward
     * the own goal. Then the ball's path is met with the keeper's front line (through a point
     * just ahead of its feet, across its body direction); the crossing point's torso-frame x,
     * the keeper's lateral axis, tells the side: left beyond -kSideReach, right beyond
     * kSideReach, within reach DIR_NULL. A path along the front line (or a ball that does not
     * move) crosses it nowhere and gives DIR_NULL.
     */
    task::Direction calFallDirection(const core::WorldModel& wm, int n, float footLength);

    /**
     * A second reading of a shot at goal, with five verdicts of its own shifted on every call:
     * the ball moves between the directions to the own posts and will pass within the band in
     * front of the keeper 65 cycles ahead. True while the ball is still beyond the band and the
     * four newest verdicts outnumber the oldest by more than one.
     */
    bool isGoal(const core::WorldModel& wm, float footLength);

    /**
     * The side by the ball's torso-frame track: the line through the ball's torso-frame point
     * of the previous call and the present one, met with the band's front edge. DIR_NULL
     * unless isGoal, and when the track runs along the edge.
     */
    task::Direction calFallDirection(const core::WorldModel& wm, float footLength);

    const FiveCycleVote& willInVote() const { return mWillIn; }
    const FiveCycleVote& willCrossVote() const { return mWillCross; }

private:
    static task::Direction sideOf(float lateral);

    FiveCycleVote mWillIn;
    FiveCycleVote mWillCross;
    std::array<bool, FiveCycleVote::kCycles> mGoalVerdicts{};
    math::Vector3f mLastTorsoBall;
    bool mHasLastTorsoBall = false;
};

}  // namespace soccer
