#include "core/worldmodel/CameraFromBody.h"

#include <algorithm>
#include <cmath>

#include "lib/math/Angle.h"
#include "lib/math/Rodrigues.h"
#include "lib/math/TransMatrix.h"

namespace core {

namespace {

using TransMatrixf = math::TransMatrix<float>;

const TransMatrixf* boneOf(const CameraFromBody::Humanoid::MatrixMap& bones, unsigned int id) {
    const auto it = bones.find(id);
    return it == bones.end() ? nullptr : &it->second;
}

/** The angle between two unit vectors, degrees. */
float angleBetween(const math::Vector3f& a, const math::Vector3f& b) {
    const double c = std::clamp(static_cast<double>(a.dot(b)), -1.0, 1.0);
    return static_cast<float>(std::acos(c) * 180.0 / math::kPi);
}

}  // namespace

math::Vector2f CameraFromBody::tiltOf(const Vector3f& up) {
    return math::Vector2f(math::atan2Deg(up.y(), up.z()),
                          static_cast<float>(std::asin(std::clamp(-up.x(), -1.0f, 1.0f)) * 180.0 / math::kPi));
}

std::optional<SelfLocalization::BodyCamera> CameraFromBody::find(const Humanoid& humanoid,
                                                                 const Humanoid::MatrixMap& bodyFrame,
                                                                 Humanoid::ESkeleton support, const Vector3f& force,
                                                                 const std::optional<Vector3f>& acc,
                                                                 bool settled) {
    if (support != Humanoid::LFOOT && support != Humanoid::RFOOT)
        return std::nullopt;
    // The sensor's frame is the foot's: its z axis is the sole's normal.
    if (!(force.z() >= kMinBearingForce))
        return std::nullopt;
    const TransMatrixf* foot = boneOf(bodyFrame, humanoid.getBoneId(support));
    const TransMatrixf* head = boneOf(bodyFrame, humanoid.getBoneId(Humanoid::HEAD));
    if (!foot || !head || !math::isFinite(*foot) || !math::isFinite(*head))
        return std::nullopt;

    // The torso tilted so that the bearing sole lies flat, by the shortest turn that brings the
    // sole's normal up: no turn about the vertical, so that the level frame's yaw is the torso's
    // whichever foot bears the weight (the feet stand turned a little against each other, and
    // the harder-pressing one changes while the robot stands).
    const Vector3f up(0.0f, 0.0f, 1.0f);
    math::Matrix3f level = math::rodrigues(math::cross(foot->zAxis(), up), angleBetween(foot->zAxis(), up));
    if (acc && math::isFinite(*acc) && std::fabs(acc->length() - kGravity) <= kMostlyGravity &&
        angleBetween(*acc / acc->length(), foot->zAxis()) > kLyingFootTilt)
        return std::nullopt;
    if (acc && math::isFinite(*acc) && std::fabs(acc->length() - kGravity) <= kRestTolerance) {
        // At rest the reading is up in the torso's frame.
        const Vector3f up = *acc / acc->length();
        const float footTilt = angleBetween(up, foot->zAxis());
        if (footTilt > kMaxFootTilt)
            return std::nullopt;
        if (footTilt > kFlatFootTilt && settled) {
            const math::Vector2f tilt = tiltOf(up);
            level = TransMatrixf::rotY(tilt.y()) * TransMatrixf::rotX(tilt.x());
        }
    }

    const TransMatrixf torso(level, Vector3f());
    const TransMatrixf camera = torso * *head;
    const Vector3f ground = (torso * *foot).transform(humanoid.getFootSupportBias(support == Humanoid::LFOOT));
    SelfLocalization::BodyCamera result;
    result.levelRotation = camera.rot();
    result.torsoLevelRotation = level;
    result.height = camera.pos().z() - ground.z();
    if (!math::isFinite(camera) || !std::isfinite(result.height))
        return std::nullopt;
    // Both soles, so that the camera's movement is known over the foot that bears the weight
    // even in the perception where the other one takes it over. Each in the level frame that
    // sole lying flat gives, by the joints alone: a sole that stays on the ground keeps its frame,
    // while the torso's tilt above may switch between the sole's and the accelerometer's, by a
    // few degrees, which would move the camera over the foot by centimetres.
    const Humanoid::ESkeleton feet[2] = {Humanoid::LFOOT, Humanoid::RFOOT};
    for (std::size_t i = 0; i < 2; ++i) {
        const TransMatrixf* bone = boneOf(bodyFrame, humanoid.getBoneId(feet[i]));
        if (!bone || !math::isFinite(*bone))
            return result;
        const math::Matrix3f soleLevel =
            math::rodrigues(math::cross(bone->zAxis(), up), angleBetween(bone->zAxis(), up));
        result.footToCamera[i] = soleLevel * (head->pos() - bone->transform(humanoid.getFootSupportBias(i == 0)));
    }
    if (math::isFinite(result.footToCamera[0]) && math::isFinite(result.footToCamera[1]))
        result.bearing = support == Humanoid::LFOOT ? SelfLocalization::BodyCamera::Foot::Left
                                                    : SelfLocalization::BodyCamera::Foot::Right;
    return result;
}

}  // namespace core
