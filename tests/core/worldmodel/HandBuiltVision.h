#pragma once

#include <cmath>
#include <initializer_list>

#include "core/perception/Vision.h"
#include "lib/math/Angle.h"
#include "lib/math/TMatrix.h"
#include "lib/math/TVector.h"
#include "lib/math/TransMatrix.h"

/**
 * The rotation of a camera whose forward (local y) axis points at heading degrees in the field
 * plane, tilted up by tilt degrees about its own x axis and rolled by roll degrees about its
 * forward axis.
 */
inline math::Matrix3f cameraRotation(float heading, float tilt = 0, float roll = 0) {
    using Trans = math::TransMatrix<float>;
    return Trans::rotZ(heading - 90.0f) * Trans::rotX(tilt) * Trans::rotY(roll);
}

/** The polar reading (distance, horizontal, vertical angle) of a field point seen by the camera. */
inline math::Vector3f polarFrom(const math::Vector3f& camera, const math::Matrix3f& rotation,
                                const math::Vector3f& point) {
    const math::Vector3f local = rotation.transposed() * (point - camera);
    const double d = local.length();
    const double h = std::atan2(local.y(), local.x()) * 180.0 / math::kPi - 90.0;
    const double v = std::asin(local.z() / d) * 180.0 / math::kPi;
    return math::Vector3f(static_cast<float>(d), static_cast<float>(h), static_cast<float>(v));
}

/** Records an object of a vision as the perceptor does from a complete polar reading. */
inline void addSeen(perception::Vision& vision, perception::Vision::FID fid, const math::Vector3f& polar) {
    vision.mObjectPol[fid] = polar;
    vision.mObjectRelPos[fid] = perception::Vision::calLocalRelPos(polar);
    vision.mCanLocalize = vision.getStaticFlagSet().size() > 1;
}

/** A vision of the given static flags as a camera at that pose sees them, without noise. */
inline perception::Vision seenFrom(const math::Vector3f& camera, const math::Matrix3f& rotation,
                                   std::initializer_list<perception::Vision::FID> flags) {
    perception::Vision vision;
    for (const perception::Vision::FID fid : flags)
        addSeen(vision, fid, polarFrom(camera, rotation, perception::Vision::mFlagGlobalPos.at(fid)));
    return vision;
}
