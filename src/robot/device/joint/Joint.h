#pragma once

#include <cstddef>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "lib/math/TVector.h"
#include "lib/math/TransMatrix.h"
#include "robot/device/Body.h"
#include "robot/device/Device.h"

namespace robot::device::joint {

/**
 * A joint linking two bodies of the robot, with one record per rotation axis (degree of
 * freedom). The scene import fills it, the humanoid numbers its axes; from then on it is only
 * read, by the skeleton and the kinematics on the think loop, without locks. It shares ownership
 * of its two bodies.
 *
 * Per-axis operations take the axis index as given in the scene file. An index that names no
 * axis of this joint changes nothing: the setters return false, and the readers see an empty
 * record (axis zero, stops zero, no id), so nothing outside the records is read or written.
 */
class Joint : public Device {
public:
    /** One rotation axis of a joint. */
    struct DegreeOfFreedom {
        /** The id of an axis that the humanoid has not numbered. */
        static constexpr unsigned int NO_ID = std::numeric_limits<unsigned int>::max();

        /** Key of this axis in joint angle maps. */
        unsigned int mId = NO_ID;
        /** Rotation axis in the joint's frame; need not be of unit length. */
        math::TVector<float, 3> mAxis;
        float mMaxMotorForce = 0;
        float mLowStopDeg = 0;
        float mHighStopDeg = 0;
        float mCFM = 0;
        float mStopCFM = 0;
        float mStopERP = 0;
        float mFudgeFactor = 0;
        float mBounce = 0;
        float mJointMaxSpeed = 0;

        /** An angle clamped into [low stop, high stop]; the high stop is tested first. */
        float clampToStops(float deg) const {
            return deg > mHighStopDeg ? mHighStopDeg : (deg < mLowStopDeg ? mLowStopDeg : deg);
        }
    };

    /** Joint angles in degrees by joint id; an id that a map lacks counts as 0. */
    using AngleMap = std::map<unsigned int, float>;

    /** Turns m's rotation by the joint rotation for the angles of its axes; the position stays. */
    virtual void forwardKinematics(math::TransMatrix<float>& m, const AngleMap& angles) const = 0;
    /** Undoes forwardKinematics with the same angles. */
    virtual void backwardKinematics(math::TransMatrix<float>& m, const AngleMap& angles) const = 0;

    /** Links the two bodies; the previous ones are released. */
    void attach(const boost::shared_ptr<Body>& body1, const boost::shared_ptr<Body>& body2);
    const boost::shared_ptr<Body>& getBody1() const { return mBody1; }
    const boost::shared_ptr<Body>& getBody2() const { return mBody2; }

    /** The anchor, in the frame of the Transform that holds the joint. */
    void setAnchor(const math::TVector<float, 3>& anchor) { mAnchor = anchor; }
    const math::TVector<float, 3>& getAnchor() const { return mAnchor; }

    /** True when dof names one of this joint's axes. */
    bool hasDegreeOfFreedom(int dof) const;
    const std::vector<DegreeOfFreedom>& getDegreesOfFreedom() const { return mDegreesOfFreedom; }

    // The per-axis setters: false, and nothing changed, when dof names no axis of this joint.
    [[nodiscard]] bool setMaxMotorForce(int dof, float value);
    [[nodiscard]] bool setLowStopDeg(int dof, float deg);
    [[nodiscard]] bool setHighStopDeg(int dof, float deg);
    [[nodiscard]] bool setCFM(int dof, float value);
    [[nodiscard]] bool setStopCFM(int dof, float value);
    [[nodiscard]] bool setStopERP(int dof, float value);
    [[nodiscard]] bool setFudgeFactor(int dof, float value);
    [[nodiscard]] bool setBounce(int dof, float value);
    /** The maximum speed of the first axis; false for a joint without axes. */
    [[nodiscard]] bool setJointMaxSpeed1(float speed);
    /** The maximum speed of the second axis; false for a joint with fewer than two. */
    [[nodiscard]] bool setJointMaxSpeed2(float speed);
    [[nodiscard]] bool setDegreeOfFreedomId(int dof, unsigned int id);

    float getLowStopDeg(int dof) const { return DOF(dof).mLowStopDeg; }
    float getHighStopDeg(int dof) const { return DOF(dof).mHighStopDeg; }
    float getJointMaxSpeed1() const { return DOF(0).mJointMaxSpeed; }
    float getJointMaxSpeed2() const { return DOF(1).mJointMaxSpeed; }

    /** The record of axis dof; the empty record when dof names no axis. */
    const DegreeOfFreedom& DOF(int dof) const;

    /** True when lowStop - 3 < angle < highStop + 3 (degrees); false for NaN or no such axis. */
    bool inRange(int dof, float angleDeg) const;

    /**
     * The middle of the stop range in degrees, within [-180, 180]. An inverted range
     * (low above high) is the arc that runs the other way round. 0 for no such axis.
     */
    float getRangeBisector(int dof) const;

    /**
     * Clamps the angle of each axis into its stops, inserting 0 for an axis the map lacks.
     * The upper stop is tested first; other entries stay.
     */
    void restricJointAngles(AngleMap& angles) const;

    /** The unit vector of axis 0, 1 or 2; any other index is reported and gives (0, 0, 0). */
    static math::TVector<float, 3> mapAxis(int index);

    /**
     * Draws one axis as a small arrow at the anchor. Defined by the drawing library only:
     * nothing in the body model calls it.
     */
    void renderAxis(const math::TVector<float, 3>& axis, RenderType type) const;

protected:
    /** A joint with its default name and dofCount empty axis records; the count stays fixed. */
    Joint(const std::string& name, std::size_t dofCount);

    /** The record of axis dof for writing; null when dof names no axis. */
    DegreeOfFreedom* editDOF(int dof);

    /** The angle of axis under its id in angles; 0 when the map lacks it. */
    static float angleOf(const DegreeOfFreedom& axis, const AngleMap& angles);

private:
    boost::shared_ptr<Body> mBody1;
    boost::shared_ptr<Body> mBody2;
    math::TVector<float, 3> mAnchor;
    std::vector<DegreeOfFreedom> mDegreesOfFreedom;
};

}  // namespace robot::device::joint
