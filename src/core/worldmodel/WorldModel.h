#pragma once

#include <array>
#include <deque>
#include <map>
#include <optional>

#include <boost/shared_ptr.hpp>

#include "core/configuration/Formation.h"
#include "core/perception/Perception.h"
#include "core/worldmodel/BallState.h"
#include "core/worldmodel/BallTracker.h"
#include "core/worldmodel/LocalizationState.h"
#include "core/worldmodel/PlayersState.h"
#include "core/worldmodel/SelfLocalization.h"
#include "lib/Singleton.h"
#include "lib/math/TConvexPolygon.h"
#include "lib/math/TMatrix.h"
#include "lib/math/TVector.h"
#include "lib/math/TransMatrix.h"
#include "robot/humanoid/Humanoid.h"

namespace core {

class LastActionSource;

/**
 * The agent's picture of itself and of the game, process-wide. Only the think thread changes it
 * (and the player's start-up before the threads run); motion and behaviour read its members
 * directly and call its queries.
 *
 * It keeps the history of accepted perceptions (never empty: it starts with one empty
 * perception), the score, the prediction of the joints from the last performed action, the
 * body's pose by forward kinematics from the camera, the torso's attitude, the foot contacts
 * and the ground frame, the ball and the other players, and the posture tests.
 *
 * The camera pose, the ball and the players are kept by their components (SelfLocalization,
 * BallTracker, PlayerTracker) in their state records, which are bases of the world model: their
 * fields are the world model's own members (mMyVisionPos, mBallPos, mTeammates, ...).
 *
 * Positions are metres in the own-side field frame (own goal at x = -9), angles degrees, times
 * seconds of simulation time.
 */
class WorldModel : public LocalizationState,
                   public BallState,
                   public PlayersState,
                   public Singleton<WorldModel> {
public:
    using Humanoid = robot::humanoid::Humanoid;
    using ESkeleton = Humanoid::ESkeleton;
    using Vector2f = math::Vector2f;
    using Vector3f = math::Vector3f;
    using Matrix3f = math::Matrix3f;
    using TransMatrixf = math::TransMatrix<float>;
    using Vision = perception::Vision;
    using FID = Vision::FID;

    /** The length of the perception history. */
    static const unsigned max_perception_size = 100;
    /** The position of a player that no player map holds. */
    static const Vector3f mIllegalPos;
    /** The step time assumed until the history shows two real perceptions: the server's cycle. */
    static constexpr float kDefaultStepTime = 0.02f;
    /**
     * The farthest a perception's time may lie past the newest accepted one, s: 50 server
     * cycles. The think loop skips perceptions only while a cycle overruns, and a working agent
     * never overruns by a second; a time beyond that is a broken message, and taken as the
     * newest it would make every later perception look old.
     */
    static constexpr float kMaxTimeJump = 1.0f;
    /**
     * Refused perceptions in a row whose own times run on in steps of at most kMaxTimeJump: at
     * this many, the server's clock is what they say, and the history starts again at the last
     * of them. Three is a run no single broken message makes, and costs two cycles.
     */
    static constexpr int kRefusalsToReanchor = 3;
    /**
     * The body counts as still while every gyro rate stays below this, deg/s: a robot standing
     * reads 0.00, a nudge or a step turns the torso by tens of degrees per second.
     */
    static constexpr float kStillTurnRate = 2.0f;
    /**
     * ... and head and feet move less than this relative to the torso from one perception to the
     * next, m: 1 mm a cycle is 5 cm/s, slower than any step, while turning the head moves its
     * centre (on the pan axis, 5 mm from the tilt axis) by less.
     */
    static constexpr float kStillDrift = 0.001f;
    /**
     * The body counts as settled, so that the accelerometer tells where up is, once its gyro rates
     * have stayed below kStillTurnRate and the accelerometer near gravity for this many
     * perceptions in a row (0.1 s). A robot that lands after the trainer put it down rocks on the
     * edges of its soles; as the rocking turns back the gyro passes through zero for a cycle or two
     * while the accelerometer still reads the rocking's acceleration (localise-moved: 28 degrees of
     * tilt read where the torso leaned 14, which the balance watch took for a fall).
     */
    static constexpr int kSettledPerceptions = 5;
    /**
     * Below this turn rate (deg/s, every axis) a body whose accelerometer reads gravity's
     * magnitude gives its tilt by that reading. A robot lying after a fall rocks and twitches
     * at up to about 15 deg/s for a while (game-2v2 message logs), which tilts the reading by far
     * less than the stale camera rotation it replaces.
     */
    static constexpr float kRestingTurnRate = 20.0f;

    /**
     * Sets up the history with one empty perception, gives the vision the own team name from the
     * configuration's options (constructing the configuration when needed) and the object names
     * of the side known so far, and connects the formation's strategy mode to mFormationType.
     * Prints nothing of its own.
     */
    WorldModel();
    /** Disconnects the formation's strategy mode again. */
    ~WorldModel();

    // ---- the update cycle ----

    /**
     * One update cycle: history, body, ball, players; false, with nothing but the lost time
     * changed, when the perception was not accepted (see updatePerception).
     */
    bool update(const boost::shared_ptr<perception::Perception>& p);

    /**
     * History, score, lost time and joint prediction; false when p is not accepted. A goal
     * counts on the first accepted perception of a goal mode, for the side that scored.
     *
     * Accepted: the first perception of a run at any time above 0, and after it a perception
     * newer than the newest one by at most kMaxTimeJump. Refused: null, a time not newer, and a
     * time farther ahead (this one with an error line). kRefusalsToReanchor refusals in a row
     * whose times follow each other in plausible steps re-anchor: the history starts again, as
     * at start-up, with the last of them (a warning line), so one absurd time accepted cannot
     * keep the world model from the server's real time for good.
     */
    bool updatePerception(const boost::shared_ptr<perception::Perception>& p);

    /**
     * Own-body state for the newest perception: the body's own frame by forward kinematics from
     * the torso, the camera's height and tilt by the body while a foot bears weight
     * (CameraFromBody), self-localisation, every bone placed from the camera pose, body angles,
     * foot contacts and support foot, ground frame and body direction.
     */
    void updateSelf();
    /** The ball from the newest vision (BallTracker). */
    void updateBall();
    /** The players from the newest vision (PlayerTracker). */
    void updatePlayers();
    /**
     * Keeps mSelfLying: true when no vision could localise for more than 10 s, or while the body
     * falls backwards (isLying); false again once it stands (isStable). The cycle does not call it.
     */
    void updateSelfLying();

    /**
     * Mean cycle time of the history, rounded to a multiple of 0.02: floor(mean / 0.02 + 0.8) x
     * 0.02. The empty perception of start-up does not count; with fewer than two real
     * perceptions there is no interval and the result is kDefaultStepTime.
     */
    float getAverageStepTime() const;

    /** Where the last performed action is read; null until the agent registers itself. */
    void setLastActionSource(const LastActionSource* source) { mLastActionSource = source; }

    /** The newest accepted perception. */
    const perception::Perception& newest() const { return *mPerceptions.back(); }

    /** The newest perception's torso gyro (id 0), deg/s; zero rates when it has none. */
    Vector3f newestGyroRate() const;
    /** The newest perception's torso accelerometer (id 0), m/s^2; standing still, (0, 0, 9.81), when it has
     * none. */
    Vector3f newestAcceleration() const;

    // ---- own body ----

    /** The field-frame transform of a skeleton part; the identity when there is none (before the first
     * update). */
    const TransMatrixf& getBoneTrans(ESkeleton part) const;
    const TransMatrixf& getLeftFootTrans() const { return getBoneTrans(Humanoid::LFOOT); }
    const TransMatrixf& getRightFootTrans() const { return getBoneTrans(Humanoid::RFOOT); }
    /**
     * Whether the newest perception holds a force reading of the left (true) or right foot, that
     * is whether that foot touches the ground now; false while no model is loaded. Unlike the
     * contacts of updateSelf it needs no bone transforms.
     */
    bool hasFootForceReading(bool left) const;
    /** A field position in the torso's frame; unchanged when the torso has no transform yet. */
    Vector3f getPosToBone(const Vector3f& v) const;
    Vector3f getBallPosToBone() const { return getPosToBone(mBallPos); }
    /** A camera polar reading (distance, horizontal, vertical) with the head joint angles added. */
    Vector3f turnToTorsoPol(const Vector3f& pol) const;
    /** True in the band just inside or behind either goal line: 8 < |x| < 10.6 and |y| < 2.05. */
    bool isCloseToGoal() const;
    /** Does nothing. */
    void testFieldFlags() const {}

    // ---- self-localisation (SelfLocalization on the newest perception) ----

    /**
     * One localisation step on the newest perception, dead reckoning included when it shows
     * fewer than two static flags, with the camera by the body found in the same update; sets
     * mMyHeading from the rotation.
     */
    void localization();
    /** The mean two-flag position; (0, 0, 0) when no pair of static flags gives one. */
    Vector3f calcVisionSensorPositionWith2Flags(const Vision& vision) const;
    /** The mean three-flag position; (0, 0, 0) when no triple gives one. */
    Vector3f calcVisionSensorPosition(const Vision& vision) const;
    /** Two-flag position; mDeadReckoningPos when the pair gives none. */
    Vector3f calcVisionPositionWithTwoFlags(const Vision& vision, FID f1, FID f2) const;
    Vector3f calcVisionPositionWithTwoFlags(const Vector3f& g1, const Vector3f& pol1, const Vector3f& g2,
                                            const Vector3f& pol2) const;
    Vector3f calcVisionPositionWithThreeFlags(const Vision& vision, FID f1, FID f2, FID f3) const;
    Vector3f calcVisionPositionWithThreeFlags(const Vector3f& g1, const Vector3f& pol1, const Vector3f& l1,
                                              const Vector3f& g2, const Vector3f& pol2, const Vector3f& l2,
                                              const Vector3f& g3, const Vector3f& pol3,
                                              const Vector3f& l3) const;
    /**
     * The camera rotation from three flags, a proper rotation; mVisionSensorRotation when the
     * camera lies in their plane.
     */
    Matrix3f calcVisionSensorRotation(const Vector3f& p, const Vision& vision, FID f1, FID f2, FID f3) const;
    /** One dead-reckoning step from mBodyAngles and the newest accelerometer reading. */
    Vector3f calMyGlobalPosByInte();

    // ---- ball and players ----

    /** Advances a ball by one cycle (BallModel). */
    void predictBall(Vector3f& pos, Vector3f& vel) const;
    /** Seconds until a player reaches the ball, -1 when not within limit (BallModel). */
    float predictInterceptBall(Vector3f& pos, Vector3f& vel, const Vector3f& player, float speed,
                               float limit) const;
    /** The player of the map who reaches the ball (mBallPos, mBallVel) first at speed; 0 for none. */
    unsigned calFastestIdToBall(const PlayerMap& players, float speed, float& time) const;
    /** The player of the map nearest to pos; 0 for none. */
    unsigned calClosestIdToPosition(const Vector3f& pos, const PlayerMap& players, float& dist) const;
    bool amIFastestToBallOfOurTeam() const;
    /** The fastest opponent's time to the ball less this player's; positive when this one is faster. */
    float howIFasterToBallThanOpps() const;
    bool isBallToOurGoal() const;
    /** Foot 0 left, 1 right: the foot has ground contact and its contact point touches the ball. */
    bool isTouchBall(unsigned foot) const;
    bool isGroundBall() const;
    bool isPlayerInField(const Vector2f& p, float margin) const;
    bool isHaveOppInArea(math::TConvexPolygon<float> poly) const;

    // ---- posture tests (mBodyAngles, and the newest gyro and accelerometer readings) ----

    bool isStable() const;
    bool isDiving() const;
    bool isDived() const;
    bool isDived(float x) const;
    bool isLying() const;
    bool isLied() const;
    bool isLied(float x) const;
    bool isLeftFall() const;
    bool isLeftFall(float x) const;
    bool isRightFall() const;
    bool isRightFall(float x) const;
    bool isFall() const;
    bool isLeftRolled() const;
    bool isRightRolled() const;
    bool isLeftRolling() const;
    bool isRightRolling() const;

    // ---- state; the camera, ball and player members come from the bases ----

    int mUpdateCount = 0;
    float mStartTime = 0;
    float mLostTime = 0;
    std::deque<boost::shared_ptr<perception::Perception>> mPerceptions;
    bool mSelfLying = false;
    float mLastVisionTime = 0;
    /** Bone id to the bone's field-frame transform, from the last forward kinematics. */
    Humanoid::MatrixMap mBoneTrans;
    /**
     * Torso attitude, R = Rz([2]) Ry([1]) Rx([0]): [0] about the torso's x axis (forward tilt
     * negative), [1] about its y axis (left negative), [2] about the vertical.
     */
    Vector3f mBodyAngles;
    Vector3f mPrevBodyAngles;
    /**
     * The ground frame under the support foot: a turn about the vertical at mMyPos; the identity
     * until a foot stands on the ground in a cycle that localises. While a foot bears weight its
     * height is 0 and the bones stand on the ground, lifted or lowered onto it.
     */
    TransMatrixf mMyGroundTrans;
    /** The position part of mMyGroundTrans, kept in step with it: z never below 0. */
    Vector3f mMyPos;
    /** Where the torso faces, in [-180, 180]. */
    float mMyBodyDirection = 0;
    Vector3f mLeftFootContact;
    Vector3f mRightFootContact;
    /** The force of the feet in contact, each in its sensor's frame, summed. */
    Vector3f mFootForce;
    /** LFOOT, RFOOT, or ILLEGAL when no foot has contact. */
    ESkeleton mSupportFoot = Humanoid::BODY;
    perception::Perception mPredictedPerception;
    int mDesignatedUnum = 4;
    int mOurGoals = 0;
    int mOppGoals = 0;
    /** Head joint speeds, deg/s: head control writes them, the player re-sends them. */
    float mHeadPanSpeed = 0;
    float mHeadTiltSpeed = 0;
    /** The most recent vision; kept through perceptions without one. */
    boost::shared_ptr<Vision> mLastVision;
    configuration::Formation::FormationType mFormationType = configuration::Formation::FT_HOME;
    int mPassZoneI = 8;
    int mPassZoneJ = 2;

    // Blackboard of motion and behaviour; the world model never touches these.
    bool mBallSearchDirection = false;
    float mBallSearchTurnTime = 0;
    bool mFlagSearchDirection = false;
    bool mDribbleOnRight = false;
    bool mAttacking = false;

private:
    /** Forward kinematics of the newest joint angles from the torso, unturned, into mBodyFrameTrans. */
    void updateBodyFrame(const Humanoid* humanoid, const perception::Perception& p);
    /**
     * Whether the body has not moved since the previous perception into mBodyStill: gyro rates
     * below kStillTurnRate, the accelerometer reading gravity alone (within
     * CameraFromBody::kRestTolerance), head and feet within kStillDrift of where they were
     * relative to the torso. False on the first update and without a body model. Also whether the
     * head turned less than SelfLocalization::kSteadyHeadTurn relative to the torso, into
     * mHeadSteady; and for how many perceptions gyro and accelerometer have read a body at rest,
     * into mQuietPerceptions.
     */
    void updateStillness(const Humanoid* humanoid);
    /** The camera by the body (CameraFromBody) into mBodyCamera; none while no foot bears weight. */
    void updateBodyCamera(const Humanoid* humanoid, const perception::Perception& p);
    /** Every bone of the body frame placed by the camera pose into mBoneTrans. */
    void updateBoneTrans(const Humanoid* humanoid);
    /**
     * mBodyAngles: from the torso placed by the camera pose when this update found the camera's
     * rotation and saw two flags or more; otherwise carried on by the gyro, and while the
     * accelerometer reads gravity alone with the gyro below kRestingTurnRate (lying, sitting or
     * standing), the tilt ([0] and [1]) is the accelerometer's.
     */
    void updateBodyAngles(const Humanoid* humanoid, int flags, const perception::Perception& p);
    void updateFootContacts(const Humanoid* humanoid, const perception::Perception& p);
    void updateGroundFrame(const Humanoid* humanoid, int flags);
    /**
     * The foot with a force reading that presses harder (a tie: the left) and its reading;
     * ILLEGAL and null when neither has one.
     */
    static ESkeleton pressingFoot(const Humanoid& humanoid, const perception::Perception& p,
                                  const perception::ForceResistance::FeedBack*& reading);
    /** The camera height a two-flag fix takes: the body's when it tells one. */
    float cameraHeight() const;
    /** The field-frame transform of a bone id; null when there is none. */
    const TransMatrixf* findBoneTrans(unsigned int boneId) const;
    /**
     * Counts a refused perception of time now into the run of refusals; true when the run has
     * reached kRefusalsToReanchor.
     */
    bool refusalRunReanchors(float now);
    /** The history as at start-up: the empty perception alone, no vision time. */
    void restartHistory();

    const LastActionSource* mLastActionSource = nullptr;
    /** Which feet had a force reading in the newest perception. */
    bool mLeftFootInContact = false;
    bool mRightFootInContact = false;
    /** The empty perception of start-up is still the oldest entry of the history. */
    bool mHistoryHasPlaceholder = true;
    /** Refused perceptions in a row whose times ran on plausibly, and the last one's time. */
    int mRefusedRun = 0;
    float mRefusedTime = 0;
    SelfLocalization mSelfLocalization;
    BallTracker mBallTracker;
    /** The newest joint angles, refilled in place every cycle. */
    perception::JointPerception::AngleMap mJointAngles;
    /** Every bone's transform with the torso at the origin, unturned; refilled in place every cycle. */
    Humanoid::MatrixMap mBodyFrameTrans;
    /** The camera by the body in the newest update. */
    std::optional<SelfLocalization::BodyCamera> mBodyCamera;
    /** The body has not moved since the previous perception (updateStillness). */
    bool mBodyStill = false;
    /** Perceptions in a row whose gyro read no turn and whose accelerometer read gravity alone. */
    int mQuietPerceptions = 0;
    /** Head, left and right foot relative to the torso in the previous perception; none without. */
    std::optional<std::array<Vector3f, 3>> mStillPoints;
    /** The head's rotation relative to the torso in the previous perception; none without. */
    std::optional<Matrix3f> mLastHeadRotation;
    /** The head turned less than SelfLocalization::kSteadyHeadTurn since the previous perception. */
    bool mHeadSteady = false;
};

}  // namespace core
