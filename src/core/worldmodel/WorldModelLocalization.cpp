// Self-localisation of the world model: the newest perception handed to its SelfLocalization,
// which keeps the camera pose in the world model's LocalizationState.

#include "core/worldmodel/WorldModel.h"

namespace core {

float WorldModel::cameraHeight() const {
    // Without a body camera the constant height stands in, so the two-flag calculations below have
    // a height to work with in either case.
    return mBodyCamera ? mBodyCamera->height : SelfLocalization::kCameraHeight;
}

void WorldModel::localization() {
    const perception::Perception& p = newest();
    SelfLocalization::Input in;
    // This is a borrowed pointer: the perception keeps ownership of the vision, so the input must
    // not outlive it.
    in.vision = p.mVision.get();
    in.time = p.mTime.mNow;
    in.bodyAngles = mBodyAngles;
    in.acc = newestAcceleration();
    in.body = mBodyCamera;
    in.still = mBodyStill;
    in.headSteady = mHeadSteady;
    // The world model passes itself along because the pose is kept in its own state, not in the
    // input. All fields of the input must be filled before this call.
    mSelfLocalization.localization(in, *this);
}

math::Vector3f WorldModel::calcVisionSensorPositionWith2Flags(const Vision& vision) const {
    // A failed calculation gives the zero vector, which a caller cannot tell from a camera found
    // at the origin.
    return SelfLocalization::calcVisionSensorPositionWith2Flags(vision, cameraHeight()).value_or(Vector3f());
}

math::Vector3f WorldModel::calcVisionSensorPosition(const Vision& vision) const {
    return SelfLocalization::calcVisionSensorPosition(vision).value_or(Vector3f());
}

math::Vector3f WorldModel::calcVisionPositionWithTwoFlags(const Vision& vision, FID f1, FID f2) const {
    // When the two flags give no position, the dead-reckoned one is returned, so the result alone
    // does not show that vision contributed.
    return SelfLocalization::calcVisionPositionWithTwoFlags(vision, f1, f2, cameraHeight())
        .value_or(mDeadReckoningPos);
}

math::Vector3f WorldModel::calcVisionPositionWithTwoFlags(const Vector3f& g1, const Vector3f& pol1,
                                                          const Vector3f& g2, const Vector3f& pol2) const {
    return SelfLocalization::calcVisionPositionWithTwoFlags(g1, pol1, g2, pol2, cameraHeight())
        .value_or(mDeadReckoningPos);
}

math::Vector3f WorldModel::calcVisionPositionWithThreeFlags(const Vision& vision, FID f1, FID f2,
                                                            FID f3) const {
    // Unlike the two-flag versions, this one needs no camera height and substitutes nothing here:
    // the caller gets the result as it comes.
    return SelfLocalization::calcVisionPositionWithThreeFlags(vision, f1, f2, f3);
}

math::Vector3f WorldModel::calcVisionPositionWithThreeFlags(const Vector3f& g1, const Vector3f& pol1,
                                                            const Vector3f& l1, const Vector3f& g2,
                                                            const Vector3f& pol2, const Vector3f& l2,
                                                            const Vector3f& g3, const Vector3f& pol3,
                                                            const Vector3f& l3) const {
    return SelfLocalization::calcVisionPositionWithThreeFlags(g1, pol1, l1, g2, pol2, l2, g3, pol3, l3);
}

math::Matrix3f WorldModel::calcVisionSensorRotation(const Vector3f& p, const Vision& vision, FID f1, FID f2,
                                                    FID f3) const {
    // If the three flags yield no rotation, the one already stored in mVisionSensorRotation is
    // returned. The method is const, so storing a new result is left to the caller.
    return SelfLocalization::calcVisionSensorRotation(p, vision, f1, f2, f3).value_or(mVisionSensorRotation);
}

math::Vector3f WorldModel::calMyGlobalPosByInte() {
    // Takes the same body angles and acceleration as localization(), but no vision. It is not
    // const, since it calls into mSelfLocalization and hands over the world model itself.
    return mSelfLocalization.calMyGlobalPosByInte(mBodyAngles, newestAcceleration(), *this);
}

}  // namespace core
