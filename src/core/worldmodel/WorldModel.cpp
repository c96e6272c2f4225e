#include "core/worldmodel/WorldModel.h"

#include <cmath>
#include <iostream>

#include "core/LastActionSource.h"
#include "core/PublishedGameTime.h"
#include "core/configuration/Configuration.h"
#include "core/perception/GameState.h"
#include "core/serversetting/TPlayMode.h"

namespace core {

namespace {

/** The world model whose strategy mode the formation reads; null while there is none. */
const WorldModel* gStrategyModeOwner = nullptr;

configuration::Formation::FormationType worldModelStrategyMode() {
    return gStrategyModeOwner ? gStrategyModeOwner->mFormationType : configuration::Formation::FT_HOME;
}

/** Gravity as a torso accelerometer standing still reads it, m/s^2. */
const math::Vector3f kStandingAcceleration(0.0f, 0.0f, 9.81f);

}  // namespace

const math::Vector3f WorldModel::mIllegalPos(100000.0f, 100000.0f, -100000.0f);

WorldModel::WorldModel() {
    mPerceptions.push_back(boost::shared_ptr<perception::Perception>(new perception::Perception()));
    const configuration::Configuration& config = configuration::Configuration::GetSingleton();
    perception::Vision::setOurTeamName(config.getOptions().getTeamName());
    // The object names follow the side as far as it is known: a world model made after the
    // server has named the side must not switch the names back to the left side's.
    perception::Vision::setupObjectsVision(perception::GameState::getTeamIndex());
    PublishedGameTime::reset();
    gStrategyModeOwner = this;
    configuration::Formation::setStrategyModeSource(&worldModelStrategyMode);
}

WorldModel::~WorldModel() {
    if (gStrategyModeOwner == this) {
        configuration::Formation::setStrategyModeSource(nullptr);
        gStrategyModeOwner = nullptr;
    }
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
    const float newestTime = newest().mTime.mNow;
    const float now = p->mTime.mNow;
    mLostTime = now - newestTime - 0.02f;

    // The first perception of a run may carry any time: the server may have run for hours.
    const bool first = mHistoryHasPlaceholder && mPerceptions.size() == 1;
    const bool newer = std::isfinite(now) && now > newestTime;
    const bool tooFar = newer && !first && now - newestTime > kMaxTimeJump;
    // The play mode before a re-anchoring counts for the goal below: the goal was seen already.
    const serversetting::TPlayMode lastMode = newest().mGameState.mPlayMode;
    if (!newer || tooFar) {
        if (!refusalRunReanchors(now)) {
            if (tooFar)
                std::cerr << "[ERROR] WorldModel: the perception @ " << now << " lies " << now - newestTime
                          << " s after the newest one @ " << newestTime << "; it is refused" << std::endl;
            return false;
        }
        std::cerr << "[WARNING] WorldModel: the server's time runs on @ " << now << ", not after "
                  << newestTime << "; the history starts again there" << std::endl;
        restartHistory();
    }
    mRefusedRun = 0;
    const perception::Perception& last = newest();

    // A goal counts once: on the first accepted perception of the goal mode. Counted on a
    // refused perception as well, it would count again on the next accepted one, whose
    // predecessor in the history is still of the mode before the goal.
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

    p->update(last);

    const boost::shared_ptr<const action::Action> action =
        mLastActionSource ? mLastActionSource->lastAction() : boost::shared_ptr<const action::Action>();
    if (action) {
        // The step time before p joins the history: the cycle the action was performed over.
        mPredictedPerception = *p;
        mPredictedPerception.predict(action, getAverageStepTime(), true);
    }

    mPerceptions.push_back(p);
    if (mPerceptions.size() > max_perception_size) {
        mPerceptions.pop_front();
        mHistoryHasPlaceholder = false;  // it is always the oldest entry while it is there
    }
    if (p->mVision && p->mVision->mCanLocalize)
        mLastVisionTime = p->mTime.mNow;
    PublishedGameTime::publish(p->mGameState.mGameTime);
    return true;
}

bool WorldModel::refusalRunReanchors(float now) {
    // A run is only as good as its own clock: repeats of one time, or times that jump about,
    // start it again rather than lengthen it.
    const bool follows =
        mRefusedRun > 0 && std::isfinite(now) && now > mRefusedTime && now - mRefusedTime <= kMaxTimeJump;
    mRefusedRun = follows ? mRefusedRun + 1 : 1;
    mRefusedTime = now;
    // The new history, too, starts after the empty perception of time 0.
    return mRefusedRun >= kRefusalsToReanchor && now > 0;
}

void WorldModel::restartHistory() {
    mPerceptions.clear();
    mPerceptions.push_back(boost::shared_ptr<perception::Perception>(new perception::Perception()));
    mHistoryHasPlaceholder = true;
    // A time of the old clock means nothing on the new one, nor does a body seen on it.
    mLastVisionTime = 0;
    mStillPoints.reset();
    mLastHeadRotation.reset();
    mQuietPerceptions = 0;
}

float WorldModel::getAverageStepTime() const {
    // The empty perception of start-up has time 0: counted, it would make the first hundred
    // cycles of a game that joins late look seconds long.
    const std::size_t first = mHistoryHasPlaceholder ? 1 : 0;
    const std::size_t n = mPerceptions.size() - first;
    if (n < 2)
        return kDefaultStepTime;
    const float oldest = mPerceptions[first]->mTime.mNow;
    const float mean = (mPerceptions.back()->mTime.mNow - oldest) / static_cast<float>(n - 1);
    return std::floor(mean / 0.02f + 0.8f) * 0.02f;
}

math::Vector3f WorldModel::newestGyroRate() const {
    const auto& rates = newest().mGyroRate.mRates;
    const auto it = rates.find(0);
    return it == rates.end() ? Vector3f() : it->second;
}

math::Vector3f WorldModel::newestAcceleration() const {
    const auto& accs = newest().mAccelerometer.mAccs;
    const auto it = accs.find(0);
    return it == accs.end() ? kStandingAcceleration : it->second;
}

void WorldModel::updateSelfLying() {
    if (newest().mTime.mNow - mLastVisionTime > 10.0f) {
        mSelfLying = true;
        return;
    }
    // Between falling backwards and standing again the last verdict holds.
    if (isLying())
        mSelfLying = true;
    else if (isStable())
        mSelfLying = false;
}

}  // namespace core
