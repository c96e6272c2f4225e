#pragma once

#include "lib/math/TMatrix.h"
#include "lib/math/TVector.h"

namespace core {

/**
 * Where the camera (the vision sensor on the head) is and how it is turned, as
 * SelfLocalization::localization keeps it from one update to the next. Owned by the world model,
 * think thread only. Metres, seconds and degrees in the own-side field frame.
 */
struct LocalizationState {
    /**
     * Camera position: x and y from the last fix by vision, or dead reckoning after a vision with
     * too few flags; the height the body's while a foot bears weight. Never off the field and
     * its border.
     */
    math::Vector3f mMyVisionPos;
    /**
     * Camera rotation: its columns are the camera axes in the field frame (local y looks ahead,
     * z up); always a proper rotation, tilted as the body holds the camera while a foot bears
     * weight. All zero until the first vision with three static flags.
     */
    math::Matrix3f mVisionSensorRotation;
    /**
     * The rotation was found in the latest update, from three flags or from the body's tilt with
     * the last fix's yaw; false when it was only carried over (a lying robot's camera near the
     * ground often sees its flags too nearly in one plane to solve one).
     */
    bool mRotationFresh = false;
    /**
     * Camera velocity between the last two fixes, m/s, held to what a robot can do; zero after
     * a fix that jumped.
     */
    math::Vector3f mMyVel;
    /** Direction of the camera's forward axis: atan2Deg(R11, R01) of the rotation. */
    float mMyHeading = 0;
    /** Camera position by dead reckoning from the accelerometer; every fix restarts it. */
    math::Vector3f mDeadReckoningPos;
    /** Dead-reckoning steps since the last fix. */
    int mIntegrationCount = 0;
};

}  // namespace core
