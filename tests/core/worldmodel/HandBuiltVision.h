#pragma once

#include <cmath>
#include <initializer_list>
#include <utility>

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

/**
 * A vision of the flags as a camera at that pose sees them, each reading then moved by its
 * error (distance in metres, horizontal and vertical angle in degrees): the server's noise,
 * fixed so that a test sees the same every time.
 */
inline perception::Vision seenWithErrors(
    const math::Vector3f& camera, const math::Matrix3f& rotation,
    std::initializer_list<std::pair<perception::Vision::FID, math::Vector3f>> flagsAndErrors) {
    perception::Vision vision;
    for (const auto& [fid, error] : flagsAndErrors)
        addSeen(vision, fid, polarFrom(camera, rotation, perception::Vision::mFlagGlobalPos.at(fid)) + error);
    return vision;
}

/**
 * The four flags of the far goal line (x = 9), seen from (-3, 1) at 0.54 m facing 1.5 degrees,
 * the vertical angles of the corner flags read 0.25 degrees high and those of the posts as much
 * low, as the server's noise may have it: the camera's vertical axis solved from three of them
 * comes out about 0.86 long.
 */
inline const math::Vector3f kGoalLineCamera(-3.0f, 1.0f, 0.54f);
inline constexpr float kGoalLineHeading = 1.5f;
inline perception::Vision farGoalLineWithErrors() {
    using V = perception::Vision;
    return seenWithErrors(kGoalLineCamera, cameraRotation(kGoalLineHeading),
                          {{V::F1R, {0.0f, 0.0f, 0.25f}},
                           {V::F2R, {0.0f, 0.0f, 0.25f}},
                           {V::G1R, {0.0f, 0.0f, -0.25f}},
                           {V::G2R, {0.0f, 0.0f, -0.25f}}});
}
