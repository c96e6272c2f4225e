#pragma once

#include <optional>

#include "core/worldmodel/SelfLocalization.h"
#include "lib/math/TVector.h"
#include "robot/humanoid/Humanoid.h"

namespace core {

/**
 * The camera's height above the ground and its tilt, from the body model alone: the joint angles
 * give every bone relative to the torso, the foot that bears weight stands on the ground, and the
 * accelerometer tells where up is. Vision measures both far worse (its height errs by decimetres),
 * so while a foot bears weight self-localisation takes them from here. Stateless; the world model
 * calls it once per update on the think thread.
 *
 * The torso's tilt comes from the bearing foot lying flat on the ground, which holds through a
 * walk's accelerations. Only when the robot is at rest (the accelerometer reads gravity alone) and
 * has settled (the caller's word: the gyro has read no turn for a while), and gravity says that
 * foot is tipped, does the accelerometer's tilt count instead. A robot that rocks on the edges of
 * its soles (landing after the trainer put it down) reads close to gravity's magnitude, but
 * tilted by the rocking's own acceleration: 28 degrees where the torso leaned 14. A reading that
 * is mostly gravity and far from the sole's normal means the robot lies: the sole tells nothing.
 */
class CameraFromBody {
public:
    using Humanoid = robot::humanoid::Humanoid;
    using Vector3f = math::Vector3f;

    /**
     * Below this force along the sole's normal a foot merely touches the ground, N: the Nao
     * weighs 45 N, and each foot of a standing one carries half.
     */
    static constexpr float kMinBearingForce = 5.0f;
    /** Gravity, m/s^2, and how far the accelerometer may read from it for a body at rest. */
    static constexpr float kGravity = 9.81f;
    static constexpr float kRestTolerance = 0.5f;
    /** The angle between the sole's normal and gravity up to which the foot counts as flat, degrees. */
    static constexpr float kFlatFootTilt = 5.0f;
    /**
     * Beyond this angle between the sole's normal and gravity the foot stands on an edge or the
     * robot lies: the sole says nothing about the height, degrees.
     */
    static constexpr float kMaxFootTilt = 30.0f;
    /**
     * A reading this close to gravity's magnitude (m/s^2) is mostly gravity, though not at rest;
     * the odd reading far from it (a landing's spike, or near zero for a cycle) says nothing.
     */
    static constexpr float kMostlyGravity = 4.0f;
    /**
     * Beyond this angle (degrees) between the sole's normal and a reading that is mostly gravity
     * the sole is no floor under the robot: it lies, and on its front the soles stand on their
     * toes and press the ground now and then, where the sole lying flat would read the torso as
     * nearly upright. Game-2v2 message logs against the monitor, one game: of 67 000 cycles of a
     * pressing foot with the torso within 40 degrees of vertical, 225 read beyond this (most while
     * falling); of 9 400 with the torso beyond 70 degrees, 8 300 did, 770 of them within 60.
     */
    static constexpr float kLyingFootTilt = 40.0f;

    /**
     * The camera (the HEAD bone) by the body. bodyFrame holds every bone's transform with the
     * torso at the origin, unturned (forward kinematics from BODY at the identity); support is
     * LFOOT or RFOOT, the foot that presses hardest, with force its reading in the sensor's frame;
     * acc is the torso's accelerometer reading, if any; settled says the body has been at rest for
     * a while, so that a tipped reading of acc is the torso's tilt rather than its acceleration.
     * Nothing when that foot bears no weight, is not in bodyFrame, or stands tipped too far
     * (kMaxFootTilt at rest, kLyingFootTilt by a reading that is mostly gravity).
     */
    /**
     * The torso's tilt (x: about its x axis, a; y: about its y axis, b; degrees) from up, the unit
     * accelerometer reading of a body at rest, which is (-sin b, cos b sin a, cos b cos a) for a
     * torso turned by Ry(b) Rx(a).
     */
    static math::Vector2f tiltOf(const Vector3f& up);

    static std::optional<SelfLocalization::BodyCamera> find(const Humanoid& humanoid,
                                                           const Humanoid::MatrixMap& bodyFrame,
                                                           Humanoid::ESkeleton support, const Vector3f& force,
                                                           const std::optional<Vector3f>& acc, bool settled);
};

}  // namespace core
