#include "soccer/SaveDecision.h"

#include <cmath>

#include "task/KeepBalance.h"

namespace soccer {

namespace {

using task::KeepBalance;

SaveDecision make(SaveDecision::Move move, task::Direction side = task::DIR_NULL) {
    SaveDecision d;
    d.move = move;
    d.side = side;
    return d;
}

}  // namespace

SaveDecision SaveDecision::decide(const Inputs& in) {
    switch (in.state) {
    case KeepBalance::PS_LYING:
    case KeepBalance::PS_DIVING:
    case KeepBalance::PS_BALANCED:
        if (in.willCross && in.toGoal && !in.headIsFall && !in.watchBusy && in.cameraHeight < kLyingMaxHeight &&
            in.divePoseReached)
            return in.headIsKeepFall ? make(PERFORM_QUEUE) : make(HOLD, in.downSide);
        if (in.fallDirection == task::DIR_NULL)
            return make(KEEP_BALANCE);
        // A ball that stops short of the goal line is no shot to dive for: the keeper's fall
        // would only cost it some 7 s on the ground.
        if (std::fabs(in.ballAhead) > kDiveMinBallAhead && in.ballSpeed >= kDiveMinSpeed && in.toGoal) {
            // Rising, the torso passes upright (the watch then reads balanced) with the camera high:
            // a dive there threw the keeper down out of its own get-up, and the rise began again.
            if (in.watchBusy)
                return make(KEEP_BALANCE);
            if (!in.headIsFall && in.cameraHeight > kDiveMinHeight)
                return make(DIVE, in.fallDirection);
            return make(NOTHING);
        }
        return make(KEEP_BALANCE);
    case KeepBalance::PS_DIVED:
    case KeepBalance::PS_LEFT_FALL:
    case KeepBalance::PS_RIGHT_FALL:
        if (!in.toGoal || in.state == KeepBalance::PS_DIVED)
            return make(CLEAR_THEN_KEEP_BALANCE);
        if (in.watchBusy)
            return make(KEEP_BALANCE);
        if (in.headIsKeepFall)
            return make(PERFORM_QUEUE);
        return make(HOLD, in.downSide);
    default:
        // Lying after a fall (PS_LIED), or a state the watch does not name: its own reaction.
        return make(KEEP_BALANCE);
    }
}

task::Direction SaveDecision::downSide(int state, task::Direction lastDive, float roll) {
    if (state == KeepBalance::PS_LEFT_FALL)
        return task::DIR_LEFT;
    if (state == KeepBalance::PS_RIGHT_FALL)
        return task::DIR_RIGHT;
    if (lastDive == task::DIR_LEFT || lastDive == task::DIR_RIGHT)
        return lastDive;
    return roll < 0 ? task::DIR_LEFT : task::DIR_RIGHT;
}

}  // namespace soccer
