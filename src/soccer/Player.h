#pragma once

#include <boost/shared_ptr.hpp>

#include "core/Agent.h"
#include "lib/math/TVector.h"

namespace action {
class Action;
}

namespace soccer {

/**
 * The soccer player on top of the agent: joins the game (the init command after the first
 * perception) and decides once per accepted perception.
 *
 * The soccer behaviours (play-mode handlers, motion tasks, head control, team messages) come
 * with a later issue. Until then think only holds the robot still: a joint command with every
 * speed 0, head included. Abstract: the one concrete player is TeamPlayer.
 *
 * init runs on the main thread before the agent's loops start; think runs on the think loop.
 */
class Player : public core::Agent {
public:
    Player();
    ~Player() override = 0;

    /**
     * The agent's init, then one perception into the world model, then the init command with
     * the team name and uniform number of the command line, sent at once. False when any step
     * fails (no link, no perception, a refused perception, the init command not sent).
     */
    bool init() override;

    /**
     * A joint command with every joint speed 0, the head joints 0 and 1 included: the robot
     * stands still. The behaviours that replace it come with a later issue.
     */
    boost::shared_ptr<action::Action> think() override;

protected:
    /**
     * The command that puts the player at pos before a kick-off: the beam. The standing
     * keyframes that go with it come with the keyframe player in a later issue.
     */
    boost::shared_ptr<action::Action> beamAndInit(const math::TVector<float, 3>& pos);
};

}  // namespace soccer
