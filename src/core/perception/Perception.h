#pragma once

#include <iosfwd>
#include <string_view>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "core/perception/Accelerometer.h"
#include "core/perception/ForceResistance.h"
#include "core/perception/GameState.h"
#include "core/perception/GyroRate.h"
#include "core/perception/Hear.h"
#include "core/perception/JointPerception.h"
#include "core/perception/Time.h"
#include "core/perception/Touch.h"
#include "core/perception/Vision.h"

namespace action {
class Action;
}

namespace perception {

/**
 * Everything one server message tells: one perceptor per kind of list. The sense thread builds
 * one per message (the main thread once during start-up) and hands it over under the agent's
 * lock; from then on only the think thread reads it, and the world model applies update and
 * predict to it right after taking it. Copies share the vision, the heard messages and the touch
 * readings. Members are public: the world model reads them directly.
 */
class Perception {
public:
    /** Every perceptor empty: no vision, touch or heard messages, time 0 with step 0.02. */
    Perception() = default;

    /**
     * Parses one message. Each top-level list goes to its perceptor by its head word: "HJ",
     * "UJ", "TCH", "FRP", "See", "time", "GYR", "ACC", "GS", "hear". What cannot be read is
     * reported on standard error and skipped; the message as a whole never fails:
     * - a perceptor that fails: " Perception update failed: " and the head word (what it read
     *   before the failure stays; a "hear" that fails its own checks is dropped silently);
     * - a head word of a list that newer servers send and this agent does not read (their agent
     *   state, "AgentState"): skipped without a line;
     * - any other head word: " Perception unknow name: " and the word, once per word in the
     *   process, so that a server that sends it every cycle does not flood standard error;
     * - a list headed by a list: skipped without a line; an empty list or text outside any list:
     *   one line, skipped;
     * - a message cut off inside a list or with an unbalanced ")": one line; the lists before it
     *   are kept.
     * A later "See" or "TCH" list replaces an earlier one of the same message.
     */
    explicit Perception(std::string_view text);

    /**
     * Derives the joint rates from the previous perception: false, nothing changed, when this
     * perception is not later than last.
     */
    bool update(const Perception& last);

    /**
     * Advances the joints by an action over dt seconds: a joint action moves them by its speeds,
     * a bundle applies its joint actions in order; other actions leave the joints alone. With
     * advanceTime the time moves by dt once and the step becomes dt. False, nothing changed, when
     * dt is not a finite number above 0 (no step time is known yet).
     */
    bool predict(const boost::shared_ptr<const action::Action>& action, float dt, bool advanceTime);

    /** The head words of lists that newer servers send and this agent does not read. */
    static bool isUnreadServerList(std::string_view word);

    boost::shared_ptr<Vision> mVision;
    std::vector<boost::shared_ptr<Hear>> mHears;
    Time mTime;
    JointPerception mJointPerception;
    GyroRate mGyroRate;
    Accelerometer mAccelerometer;
    boost::shared_ptr<Touch> mTouch;
    GameState mGameState;
    ForceResistance mForceResistance;

private:
    /** Hands one top-level list to its perceptor. */
    void dispatch(const sexp_t* list);
    bool predictAction(const action::Action* action, float dt);
};

/**
 * The diagnostic text: time, vision (when present), joints, gyro, accelerometer, touch (when
 * present) and force readings, each followed by a line break.
 */
std::ostream& operator<<(std::ostream& out, const Perception& perception);

}  // namespace perception
