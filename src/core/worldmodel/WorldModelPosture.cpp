// The posture tests of the world model: predicates on the torso's attitude (mBodyAngles: [0]
// negative leaning forward, [1] negative leaning left) and on the newest torso gyro and
// accelerometer readings. A perception without those readings counts as a body at rest.

#include <cmath>

#include "core/worldmodel/WorldModel.h"

namespace core {

bool WorldModel::isStable() const {
    return std::fabs(mBodyAngles[0]) < 20.0f && std::fabs(mBodyAngles[1]) < 20.0f;
}

bool WorldModel::isDiving() const {
    const float a0 = mBodyAngles[0];
    const float gx = newestGyroRate().x();
    // Falling forward, or past the horizontal and turning back.
    return (a0 > -90.0f && a0 < -20.0f && gx < -5.0f) || (a0 < -90.0f && gx > 5.0f);
}

bool WorldModel::isDived() const {
    return mBodyAngles[0] < -70.0f || newestAcceleration().y() < -8.0f;
}

bool WorldModel::isDived(float x) const {
    return mBodyAngles[0] < -x;
}

bool WorldModel::isLying() const {
    const float a0 = mBodyAngles[0];
    const float gx = newestGyroRate().x();
    return (a0 > 20.0f && a0 < 90.0f && gx > 2.0f) || (a0 > 90.0f && gx < -2.0f);
}

bool WorldModel::isLied() const {
    return mBodyAngles[0] > 70.0f || newestAcceleration().y() > 8.0f;
}

bool WorldModel::isLied(float x) const {
    return mBodyAngles[0] > x;
}

bool WorldModel::isLeftFall() const {
    return newestAcceleration().x() > 8.0f;
}

bool WorldModel::isLeftFall(float x) const {
    return mBodyAngles[1] < -x;
}

bool WorldModel::isRightFall() const {
    return newestAcceleration().x() < -8.0f;
}

bool WorldModel::isRightFall(float x) const {
    return mBodyAngles[1] > x;
}

bool WorldModel::isFall() const {
    return std::fabs(mBodyAngles[1]) > 60.0f;
}

bool WorldModel::isLeftRolled() const {
    return std::fabs(mBodyAngles[0]) < 45.0f && mBodyAngles[1] < -70.0f && newestGyroRate().length() < 5.0f;
}

bool WorldModel::isRightRolled() const {
    return std::fabs(mBodyAngles[0]) < 45.0f && mBodyAngles[1] > 70.0f && newestGyroRate().length() < 5.0f;
}

bool WorldModel::isLeftRolling() const {
    return mBodyAngles[1] < -20.0f && newestGyroRate().length() > 2.0f;
}

bool WorldModel::isRightRolling() const {
    return mBodyAngles[1] > 20.0f && newestGyroRate().length() > 2.0f;
}

}  // namespace core
