#pragma once

#include <map>
#include <string>

#include "lib/math/TVector.h"
#include "robot/humanoid/Humanoid.h"
#include "task/Task.h"

namespace task {

/**
 * The base of the keyframe kicks. A kick first carries the weight over the supporting foot with
 * two centre-of-mass shifts (MoveCoM, mShiftTime each), then plays its chain of keyframe records
 * through the keyframe player and ends standing in "squat" for mRecoverTime. It watches the ball
 * from its first cycle on: once the ball lies more than kBallMovedLimit from where it lay then,
 * and the swing is past the first two kick phases, the kick ends at once.
 *
 * It holds the kick's geometry: from the ball, the target and a stance offset calKickParameter
 * gives the place to stand on and the direction to face before the kick. Its own perform plays
 * the last two phases, the swing (mKeyframeNames[kSwingName]) and the acceleration
 * (mKeyframeNames[kAccName]), with the keyframe poses amended by leg inverse kinematics so that
 * the kicking foot meets the ball where the world model sees it; a kick class that keeps this
 * perform names those two records.
 *
 * Field frame, metres and degrees; "now" is the newest perception's time. The tables mAnkleDist
 * and mDurationDist are process-wide, filled by the first kick of a class that has tables.
 * Kicks are held by shared pointer in the player's root queue and own their two weight shifts;
 * think thread only.
 */
class BasicKick : public Task {
public:
    using Vector2f = math::Vector2f;
    using Vector3f = math::Vector3f;
    using AngleMap = std::map<unsigned int, float>;
    using DistanceTable = std::map<float, float>;
    using ESkeleton = robot::humanoid::Humanoid::ESkeleton;
    /**
     * The kick parameter: two reserved values (0), then the place to kick from (x, y) and the
     * direction to face there, degrees; see the index constants.
     */
    using KickParameter = math::TVector<float, 5>;
    static constexpr std::size_t kKickX = 2;
    static constexpr std::size_t kKickY = 3;
    static constexpr std::size_t kKickDirection = 4;

    /** Indices of mKeyframeNames: the three kick phases for each foot, then the swing and acceleration phases. */
    static constexpr std::size_t kFirstRight = 0;
    static constexpr std::size_t kFirstLeft = 1;
    static constexpr std::size_t kSecondRight = 2;
    static constexpr std::size_t kSecondLeft = 3;
    static constexpr std::size_t kThirdRight = 4;
    static constexpr std::size_t kThirdLeft = 5;
    static constexpr std::size_t kSwingName = 6;
    static constexpr std::size_t kAccName = 7;
    static constexpr std::size_t kNameCount = 8;

    /** How far the ball may roll from its place at the kick's start before the kick gives up, m. */
    static constexpr float kBallMovedLimit = 0.05f;

    /** Ankle angle to the ball's travel it gives, m; empty until a kick class loads it. */
    static DistanceTable mAnkleDist;
    /** Swing duration to the ball's travel it gives, m; empty until a kick class loads it. */
    static DistanceTable mDurationDist;

    /**
     * target: where the ball is to go. stanceOffset: where the body stands relative to the ball
     * for a right-foot kick, x along the facing direction (negative behind the ball), y to the
     * left; mirrored in y for the left foot. kickAngle: degrees between the body direction and
     * the kick direction. leftFoot: kick with the left foot (support on the right). Queues the two
     * weight shifts: to (0, 0, walk height), then 70 % of the way over the supporting foot.
     */
    BasicKick(const Vector2f& target, const Vector2f& stanceOffset, float kickAngle, bool leftFoot, Task* parent);
    ~BasicKick() override;

    /**
     * True while the body stands where calKickParameter put the kick: strictly within 0.05 m in x
     * and in y, and facing within 5 degrees (the parameter is zero before it is computed).
     */
    bool isAchieveable() const override;
    /** Done once the weight shifts are over and the kick's time has run out (below 0.001 s left). */
    bool isDone() const override;
    /** One cycle of the kick with amended swing and acceleration phases (see the class comment). */
    ActionPtr perform() override;

    /**
     * The place to kick from and the direction to face there, for the ball where the world model
     * sees it and the target; stored as the kick parameter and returned.
     */
    virtual KickParameter calKickParameter();

    /** The acceleration phase's pose with the kicking foot moved to the ball; speeds to reach it in t s. */
    virtual ActionPtr amendAccJointPose(float t);
    /** The swing pose shifted in joint space by the acceleration phase's amendment; speeds for t s. */
    virtual ActionPtr amendBaituiJointPose(float t);
    /** The swing pose with the kicking foot moved by the acceleration phase's correction; speeds for t s. */
    virtual ActionPtr amendBaituiJointPose2(float t);

    virtual void generateAnkleDistTable() = 0;
    virtual void generateDurationDistTable() = 0;
    /** The ankle angle whose travel comes nearest the distance from the ball to the target. */
    virtual float getDesiredAnkleAngle() = 0;
    /** The swing duration for the distance from the ball to the target, s. */
    virtual float getDesiredDuration() = 0;

    /**
     * False once the ball has moved more than kBallMovedLimit from its place at the first call
     * while the keyframe player plays none of the first two kick phases (either foot); the first
     * call takes that place and is true.
     */
    virtual bool shouldContinueKick();

    /** The approach's style: 1 asks the approach to stop 0.03 m short along the body direction; 0 here. */
    virtual float getKickStyle() const { return 0; }

    const Vector2f& getTarget() const { return mTarget; }
    const Vector2f& getStanceOffset() const { return mStanceOffset; }
    bool isLeftFoot() const { return mLeftFoot; }
    float getKickAngle() const { return mKickAngle; }
    const KickParameter& getKickParameter() const { return mKickParameter; }
    const std::string& getKeyframeName(std::size_t index) const { return mKeyframeNames[index]; }
    const Vector2f& getBallAtStart() const { return mBallAtStart; }
    const Vector3f& getFootCorrection() const { return mFootCorrection; }
    const AngleMap& getAccJointAngles() const { return mAccJointAngles; }
    const AngleMap& getSwingJointAngles() const { return mSwingJointAngles; }

protected:
    /** The first kick record of the kicking foot: mKeyframeNames[kFirstLeft] or [kFirstRight]. */
    const std::string& firstKickName() const;
    /** The pose of keyframe record mKeyframeNames[index], mirrored for a left-foot kick; empty when none. */
    AngleMap phasePose(std::size_t index) const;
    /** The world model's torso transform in the ground frame. */
    math::TransMatrix<float> bodyInGround() const;
    /** Sets mFootCorrection from the ball where the world model sees it; in the ground frame. */
    void calFootCorrection();
    /** The kicking foot's transform with pose, the torso at base; false without a route. */
    bool kickFootOf(const math::TransMatrix<float>& base, const AngleMap& pose, math::TransMatrix<float>& foot) const;
    /** The kicking leg's shank inclination about the ground frame's first axis in the present posture, degrees. */
    float kickShankInclination() const;

    Vector2f mStanceOffset;
    Vector2f mTarget;
    bool mLeftFoot;
    KickParameter mKickParameter;
    float mShiftTime = 0.4f;
    float mSwingDuration = -1;
    AngleMap mAccJointAngles;
    AngleMap mSwingJointAngles;
    float mAccStartTime = -1;
    float mSwingStartTime = -1;
    float mSwingTaskTime = 0;
    Vector3f mFootCorrection;
    ESkeleton mKickFoot;
    std::string mKeyframeNames[kNameCount];
    float mKickAngle;
    float mRecoverTime = 0.6f;
    float mPhaseMargin = 0.04f;
    Vector2f mBallAtStart{999.0f, 999.0f};

    /** The kicking leg's ankle pitch joint, looked up by the model's sensor name; -1 when none. */
    int mKickAnkleJoint = -1;
};

}  // namespace task
