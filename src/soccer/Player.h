#pragma once

#include <boost/shared_ptr.hpp>

#include "core/Agent.h"
#include "lib/math/TVector.h"
#include "task/Task.h"

namespace action {
class Action;
}

namespace soccer {

/**
 * The soccer player on top of the agent: joins the game (the init command after the first
 * perception) and decides once per accepted perception.
 *
 * Every cycle it turns the head (head control) and moves the body. The play-mode handlers, the
 * balance watch and the team messages come with later issues; until then the body plays in every
 * play mode what the keyframe player has started (the start-up's "init") and then holds the
 * standing pose "squat". Abstract: the one concrete player is TeamPlayer.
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
     * One decision: a bundle of the head command, then the body's command. The head command is a
     * fresh head-control task's when the newest perception has vision, else the last head speeds
     * again. The body finishes the keyframe chain that plays and then holds "squat", in every
     * play mode until the play-mode handlers arrive (a later issue).
     */
    boost::shared_ptr<action::Action> think() override;

protected:
    /**
     * Puts the player at pos before a kick-off: empties the motion queue and starts the keyframe
     * chain "init". Farther than 0.05 m (across the field) from pos by the last vision, the
     * result is the beam and then the "init" command; closer, only the command of "squat" (no
     * beam).
     */
    boost::shared_ptr<action::Action> beamAndInit(const math::TVector<float, 3>& pos);

    /** The head command of the cycle. */
    boost::shared_ptr<action::Action> headCommand();

    /** The keyframe chain that plays, and once it has ended the standing pose "squat". */
    boost::shared_ptr<action::Action> holdSquat();

    /** The root of all motion: its queue is the player's motion queue. Open-ended, no parent. */
    task::Task mTask{-1, nullptr};
};

}  // namespace soccer
