#pragma once

#include <optional>

#include "core/perception/Vision.h"
#include "core/worldmodel/LocalizationState.h"
#include "core/worldmodel/RestingFix.h"
#include "lib/math/TMatrix.h"
#include "lib/math/TVector.h"

namespace core {

/**
 * Finds where the camera (the vision sensor on the head) is on the field and how it is turned, from
 * the static flags (corner flags and goal posts) of a vision: with three or more it trilaterates the
 * position and solves the rotation, with two it intersects two circles at the camera's height, with
 * fewer it dead-reckons from the accelerometer. The world model owns one, keeps the result in a
 * LocalizationState and calls localization once per update; think thread only. The component keeps
 * the dead-reckoning velocity and position between calls, the time of the last fix and the yaw of
 * the body's level frame.
 *
 * Vision measures x, y and the heading well, the camera's height and tilt poorly (flags far away
 * on one goal line leave the vertical badly determined). While a foot bears weight the body model
 * knows the height and the tilt better (Input::body): the camera then stands at the body's height,
 * turned as the body holds it, and vision only turns that pose about the vertical to its heading.
 *
 * While the robot stands still (a foot bears weight and the body has not moved since the last
 * perception, Input::still) its fixes are of one place: x and y are then their average
 * (RestingFix), the rotation solved at it. So are they while a foot bears weight and the body
 * tells where the camera is over it (BodyCamera::footToCamera), a robot that sways or steps:
 * the foot does not move over the ground, so the camera moves between perceptions as it moves
 * over that foot, and the earlier fixes move with it. That movement is also the dead reckoning
 * then, rather than the accelerometer's, which drifts by decimetres in a second of swaying.
 *
 * What never reaches the state: a position or rotation that is no number, a solved rotation that
 * mirrors, a two-flag pair without a crossing in the field (no fix at all), a position off the
 * field and its border. A fix far from where the robot was believed to be (a beam, the trainer, a
 * bad solution) restarts the estimate instead of giving a velocity, and the velocity never
 * exceeds what a robot can do.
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

    /** The camera height a two-flag fix assumes when the body does not tell it, m. */
    static constexpr float kCameraHeight = 0.54f;
    /** A two-flag root is taken only inside the field: |x| < 9, |y| < 6. */
    static constexpr float kFieldHalfLength = 9.0f;
    static constexpr float kFieldHalfWidth = 6.0f;
    /** One dead-reckoning step, s, whatever the time between perceptions. */
    static constexpr float kStep = 0.02f;
    static constexpr float kGravity = 9.81f;
    /** Camera height per unit of the accelerometer's vertical reading over gravity, m. */
    static constexpr float kHeightScale = 0.6f;
    /** The time over which the velocity of successive fixes is smoothed, s. */
    static constexpr float kVelocitySmoothing = 0.3f;
    /** Two fixes closer in time than this give no velocity, s. */
    static constexpr float kMinVelocityInterval = 0.03f;
    /**
     * How far beyond the field's lines a camera may be, m: robots leave the field a little, into
     * the goals too (0.6 m deep). A fix farther out is a bad solution; dead reckoning stops there.
     */
    static constexpr float kFieldBorder = 1.0f;
    /**
     * The fastest a camera moves, m/s, over the ground and up or down alike: a walk reaches about
     * 1 m/s, the head of a falling robot about twice that for a moment. Faster velocities are
     * noise of two fixes.
     */
    static constexpr float kMaxSpeed = 2.0f;
    /**
     * A fix farther than this from the dead-reckoned place is a jump, m: no robot covers it
     * between two visions (0.06 s), while two fixes of one place differ by 0.1 m at most.
     */
    static constexpr float kJumpDistance = 0.5f;

    /**
     * The camera as the body model holds it while a foot bears weight: its rotation in a level
     * frame whose yaw is arbitrary (the torso's tilt from the feet or the accelerometer, then the
     * head joints), and its height above the ground.
     */
    struct BodyCamera {
        /** Which foot bears the weight; None when the body model does not tell. */
        enum class Foot { None, Left, Right };

        Matrix3f levelRotation = Matrix3f::identity();
        float height = kCameraHeight;
        /** The torso's rotation in the same level frame: its tilt. */
        Matrix3f torsoLevelRotation = Matrix3f::identity();
        Foot bearing = Foot::None;
        /**
         * The camera less the support point of each sole (left, right), in the level frame. A
         * foot that bears weight does not move over the ground, so the change of its entry from
         * one perception to the next is the camera's own movement.
         */
        Vector3f footToCamera[2] = {Vector3f(), Vector3f()};
    };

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
        /** The camera by the body model; none while no foot bears weight. */
        std::optional<BodyCamera> body;
        /**
         * The body has not moved since the previous perception: no turn, no acceleration but
         * gravity, head and feet where they were relative to the torso.
         */
        bool still = false;
        /**
         * The head turned by less than kSteadyHeadTurn relative to the torso since the previous
         * perception.
         */
        bool headSteady = true;
    };

    /**
     * A fix turns the body's level frame to its heading only while the head turns less than this
     * per cycle, degrees: the server's vision and joint angles of one message are not of quite
     * the same moment, and at the head's top speed (7 degrees a cycle) the heading of a fix
     * differs from the joints' by up to 4 degrees. The torso, whose yaw the level frame keeps,
     * does not turn with the head.
     */
    static constexpr float kSteadyHeadTurn = 1.0f;
    /**
     * A single flag turns the heading only from this far, m: the dead-reckoned place it is seen
     * from errs by up to a few tenths of a metre after some steps.
     */
    static constexpr float kOneFlagYawDistance = 2.5f;

    /**
     * One localisation step, as the world model's own-body update does it before forward
     * kinematics: with fewer than two static flags (or no vision) one dead-reckoning step into
     * mDeadReckoningPos; then, with a vision, either the camera takes the dead-reckoned position
     * (fewer than two flags, or two that give no fix) or a fix by vision sets position,
     * dead-reckoning restart, velocity (from the previous fix, when it is more than 0.03 s old and
     * not a jump) and, with three flags or more, the rotation. While the body's camera is known and
     * the body still on every call since the fix before, a fix is first averaged with those
     * (RestingFix). Without a vision the camera x and y stay. With the body's camera, the height
     * is the body's and the rotation the body's turned to the last heading by vision, on every
     * call; once a fix of three flags has given a heading, the bearings of two flags at their fix,
     * or of one flag at least kOneFlagYawDistance off at the dead-reckoned place, turn it too
     * while the head is steady. mMyHeading is derived from the rotation at the end; mRotationFresh says whether this
     * call found the rotation or only carried it over.
     *
     * A body at rest on its feet does not move over the ground: its fixes give no velocity, and
     * dead reckoning holds its place; the yaw of its fixes is averaged like their x and y. With a
     * bearing foot and the feet of the previous call known, dead reckoning moves the camera by
     * its movement over that foot, and the fixes are averaged moved by it. Once a foot bears
     * weight after a rotation solved without the body, the level frame takes the torso's yaw
     * from the body angles until the next fix. With
     * the body's camera, dead reckoning takes the torso's tilt from the body (and its yaw from the
     * last fix) rather than from the body angles, which follow a fix's rotation that the head may
     * have turned away from since. Otherwise the velocity of successive fixes is smoothed over
     * kVelocitySmoothing.
     */
    void localization(const Input& in, LocalizationState& state);

    /**
     * The static flags of the vision that have a complete reading, in FID order, into flags;
     * returns their number. Only these count for localisation: a flag entry without its polar
     * values says nothing about where the camera is.
     */
    static int collectFlags(const Vision& vision, FID (&flags)[8]);

    /**
     * The mean of the two-flag positions (camera at height) of every pair of seen static flags
     * (FID order) that has one. Nothing when no pair has: a pair without a crossing in the field
     * says nothing about where the camera is.
     */
    static std::optional<Vector3f> calcVisionSensorPositionWith2Flags(const Vision& vision,
                                                                      float height = kCameraHeight);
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
     * The camera's x and y at a known height that fit the seen distances of every static flag
     * best (least squares, each flag weighted by its noise, which grows with the distance),
     * found from start by Gauss-Newton steps. The trilateration solves the height along with x
     * and y, and where the flags are badly placed for the height (three on one goal line) its
     * error of decimetres moves x by as much as 0.15 m (three flags of the far goal line 16 m
     * away: by more than a metre); the body's height removes it. start when the flags do not fix
     * x and y, or the steps lead more than kMaxRefinement away to a place that fits the flags'
     * distances no better than start at that height.
     */
    static Vector3f refineAtHeight(const Vision& vision, const Vector3f& start, float height);
    /**
     * The yaw that turns the body's level frame (the camera at levelRotation in it) into the
     * field frame, from the bearings of every seen static flag from a camera at pos: each flag's
     * direction in the camera turned into the level frame against its direction from pos, their
     * weighted circular mean. With the tilt known this is far steadier than the heading of the
     * rotation solved from three flags, which a camera looking down at the ball (the flags near
     * the top of its view, two posts and a corner flag of one goal) gets wrong by up to 10
     * degrees. Nothing when no flag has a direction over the ground.
     */
    static std::optional<float> yawFromBearings(const Vision& vision, const Vector3f& pos,
                                                const Matrix3f& levelRotation);

    /** How far refineAtHeight moves a fix without comparing the fits, m. */
    static constexpr float kMaxRefinement = 1.0f;

    /**
     * The information matrix (1/m^2) that the seen distances of the static flags give on the
     * camera's x and y at pos (its height known): the sum over the flags of the distance's
     * gradient times its transpose over the distance's variance, the server's noise (0.0965
     * percent of the distance) and the rounding of the reading to centimetres. Not positive
     * definite when the flags lie in one direction.
     */
    static RestingFix::Matrix2d fixInformation(const Vision& vision, const Vector3f& pos);

    /**
     * The log-likelihood of a camera at pos given the seen distances of the static flags, under
     * the server's distance noise (Gaussian, 0.0965 percent of the distance).
     */
    static double calcLogLikelihood(const Vision& vision, const Vector3f& pos);

    /** The two-flag position from the flags' known positions and their readings in vision. */
    static std::optional<Vector3f> calcVisionPositionWithTwoFlags(const Vision& vision, FID f1, FID f2,
                                                                  float height = kCameraHeight);
    /**
     * The camera at height on both circles of the seen distances (the first component of each
     * polar reading) around the two flags: the first root inside the field box. Nothing when
     * neither root lies inside, and for flags of equal y, whose circles meet on no line.
     */
    static std::optional<Vector3f> calcVisionPositionWithTwoFlags(const Vector3f& g1, const Vector3f& pol1,
                                                                  const Vector3f& g2, const Vector3f& pol2,
                                                                  float height = kCameraHeight);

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
     * The camera rotation that turns the field vectors from p to the three flags into their
     * local positions, made the nearest proper rotation (nearestRotation): noise leaves the
     * solved matrix neither orthogonal nor of unit columns. Nothing when the camera lies (nearly)
     * in the plane of the three flags: those vectors then do not determine a rotation.
     */
    static std::optional<Matrix3f> calcVisionSensorRotation(const Vector3f& p, const Vision& vision, FID f1,
                                                            FID f2, FID f3);

    /**
     * The proper rotation nearest to m (the orthogonal factor of its polar decomposition).
     * Nothing for a matrix that is singular, mirrors (negative determinant) or is no number.
     */
    static std::optional<Matrix3f> nearestRotation(const math::TMatrix<double, 3, 3>& m);

    /** True inside the field and kFieldBorder around it. */
    static bool isOnField(const Vector3f& pos);
    /** pos brought onto the field and kFieldBorder around it. */
    static Vector3f clampToField(const Vector3f& pos);

    /**
     * One dead-reckoning step of kStep: the accelerometer reading turned by the body angles
     * (Rz Ry Rx), less gravity, integrated into the velocity and the horizontal position; the
     * height follows the vertical reading. The first step after a fix starts from the fix's
     * position and velocity. The velocity is held to kMaxSpeed over the ground and the position
     * to the field and its border. Counts the step in state.mIntegrationCount and returns the
     * position; a reading or angle that is not finite leaves it where it was.
     */
    Vector3f calMyGlobalPosByInte(const Vector3f& bodyAngles, const Vector3f& acc, LocalizationState& state);
    /** The same step with the torso's rotation in the field frame given. */
    Vector3f calMyGlobalPosByInte(const Matrix3f& torsoRotation, const Vector3f& acc,
                                  LocalizationState& state);

private:
    /** Dead-reckoning velocity and position between calls. */
    Vector3f mInteVel;
    Vector3f mIntePos;
    /** Whether a fix by vision has happened, and its time: velocity needs two fixes. */
    bool mHaveFix = false;
    float mLastFixTime = 0;
    /**
     * The yaw that turns the body's level frame into the field frame, from the last fix of the
     * rotation made while a foot bore weight; not known before one.
     */
    std::optional<float> mBodyYaw;
    /** The fixes since the body came to rest or its bearing foot was put down. */
    RestingFix mRestingFix;
    /** A rotation has been solved from the flags since start-up. */
    bool mHadRotation = false;
    /**
     * mBodyYaw is the torso's yaw of a rotation solved without the body: the next fix with the
     * body replaces it even while the head turns.
     */
    bool mYawWithoutBody = false;
    /** The body's footToCamera of the previous call, when it had a bearing foot. */
    bool mHaveFeet = false;
    Vector3f mFootToCamera[2];

    /**
     * The camera's movement over the ground since the previous call (field frame, no height),
     * as the foot that bears the weight now tells it: that foot stands where it stood. Nothing
     * without a bearing foot now or at the previous call, or for a movement no robot makes in
     * a cycle. Keeps the body's feet for the next call.
     */
    std::optional<Vector3f> stepOverFoot(const Input& in);
    /** The faded sum of the unit vectors of the level frame's yaw by the fixes since then. */
    math::TVector<double, 2> mYawSum;

    /**
     * The level frame's yaw by a fix, averaged with those of the fixes since the body came to
     * rest when it is at rest (older ones fading as RestingFix's do): with the head looking down
     * at the ball, the flags stand near the top of the view and one fix's yaw errs by up to 2.5
     * degrees.
     */
    float restingYaw(float yaw, bool resting);
    /** A fix's yaw this far from the average starts it again, degrees: ten times one fix's error. */
    static constexpr double kYawGate = 20.0;
};

}  // namespace core
