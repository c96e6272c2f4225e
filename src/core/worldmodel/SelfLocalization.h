#pragma once

#include <optional>

#include "core/perception/Vision.h"
#include "core/worldmodel/LocalizationState.h"
#include "lib/math/TMatrix.h"
#include "lib/math/TVector.h"

namespace core {

/**
 * Finds where the camera is on the field and how it is turned, from the static flags (corner
 * flags and goal posts) of a vision: with three or more it trilaterates the position and solves
 * the rotation, with two it intersects two circles at the camera's standing height, with fewer
 * it dead-reckons from the accelerometer. The world model owns one, keeps the result in a
 * LocalizationState and calls localization once per update; think thread only. The component
 * keeps the dead-reckoning velocity and position between calls and the time of the last fix.
 *
 * A position or rotation that comes out as no number never reaches the state: such a result is
 * dropped and the previous value kept.
 *
 * Per accepted perception the world model calls, in this order: localization (after the
 * perception history is updated, before forward kinematics from the camera pose), then
 * BallTracker::updateBall and PlayerTracker::updatePlayers with the pose found here.
 */
class SelfLocalization {
public:
    using Vision = perception::Vision;
    using FID = Vision::FID;
    using Vector3f = math::Vector3f;
    using Matrix3f = math::Matrix3f;

    /** The camera height a two-flag fix assumes, m. */
    static constexpr float kCameraHeight = 0.54f;
    /** A two-flag root is taken only inside the field: |x| < 9, |y| < 6. */
    static constexpr float kFieldHalfLength = 9.0f;
    static constexpr float kFieldHalfWidth = 6.0f;
    /** One dead-reckoning step, s, whatever the time between perceptions. */
    static constexpr float kStep = 0.02f;
    static constexpr float kGravity = 9.81f;
    /** Camera height per unit of the accelerometer's vertical reading over gravity, m. */
    static constexpr float kHeightScale = 0.6f;
    /** Two fixes closer in time than this give no velocity, s. */
    static constexpr float kMinVelocityInterval = 0.03f;

    /** What one localisation step reads of the world model for the newest perception. */
    struct Input {
        /** The newest perception's vision; null when it has none. */
        const Vision* vision = nullptr;
        /** The newest perception's time, s. */
        float time = 0;
        /** The torso attitude (mBodyAngles) as the previous update left it, degrees. */
        Vector3f bodyAngles;
        /** The newest perception's accelerometer reading (id 0), m/s^2, in the torso frame. */
        Vector3f acc;
    };

    /**
     * One localisation step, as the world model's own-body update does it before forward
     * kinematics: with fewer than two static flags (or no vision) one dead-reckoning step into
     * mDeadReckoningPos; then, with a vision, either the camera takes the dead-reckoned position
     * (fewer than two flags) or a fix by vision sets position, dead-reckoning restart, velocity
     * (from the previous fix, when it is more than 0.03 s old) and, with three flags or more,
     * the rotation when the flags give one (isRotation; else the last one stays). Without a
     * vision the camera pose stays. mMyHeading is derived from the
     * rotation at the end.
     */
    void localization(const Input& in, LocalizationState& state);

    /**
     * The static flags of the vision that have a complete reading, in FID order, into flags;
     * returns their number. Only these count for localisation: a flag entry without its polar
     * values says nothing about where the camera is.
     */
    static int collectFlags(const Vision& vision, FID (&flags)[8]);

    /**
     * The mean of the two-flag positions of every pair of seen static flags (FID order); a pair
     * whose roots lie off the field gives fallback, the dead-reckoned position. Nothing when the
     * vision has fewer than two flags.
     */
    static std::optional<Vector3f> calcVisionSensorPositionWith2Flags(const Vision& vision,
                                                                      const Vector3f& fallback);
    /**
     * The mean of the three-flag positions of every triple of seen static flags (FID order),
     * leaving out those that are not finite, each weighted by its likelihood given the distances
     * of all seen flags (calcLogLikelihood). With three flags it is their one position; with
     * more, a triple that fits its own three flags but not the others counts for little: the
     * flags far away on one goal line give some triples an error of decimetres. Nothing when no
     * triple gives a position.
     */
    static std::optional<Vector3f> calcVisionSensorPosition(const Vision& vision);

    /**
     * The log-likelihood of a camera at pos given the seen distances of the static flags, under
     * the server's distance noise (Gaussian, 0.0965 percent of the distance).
     */
    static double calcLogLikelihood(const Vision& vision, const Vector3f& pos);

    /** The two-flag position from the flags' known positions and their readings in vision. */
    static Vector3f calcVisionPositionWithTwoFlags(const Vision& vision, FID f1, FID f2,
                                                   const Vector3f& fallback);
    /**
     * The camera at kCameraHeight on both circles of the seen distances (the first component of
     * each polar reading) around the two flags: the first root inside the field box, else
     * fallback. Flags of equal y give fallback.
     */
    static Vector3f calcVisionPositionWithTwoFlags(const Vector3f& g1, const Vector3f& pol1,
                                                   const Vector3f& g2, const Vector3f& pol2,
                                                   const Vector3f& fallback);

    /** The three-flag position from the flags' known positions and their readings in vision. */
    static Vector3f calcVisionPositionWithThreeFlags(const Vision& vision, FID f1, FID f2, FID f3);
    /**
     * The camera on the three spheres of the seen distances around the flags (global position
     * gi, polar reading poli, local position li). Of the two points, the one from which the
     * flags appear with the orientation of the local positions. NaN when the readings have no
     * solution.
     */
    static Vector3f calcVisionPositionWithThreeFlags(const Vector3f& g1, const Vector3f& pol1,
                                                     const Vector3f& l1, const Vector3f& g2,
                                                     const Vector3f& pol2, const Vector3f& l2,
                                                     const Vector3f& g3, const Vector3f& pol3,
                                                     const Vector3f& l3);

    /**
     * True for a finite matrix that turns without mirroring or scaling much (its determinant
     * within 0.1 of 1): a camera rotation that the body's pose can be built on. Noisy flags
     * can give a matrix far from that; it is not taken.
     */
    static bool isRotation(const Matrix3f& r);

    /**
     * The camera rotation that turns the field vectors from p to the three flags into their
     * local positions. Nothing when the camera lies (nearly) in the plane of the three flags:
     * those vectors then do not determine a rotation.
     */
    static std::optional<Matrix3f> calcVisionSensorRotation(const Vector3f& p, const Vision& vision, FID f1,
                                                            FID f2, FID f3);

    /**
     * One dead-reckoning step of kStep: the accelerometer reading turned by the body angles
     * (Rz Ry Rx), less gravity, integrated into the velocity and the horizontal position; the
     * height follows the vertical reading. The first step after a fix starts from the fix's
     * position and velocity. Counts the step in state.mIntegrationCount and returns the
     * position; a reading or angle that is not finite leaves it where it was.
     */
    Vector3f calMyGlobalPosByInte(const Vector3f& bodyAngles, const Vector3f& acc, LocalizationState& state);

private:
    /** Dead-reckoning velocity and position between calls. */
    Vector3f mInteVel;
    Vector3f mIntePos;
    /** Whether a fix by vision has happened, and its time: velocity needs two fixes. */
    bool mHaveFix = false;
    float mLastFixTime = 0;
};

}  // namespace core
