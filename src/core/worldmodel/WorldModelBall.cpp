// The ball and the players of the world model: the newest vision handed to BallTracker and
// PlayerTracker, which keep their results in the world model's BallState and PlayersState, and
// the questions the behaviour asks about them.

#include "core/CurrentHumanoid.h"
#include "core/perception/GameState.h"
#include "core/worldmodel/BallModel.h"
#include "core/worldmodel/PlayerTracker.h"
#include "core/worldmodel/WorldModel.h"

namespace core {

void WorldModel::updateBall() {
    mBallTracker.updateBall(newest().mVision.get(), mVisionSensorRotation, mMyVisionPos, mMyPos, mUpdateCount,
                            *this);
}

void WorldModel::updatePlayers() {
    PlayerTracker::updatePlayers(newest().mVision.get(), mVisionSensorRotation, mMyVisionPos, mMyPos,
                                 perception::GameState::getUnum(), mBallPos, mBallVel, *this);
}

void WorldModel::predictBall(Vector3f& pos, Vector3f& vel) const {
    BallModel::predictBall(pos, vel);
}

float WorldModel::predictInterceptBall(Vector3f& pos, Vector3f& vel, const Vector3f& player, float speed,
                                       float limit) const {
    return BallModel::predictInterceptBall(pos, vel, player, speed, limit);
}

unsigned WorldModel::calFastestIdToBall(const PlayerMap& players, float speed, float& time) const {
    return PlayerTracker::calFastestIdToBall(players, speed, time, mBallPos, mBallVel);
}

unsigned WorldModel::calClosestIdToPosition(const Vector3f& pos, const PlayerMap& players,
                                            float& dist) const {
    return PlayerTracker::calClosestIdToPosition(pos, players, dist);
}

bool WorldModel::amIFastestToBallOfOurTeam() const {
    return mFastestTeammateId == perception::GameState::getUnum();
}

float WorldModel::howIFasterToBallThanOpps() const {
    return mOppMinTime - mMyInterceptTime;
}

bool WorldModel::isBallToOurGoal() const {
    return BallModel::isBallToOurGoal(mBallPos, mBallVel);
}

bool WorldModel::isTouchBall(unsigned foot) const {
    if (foot > 1)
        return false;
    const Humanoid* humanoid = currentHumanoid();
    if (!humanoid)
        return false;
    // The force sensor of a foot has the foot's bone id; without a reading the foot is in the air.
    const bool left = foot == 0;
    const unsigned int id = humanoid->getBoneId(left ? Humanoid::LFOOT : Humanoid::RFOOT);
    if (newest().mForceResistance.mFeedBacks.count(id) == 0)
        return false;
    return BallModel::isTouchingBall(left ? mLeftFootContact : mRightFootContact, mBallPos);
}

bool WorldModel::isGroundBall() const {
    return BallModel::isGroundBall(mBallPos);
}

bool WorldModel::isPlayerInField(const Vector2f& p, float margin) const {
    return PlayerTracker::isPlayerInField(p, margin);
}

bool WorldModel::isHaveOppInArea(math::TConvexPolygon<float> poly) const {
    return PlayerTracker::isHaveOppInArea(poly, mOpponents);
}

}  // namespace core
