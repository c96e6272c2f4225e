// The own body of the world model: forward kinematics from the camera pose, the torso's
// attitude, the foot contacts and the ground frame, and the queries on the bone transforms.

#include <algorithm>
#include <cmath>

#include "core/CurrentHumanoid.h"
#include "core/worldmodel/CameraFromBody.h"
#include "core/worldmodel/WorldModel.h"
#include "lib/math/Angle.h"

namespace core {

namespace {

using Humanoid = robot::humanoid::Humanoid;

/** True for a finite matrix that turns without mirroring or scaling much: a camera rotation found. */
bool isRotation(const math::Matrix3f& r) {
    for (std::size_t i = 0; i < 9; ++i)
        if (!std::isfinite(r[i]))
            return false;
    const float det = r(0, 0) * (r(1, 1) * r(2, 2) - r(1, 2) * r(2, 1)) -
                      r(0, 1) * (r(1, 0) * r(2, 2) - r(1, 2) * r(2, 0)) +
                      r(0, 2) * (r(1, 0) * r(2, 1) - r(1, 1) * r(2, 0));
    return std::fabs(det - 1.0f) < 0.1f;
}

const math::TransMatrix<float>* findIn(const Humanoid::MatrixMap& bones, unsigned int id) {
    const auto it = bones.find(id);
    return it == bones.end() ? nullptr : &it->second;
}

/**
 * Gyro and accelerometer read a body at rest: every turn rate below maxTurnRate (deg/s) and the
 * acceleration gravity's alone.
 */
bool readsRest(const math::Vector3f& rate, const math::Vector3f& acc, float maxTurnRate) {
    return std::fabs(rate.x()) < maxTurnRate && std::fabs(rate.y()) < maxTurnRate &&
           std::fabs(rate.z()) < maxTurnRate &&
           std::fabs(acc.length() - CameraFromBody::kGravity) <= CameraFromBody::kRestTolerance;
}

}  // namespace

Humanoid::ESkeleton WorldModel::pressingFoot(const Humanoid& humanoid, const perception::Perception& p,
                                            const perception::ForceResistance::FeedBack*& reading) {
    // The force sensors are keyed by the bone id of the foot that carries them; of two, the one
    // that presses harder, a tie staying with the left.
    const auto& readings = p.mForceResistance.mFeedBacks;
    const auto left = readings.find(humanoid.getBoneId(Humanoid::LFOOT));
    const auto right = readings.find(humanoid.getBoneId(Humanoid::RFOOT));
    const bool hasLeft = left != readings.end();
    const bool hasRight = right != readings.end();
    if (hasRight && (!hasLeft || right->second.mForce.squareLength() > left->second.mForce.squareLength())) {
        reading = &right->second;
        return Humanoid::RFOOT;
    }
    if (hasLeft) {
        reading = &left->second;
        return Humanoid::LFOOT;
    }
    reading = nullptr;
    return Humanoid::ILLEGAL;
}

void WorldModel::updateSelf() {
    const perception::Perception& p = newest();
    if (p.mVision)
        mLastVision = p.mVision;
    // The flags self-localisation works with: the body pose by vision needs two of them.
    perception::Vision::FID seen[8];
    const int flags = p.mVision ? SelfLocalization::collectFlags(*p.mVision, seen) : 0;
    const Humanoid* humanoid = currentHumanoid();
    updateBodyFrame(humanoid, p);
    updateStillness(humanoid);
    updateBodyCamera(humanoid, p);
    // Dead reckoning (with fewer than two flags), the camera pose and mMyHeading.
    localization();
    updateBoneTrans(humanoid);
    updateBodyAngles(humanoid, flags, p);
    mPrevBodyAngles = mBodyAngles;
    updateFootContacts(humanoid, p);
    updateGroundFrame(humanoid, flags);
}

void WorldModel::updateBodyFrame(const Humanoid* humanoid, const perception::Perception& p) {
    if (!humanoid) {
        mBodyFrameTrans.clear();
        return;
    }
    p.mJointPerception.jointAngles(mJointAngles);
    humanoid->forwardKinematics(Humanoid::BODY, TransMatrixf(), mJointAngles, mBodyFrameTrans);
}

void WorldModel::updateStillness(const Humanoid* humanoid) {
    std::optional<std::array<Vector3f, 3>> points;
    if (humanoid) {
        const ESkeleton parts[3] = {Humanoid::HEAD, Humanoid::LFOOT, Humanoid::RFOOT};
        points.emplace();
        for (std::size_t i = 0; i < 3 && points; ++i) {
            const TransMatrixf* bone = findIn(mBodyFrameTrans, humanoid->getBoneId(parts[i]));
            if (bone && math::isFinite(bone->pos()))
                (*points)[i] = bone->pos();
            else
                points.reset();
        }
    }
    // The head's turn since the previous perception: the angle of the relative rotation.
    const TransMatrixf* head =
        humanoid ? findIn(mBodyFrameTrans, humanoid->getBoneId(Humanoid::HEAD)) : nullptr;
    mHeadSteady = false;
    if (head && math::isFinite(*head)) {
        if (mLastHeadRotation) {
            const Matrix3f turn = mLastHeadRotation->transposed() * head->rot();
            const float cosine =
                std::clamp((turn(0, 0) + turn(1, 1) + turn(2, 2) - 1.0f) / 2.0f, -1.0f, 1.0f);
            mHeadSteady = std::acos(cosine) * 180.0f / static_cast<float>(math::kPi) <
                          SelfLocalization::kSteadyHeadTurn;
        }
        mLastHeadRotation = head->rot();
    } else {
        mLastHeadRotation.reset();
    }
    bool still = points && mStillPoints;
    for (std::size_t i = 0; i < 3 && still; ++i)
        still = ((*points)[i] - (*mStillPoints)[i]).length() < kStillDrift;
    mStillPoints = points;
    const Vector3f rate = newestGyroRate();
    const Vector3f acc = newestAcceleration();
    const bool quiet = readsRest(rate, acc, kStillTurnRate);
    mQuietPerceptions = quiet ? std::min(mQuietPerceptions + 1, kSettledPerceptions) : 0;
    mBodyStill = still && quiet;
}

void WorldModel::updateBodyCamera(const Humanoid* humanoid, const perception::Perception& p) {
    mBodyCamera.reset();
    if (!humanoid)
        return;
    const perception::ForceResistance::FeedBack* reading = nullptr;
    const ESkeleton foot = pressingFoot(*humanoid, p, reading);
    if (!reading)
        return;
    const auto& accs = p.mAccelerometer.mAccs;
    const auto acc = accs.find(0);
    mBodyCamera = CameraFromBody::find(*humanoid, mBodyFrameTrans, foot, reading->mForce,
                                       acc == accs.end() ? std::nullopt : std::optional<Vector3f>(acc->second),
                                       mQuietPerceptions >= kSettledPerceptions);
}

void WorldModel::updateBoneTrans(const Humanoid* humanoid) {
    const TransMatrixf* headInBody =
        humanoid ? findIn(mBodyFrameTrans, humanoid->getBoneId(Humanoid::HEAD)) : nullptr;
    if (!headInBody) {
        mBoneTrans.clear();
        return;
    }
    // Before the first rotation by vision the camera's heading is unknown: the head stands
    // upright at the dead-reckoned position, so that the bones are a body rather than a point or
    // no numbers. Every rotation self-localisation keeps is a proper one.
    TransMatrixf head;
    if (isRotation(mVisionSensorRotation) && math::isFinite(mMyVisionPos))
        head = TransMatrixf(mVisionSensorRotation, mMyVisionPos);
    else if (math::isFinite(mDeadReckoningPos))
        head.pos() = mDeadReckoningPos;
    const TransMatrixf torso = head * !*headInBody;
    // The same bones every cycle after the first: overwritten in place.
    bool sameIds = mBoneTrans.size() == mBodyFrameTrans.size();
    if (sameIds) {
        auto out = mBoneTrans.begin();
        for (auto in = mBodyFrameTrans.begin(); in != mBodyFrameTrans.end(); ++in, ++out) {
            if (out->first != in->first) {
                sameIds = false;
                break;
            }
            out->second = torso * in->second;
        }
    }
    if (sameIds)
        return;
    mBoneTrans.clear();
    for (const auto& [id, trans] : mBodyFrameTrans)
        mBoneTrans.emplace_hint(mBoneTrans.end(), id, torso * trans);
}

void WorldModel::updateBodyAngles(const Humanoid* humanoid, int flags, const perception::Perception& p) {
    const TransMatrixf* torso = humanoid ? findBoneTrans(humanoid->getBoneId(Humanoid::BODY)) : nullptr;
    if (torso && flags >= 2 && mRotationFresh) {
        // R = Rz([2]) Ry([1]) Rx([0]); near a pitch of +-90 degrees the other two are not
        // defined, and a pitch that jumps far from the last one while it is steep is a flip of
        // that decomposition, not a movement.
        const Matrix3f& r = torso->rot();
        const float sinPitch = -r(2, 0);
        if (sinPitch > -1.0f && sinPitch < 1.0f) {
            const float pitch = static_cast<float>(std::asin(sinPitch) * 180.0 / math::kPi);
            if (std::fabs(pitch) != 90.0f &&
                (std::fabs(pitch - mPrevBodyAngles[1]) < 50.0f || std::fabs(pitch) < 45.0f)) {
                const Vector3f angles(math::atan2Deg(r(2, 1), r(2, 2)), pitch,
                                      math::atan2Deg(r(1, 0), r(0, 0)));
                if (math::isFinite(angles)) {
                    mBodyAngles = angles;
                    return;
                }
            }
        }
    }
    // Without a body pose by vision the gyro carries the angles on.
    // The empty perception of start-up is no reading: the first real one has nothing to carry
    // on from (its time may be an hour after 0).
    const std::size_t n = mPerceptions.size();
    const bool hasPrevious = n >= 2 && !(mHistoryHasPlaceholder && n == 2);
    const float dt = hasPrevious ? p.mTime.mNow - mPerceptions[n - 2]->mTime.mNow : 0.0f;
    const Vector3f rate = newestGyroRate();
    const Vector3f integrated = mBodyAngles + rate * dt;
    if (math::isFinite(integrated))
        mBodyAngles = integrated;
    // Lying or in the air, the camera rotation is one carried over from before the fall unless
    // three flags solve a new one, and the gyro drifts from whatever it started with; at rest the
    // accelerometer says where up is. So it does on the feet: through a back rise the gyro carried
    // the tilt from lying on the back to -125 degrees, face down, and so it stayed through the
    // rise's crouch and while the robot stood, until a vision fixed the camera (game run).
    const Vector3f acc = newestAcceleration();
    if (readsRest(rate, acc, kRestingTurnRate) && math::isFinite(acc)) {
        const math::Vector2f tilt = CameraFromBody::tiltOf(acc / acc.length());
        mBodyAngles[0] = tilt.x();
        mBodyAngles[1] = tilt.y();
    }
}

void WorldModel::updateFootContacts(const Humanoid* humanoid, const perception::Perception& p) {
    mSupportFoot = Humanoid::ILLEGAL;
    mFootForce = Vector3f();
    mLeftFootInContact = false;
    mRightFootInContact = false;
    if (!humanoid)
        return;
    // A foot without a reading has no ground contact, and its contact point keeps its last value.
    const auto& readings = p.mForceResistance.mFeedBacks;
    const auto contact = [&](ESkeleton part,
                             Vector3f& point) -> const perception::ForceResistance::FeedBack* {
        const auto reading = readings.find(humanoid->getFootForceSensorId(part == Humanoid::LFOOT));
        const TransMatrixf* foot = findBoneTrans(humanoid->getBoneId(part));
        if (reading == readings.end() || !foot)
            return nullptr;
        point = foot->transform(reading->second.mPoint);
        return &reading->second;
    };
    const perception::ForceResistance::FeedBack* left = contact(Humanoid::LFOOT, mLeftFootContact);
    mLeftFootInContact = left != nullptr;
    if (left) {
        mSupportFoot = Humanoid::LFOOT;
        mFootForce = left->mForce;
    }
    const perception::ForceResistance::FeedBack* right = contact(Humanoid::RFOOT, mRightFootContact);
    mRightFootInContact = right != nullptr;
    if (right && !left) {
        mSupportFoot = Humanoid::RFOOT;
        mFootForce = right->mForce;
    } else if (right) {
        // The foot that presses harder carries the body; a tie stays with the left.
        if (right->mForce.squareLength() > left->mForce.squareLength())
            mSupportFoot = Humanoid::RFOOT;
        mFootForce = left->mForce + right->mForce;
    }
}

bool WorldModel::hasFootForceReading(bool left) const {
    const Humanoid* humanoid = currentHumanoid();
    return humanoid && newest().mForceResistance.mFeedBacks.count(humanoid->getFootForceSensorId(left)) > 0;
}

void WorldModel::updateGroundFrame(const Humanoid* humanoid, int flags) {
    const bool standing = mSupportFoot == Humanoid::LFOOT || mSupportFoot == Humanoid::RFOOT;
    const TransMatrixf* foot = humanoid && standing ? findBoneTrans(humanoid->getBoneId(mSupportFoot)) : nullptr;
    const bool footOk = foot && math::isFinite(*foot);
    Vector3f support;
    if (footOk)
        support = foot->transform(humanoid->getFootSupportBias(mSupportFoot == Humanoid::LFOOT));
    if (footOk && flags >= 2) {
        mMyGroundTrans = *foot;
        mMyGroundTrans.pos() = support;
    }
    const float yaw = math::atan2Deg(mMyGroundTrans.rot()(1, 0), mMyGroundTrans.rot()(0, 0));
    // A foot that bears weight stands on the ground: the bones follow it up or down. Without one
    // the body may be in the air, but neither the ground frame nor a sole goes below the ground.
    const bool bearing = footOk && mFootForce.z() >= CameraFromBody::kMinBearingForce;
    float lift = 0;
    if (bearing) {
        lift = -support.z();
    } else {
        float lowest = std::min(mMyGroundTrans.pos().z(), 0.0f);
        if (humanoid) {
            for (const ESkeleton part : {Humanoid::LFOOT, Humanoid::RFOOT}) {
                const TransMatrixf* sole = findBoneTrans(humanoid->getBoneId(part));
                if (sole && math::isFinite(*sole))
                    lowest = std::min(lowest, sole->transform(humanoid->getFootSupportBias(part == Humanoid::LFOOT)).z());
            }
        }
        lift = -lowest;
    }
    if (lift != 0 && std::isfinite(lift)) {
        for (auto& entry : mBoneTrans)
            entry.second.pos().z() += lift;
        // The contact points found on the feet this cycle move with them.
        if (mLeftFootInContact)
            mLeftFootContact.z() += lift;
        if (mRightFootInContact)
            mRightFootContact.z() += lift;
    }
    if (bearing || mMyGroundTrans.pos().z() < 0)
        mMyGroundTrans.pos().z() = 0;
    mMyGroundTrans.rot() = TransMatrixf::rotZ(yaw);
    mMyPos = mMyGroundTrans.pos();
    // The forward axis is the local y axis.
    mMyBodyDirection = math::normalizeAngle(yaw + 90.0f);
}

const math::TransMatrix<float>* WorldModel::findBoneTrans(unsigned int boneId) const {
    const auto it = mBoneTrans.find(boneId);
    return it == mBoneTrans.end() ? nullptr : &it->second;
}

const math::TransMatrix<float>& WorldModel::getBoneTrans(ESkeleton part) const {
    static const TransMatrixf identity;
    const Humanoid* humanoid = currentHumanoid();
    const TransMatrixf* trans = humanoid ? findBoneTrans(humanoid->getBoneId(part)) : nullptr;
    return trans ? *trans : identity;
}

math::Vector3f WorldModel::getPosToBone(const Vector3f& v) const {
    const Humanoid* humanoid = currentHumanoid();
    const TransMatrixf* torso = humanoid ? findBoneTrans(humanoid->getBoneId(Humanoid::BODY)) : nullptr;
    return torso ? torso->inverseTransform(v) : v;
}

math::Vector3f WorldModel::turnToTorsoPol(const Vector3f& pol) const {
    const perception::JointPerception& joints = newest().mJointPerception;
    return Vector3f(pol[0], pol[1] + joints.jointAng(0), pol[2] + joints.jointAng(1));
}

bool WorldModel::isCloseToGoal() const {
    const float x = std::fabs(mMyVisionPos.x());
    return x > 8.0f && x < 10.6f && std::fabs(mMyVisionPos.y()) < 2.05f;
}

}  // namespace core
