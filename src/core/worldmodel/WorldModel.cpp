#include "core/worldmodel/WorldModel.h"

#include <cmath>

#include "core/LastActionSource.h"
#include "core/PublishedGameTime.h"
#include "core/configuration/Configuration.h"
#include "core/serversetting/TPlayMode.h"

namespace core {

WorldModel::WorldModel() {
    mPerceptions.push_back(boost::shared_ptr<perception::Perception>(new perception::Perception()));
    const configuration::Configuration& config = configuration::Configuration::GetSingleton();
    perception::Vision::setOurTeamName(config.getOptions().getTeamName());
}

bool WorldModel::update(const boost::shared_ptr<perception::Perception>& p) {
    if (!updatePerception(p))
        return false;
    updateSelf();
    updateBall();
    updatePlayers();
    if (++mUpdateCount == 1)
        mStartTime = newest().mTime.mNow;
    return true;
}

bool WorldModel::updatePerception(const boost::shared_ptr<perception::Perception>& p) {
    if (!p)
        return false;
    const perception::Perception& last = newest();

    // A goal counts once: on the first perception of the goal mode.
    const serversetting::TPlayMode lastMode = last.mGameState.mPlayMode;
    if (lastMode != serversetting::Goal_Left && lastMode != serversetting::Goal_Right) {
        const serversetting::TPlayMode mode = p->mGameState.mPlayMode;
        const serversetting::TTeamIndex side = perception::GameState::getTeamIndex();
        if (side != serversetting::TI_NONE &&
            (mode == serversetting::Goal_Left || mode == serversetting::Goal_Right)) {
            const bool leftScored = mode == serversetting::Goal_Left;
            if (leftScored == (side == serversetting::TI_LEFT))
                ++mOurGoals;
            else
                ++mOppGoals;
        }
    }

    mLostTime = p->mTime.mNow - last.mTime.mNow - 0.02f;
    if (!(p->mTime.mNow > last.mTime.mNow))
        return false;

    p->update(last);

    const boost::shared_ptr<const action::Action> action =
        mLastActionSource ? mLastActionSource->lastAction() : boost::shared_ptr<const action::Action>();
    if (action) {
        mPredictedPerception = *p;
        mPredictedPerception.predict(action, getAverageStepTime(), true);
    }

    mPerceptions.push_back(p);
    if (mPerceptions.size() > max_perception_size)
        mPerceptions.pop_front();
    if (p->mVision && p->mVision->mCanLocalize)
        mLastVisionTime = p->mTime.mNow;
    PublishedGameTime::publish(p->mGameState.mGameTime);
    return true;
}

void WorldModel::updateSelf() {}

void WorldModel::updateBall() {}

void WorldModel::updatePlayers() {}

float WorldModel::getAverageStepTime() const {
    const std::size_t n = mPerceptions.size();
    if (n < 2)
        return 0;
    const float mean = (mPerceptions.back()->mTime.mNow - mPerceptions.front()->mTime.mNow) / float(n - 1);
    return std::floor(mean / 0.02f + 0.8f) * 0.02f;
}

}  // namespace core
