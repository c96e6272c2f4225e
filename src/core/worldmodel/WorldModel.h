#pragma once

#include <deque>

#include <boost/shared_ptr.hpp>

#include "core/perception/Perception.h"
#include "lib/Singleton.h"

namespace core {

class LastActionSource;

/**
 * The agent's picture of itself and of the game, process-wide. Only the think thread changes it
 * (and the player's start-up before the threads run); motion and behaviour read its members.
 * It keeps the history of accepted perceptions (never empty: it starts with one empty
 * perception), the score, and the prediction of the joints from the last performed action.
 */
class WorldModel : public Singleton<WorldModel> {
public:
    /** The length of the perception history. */
    static const unsigned max_perception_size = 100;

    WorldModel();

    /** One update cycle; false when the perception was not accepted (null, or not newer). */
    bool update(const boost::shared_ptr<perception::Perception>& p);

    /** History, score, lost time and joint prediction; false when p is not accepted. */
    bool updatePerception(const boost::shared_ptr<perception::Perception>& p);

    /** Own-body state for the newest perception. */
    void updateSelf();
    void updateBall();
    void updatePlayers();

    /** Mean cycle time of the history, rounded to a multiple of 0.02; 0 with one perception. */
    float getAverageStepTime() const;

    /** Where the last performed action is read; null until the agent registers itself. */
    void setLastActionSource(const LastActionSource* source) { mLastActionSource = source; }

    /** The newest accepted perception. */
    const perception::Perception& newest() const { return *mPerceptions.back(); }

    int mUpdateCount = 0;
    float mStartTime = 0;
    float mLostTime = 0;
    std::deque<boost::shared_ptr<perception::Perception>> mPerceptions;
    float mLastVisionTime = 0;
    perception::Perception mPredictedPerception;
    int mOurGoals = 0;
    int mOppGoals = 0;

private:
    const LastActionSource* mLastActionSource = nullptr;
};

}  // namespace core
