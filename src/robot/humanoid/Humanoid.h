#pragma once

#include <cstddef>
#include <limits>
#include <list>
#include <map>
#include <string>

#include <boost/shared_ptr.hpp>

#include "lib/ClassException.h"
#include "lib/math/TMatrix.h"
#include "lib/math/TVector.h"
#include "lib/math/TransMatrix.h"
#include "robot/Robot.h"
#include "robot/device/joint/Joint.h"
#include "robot/humanoid/Bone.h"

namespace robot::humanoid {

/**
 * The robot model the agent works with: a skeleton of bones over the device tree, and the
 * tables through which the rest of the agent addresses the body: bones by id, by named part and
 * by name; one record per joint axis by joint id; the perceptor names of joints, gyro rate,
 * accelerometer, touch and foot force sensors; the joint effector names; the body's dimensions.
 * It also gives the kinematics on that skeleton: routes, forward kinematics, the centre of mass,
 * the Jacobian and a damped Newton inverse kinematics.
 *
 * The concrete models (Nao, SoccerBot056, SoccerBot058) build everything in their constructors,
 * on the start-up thread. Afterwards the model is only read, without locks, by the sense loop
 * (perceptor names) and the think loop (kinematics, bones, dimensions). Every kinematic
 * operation writes only into the maps the caller passes.
 *
 * A scene whose device tree yields no skeleton, or a bone that cannot be hung below its mother,
 * makes the model's constructor throw ClassException<Humanoid>.
 */
class Humanoid : public Robot {
public:
    /** The named parts of the skeleton; callers also pass the values as plain numbers. */
    enum ESkeleton {
        BODY = 0,
        HEAD = 1,
        LLOWERARM = 2,
        RLOWERARM = 3,
        LHIP1 = 4,
        RHIP1 = 5,
        LTHIGH = 6,
        RTHIGH = 7,
        LSHANK = 8,
        RSHANK = 9,
        LFOOT = 10,
        RFOOT = 11,
        ILLEGAL = 12,
    };

    using Matrix = math::TransMatrix<float>;
    using Vector3f = math::TVector<float, 3>;
    using AngleMap = Bone::AngleMap;
    using MatrixMap = Bone::MatrixMap;
    using BonePtr = boost::shared_ptr<const Bone>;
    /** Bones from just below a start bone down to an end bone. */
    using Route = std::list<BonePtr>;
    using DegreeOfFreedom = device::joint::Joint::DegreeOfFreedom;
    using DOFMap = std::map<unsigned int, DegreeOfFreedom>;
    using NameIdMap = std::map<std::string, unsigned int>;
    using IdNameMap = std::map<unsigned int, std::string>;
    /** Position error (x, y, z), then rotation error (a rotation vector in radians). */
    using PoseError = math::TVector<float, 6>;
    /** Row j holds route bone j's six values: the Jacobian transposed. */
    using Jacobian = math::TMatrix<float, 6, 6>;

    /** The bone id of a part the model has no bone for. */
    static constexpr unsigned int NO_BONE = std::numeric_limits<unsigned int>::max();
    /** The most bones a model may have; a humanoid has a few dozen. */
    static constexpr std::size_t MAX_BONES = 1024;
    /** The iterations of one inverse kinematics solve. */
    static constexpr int IK_MAX_ITERATIONS = 100;

    ~Humanoid() override;

    /**
     * Solves the joint angles (degrees) of the left (true) or right leg that put the foot bone at
     * foot for the torso at body, both in one frame, starting from and writing into angles;
     * entries of other joints keep their values. False when the model has no such leg or no
     * solution is found. This version runs inverseKinematics over the route BODY to the foot.
     */
    virtual bool legInverseKinematics(bool left, const Matrix& body, const Matrix& foot,
                                      AngleMap& angles) const;

    // ---- lookups; none prints anything when it finds nothing ----

    /** The bone of that id; empty when none. */
    BonePtr getBone(unsigned int id) const;
    /** The bone id of a part; NO_BONE when the model has none. */
    unsigned int getBoneId(ESkeleton part) const;
    /** The bone of a part; empty when none. */
    BonePtr getBone(ESkeleton part) const;
    /** The bone of lowest id whose Transform has exactly this name; empty when none. */
    BonePtr getBone(const std::string& name) const;
    /** The smallest part naming this bone; ILLEGAL when none does. */
    ESkeleton getBoneESkeleton(unsigned int boneId) const;
    /**
     * The id under which the foot force readings of the left (true) or right foot arrive: the
     * model keys its force sensors by the bone id of the foot that carries them. NO_BONE when the
     * model has no such foot. Everything that asks whether a foot touches the ground goes through
     * this, never through literal sensor ids.
     */
    unsigned int getFootForceSensorId(bool left) const { return getBoneId(left ? LFOOT : RFOOT); }
    /** The vector from the left (true) or right foot bone to the support centre between the feet. */
    const Vector3f& getFootSupportBias(bool left) const {
        return left ? mLeftFootSupportBias : mRightFootSupportBias;
    }

    // Perceptor ids by name: -1 when the name is unknown. A universal joint's second axis is its
    // perceptor name followed by "'".
    int getJointSensorId(const std::string& name) const { return findId(mJointSensorIds, name); }
    int getGyroRateId(const std::string& name) const { return findId(mGyroRateIds, name); }
    int getAccelerometerId(const std::string& name) const { return findId(mAccelerometerIds, name); }
    int getTouchId(const std::string& name) const { return findId(mTouchIds, name); }
    int getForceResistanceId(const std::string& name) const { return findId(mForceResistanceIds, name); }

    // Perceptor names by id: "UnknowSensor" when no name has the id.
    const std::string& getJointSensorName(unsigned int id) const {
        return findSensorNameById(mJointSensorIds, id);
    }
    const std::string& getGyroRateName(unsigned int id) const { return findSensorNameById(mGyroRateIds, id); }
    const std::string& getAccelerometerName(unsigned int id) const {
        return findSensorNameById(mAccelerometerIds, id);
    }
    const std::string& getTouchName(unsigned int id) const { return findSensorNameById(mTouchIds, id); }
    const std::string& getForceResistanceName(unsigned int id) const {
        return findSensorNameById(mForceResistanceIds, id);
    }

    /** The first name of table, in name order, whose id is id; "UnknowSensor" when none. */
    static const std::string& findSensorNameById(const NameIdMap& table, unsigned int id);

    /** Adds (id, 0) for every joint id that angles lacks; present values stay, clamped or not. */
    void restricJointAngles(AngleMap& angles) const;

    // ---- tables and dimensions, read directly ----

    /** Joint id to a copy of its axis record; the number of joint ids is its size. */
    const DOFMap& getDOFs() const { return mDOFs; }
    std::size_t getJointCount() const { return mDOFs.size(); }
    /** The number of bones; their ids are 0 to getBoneCount() - 1. */
    std::size_t getBoneCount() const { return mBones.size(); }
    /** The root of the skeleton, with bone id 0. */
    BonePtr getRootBone() const { return mRootBone; }
    const NameIdMap& getJointSensorIds() const { return mJointSensorIds; }
    /** Joint id to the name of its hinge joint effector. */
    const IdNameMap& getHingeEffectorNames() const { return mHingeEffectorNames; }
    /** The first joint id of a universal joint to its effector's name (the second axis is the next id). */
    const IdNameMap& getUniversalEffectorNames() const { return mUniversalEffectorNames; }

    // Body dimensions in metres and masses in the scene's units; set by the model's
    // initialisation, 0 where a model sets none (the SoccerBots set only the total mass).
    float getHalfFootHeight() const { return mHalfFootHeight; }
    float getHalfFeetDistance() const { return mHalfFeetDistance; }
    float getHalfShoulderWidth() const { return mHalfShoulderWidth; }
    float getBodyWidth() const { return mBodyWidth; }
    float getTorsoDepth() const { return mTorsoDepth; }
    float getHeight() const { return mHeight; }
    float getTotalMass() const { return mTotalMass; }
    float getLegMass() const { return mLegMass; }
    float getArmMass() const { return mArmMass; }
    const Vector3f& getFootSize() const { return mFootSize; }

    // ---- kinematics ----

    /** The route from bone id from down to bone id to, from excluded; false when to is not below from. */
    bool findRoute(unsigned int from, unsigned int to, Route& route) const;
    /** The same for two parts; false, route untouched, when the model has no bone for either. */
    bool findRoute(ESkeleton from, ESkeleton to, Route& route) const;

    /**
     * The route's bones into out, starting from base, the global matrix of the bone above the
     * route. out is not cleared.
     */
    void forwardKinematics(const Route& route, const Matrix& base, const AngleMap& angles,
                           MatrixMap& out) const;
    /**
     * Every bone of the skeleton into out, for the base part at baseMat; out holds exactly the
     * skeleton's bones afterwards, and is empty when the model has no bone for the part. Runs every
     * cycle: when out already holds exactly the skeleton's bone ids it is overwritten in place.
     */
    void forwardKinematics(ESkeleton base, const Matrix& baseMat, const AngleMap& angles,
                           MatrixMap& out) const;

    /**
     * The mass-weighted mean position of the bodies of the bones in mats. Ids that name no bone
     * are passed over; with no mass at all the result is (0, 0, 0).
     */
    Vector3f calcCenterOfMass(const MatrixMap& mats) const;

    /** The pose error of current against target. */
    static PoseError calcVWerr(const Matrix& target, const Matrix& current);

    /**
     * One row per route bone (up to six): the joint's world axis crossed with the way from the
     * joint to the last bone's joint, then the axis. A bone missing from mats gets a zero row.
     */
    void calcJacobian(const Route& route, const MatrixMap& mats, Jacobian& j) const;

    /**
     * Damped Newton steps on the first axis of each of the route's six joints until the last
     * bone reaches target (error norm below 1e-5), at most IK_MAX_ITERATIONS. base is the global
     * matrix of the bone above the route. True when reached; angles hold the result and mats
     * its forward kinematics. False for a singular Jacobian, a route of other than six bones with
     * an axis each, or a pose that does not converge.
     */
    bool inverseKinematics(const Route& route, const Matrix& base, const Matrix& target, AngleMap& angles,
                           MatrixMap& mats) const;

    /**
     * The turn in degrees, within [-180, 180], from one angle of a joint to another, both first
     * clamped into the joint's stops. An id without a record is not clamped.
     */
    float calJointTurnAngle(unsigned int id, float from, float to) const;

protected:
    /** Assembles the device tree of modelFile; the tables stay empty until init. */
    explicit Humanoid(const std::string& modelFile);
    Humanoid(const std::string& modelFile, const std::string& dataDir);

    /**
     * Builds the skeleton, prints it and "Total Mass: ", and fills the joint tables. The models
     * call it first in their own init, from their constructors; it throws ClassException<Humanoid>
     * when the device tree yields no skeleton or a bone cannot be attached.
     */
    virtual void init();

    /** Rebuilds mRootBone and mBones from the device tree. */
    void makeSkeleton();

    /** Numbers the joint axes of bone's subtree and its later sisters, depth first, and records them. */
    void cacheBoneData(const boost::shared_ptr<Bone>& bone);

    /**
     * Binds each part to the bone of that name; throws ClassException<Humanoid> naming every
     * bone the model lacks. Clears mBoneIds first and fixes the leg routes afterwards.
     */
    void bindSkeletonParts(const std::map<ESkeleton, std::string>& boneNames);

    /** The bone of that name; throws ClassException<Humanoid> when the model has none. */
    BonePtr requireBone(const std::string& name) const;

    /** Makes "torso" the one gyro rate and the one accelerometer, both with that id. */
    void setTorsoInertialSensors(unsigned int id);

    /** The route BODY to the left (true) or right foot, found when the parts were bound; null when none. */
    const Route* getLegRoute(bool left) const {
        const int leg = left ? 0 : 1;
        return mHasLegRoute[leg] ? &mLegRoutes[leg] : nullptr;
    }

    boost::shared_ptr<Bone> mRootBone;
    std::map<unsigned int, boost::shared_ptr<Bone>> mBones;
    std::map<ESkeleton, unsigned int> mBoneIds;
    DOFMap mDOFs;
    NameIdMap mJointSensorIds;
    NameIdMap mGyroRateIds;
    NameIdMap mAccelerometerIds;
    NameIdMap mTouchIds;
    NameIdMap mForceResistanceIds;
    IdNameMap mHingeEffectorNames;
    IdNameMap mUniversalEffectorNames;
    Vector3f mLeftFootSupportBias;
    Vector3f mRightFootSupportBias;
    float mHalfFootHeight = 0;
    float mHalfFeetDistance = 0;
    float mHalfShoulderWidth = 0;
    float mBodyWidth = 0;
    float mTorsoDepth = 0;
    float mHeight = 0;
    float mTotalMass = 0;
    float mLegMass = 0;
    float mArmMass = 0;
    Vector3f mFootSize;

private:
    static int findId(const NameIdMap& table, const std::string& name);

    /** The bone of that id without touching its reference count; null when none. */
    const Bone* findBone(unsigned int id) const;

    /** The leg routes from BODY to LFOOT (0) and RFOOT (1), found once when the parts are bound. */
    Route mLegRoutes[2];
    bool mHasLegRoute[2] = {false, false};
};

/** The error of a model whose scene yields no usable skeleton. */
using HumanoidException = ClassException<Humanoid>;

}  // namespace robot::humanoid
