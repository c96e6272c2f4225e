#pragma once

#include <iosfwd>
#include <limits>
#include <map>
#include <string>

#include <boost/shared_ptr.hpp>

#include "lib/math/TVector.h"
#include "lib/math/TransMatrix.h"
#include "lib/tree/BaseNode.h"
#include "lib/tree/Node.h"
#include "robot/device/Device.h"
#include "robot/device/joint/Joint.h"

namespace robot::device {
class Body;
class Transform;
namespace collider {
class Collider;
}
namespace effector {
class Effector;
}
namespace sensor {
class Sensor;
}
}  // namespace robot::device

namespace robot::humanoid {

class Humanoid;

/**
 * One rigid link of the humanoid's skeleton, laid over one Transform node of the device tree:
 * the link's body and collider, and the joint (with its effector and sensor) that hangs the
 * link from its mother link. Two fixed transforms lead from the mother's body frame to this
 * joint's frame at angle zero, and from the joint frame to this link's body frame.
 *
 * The humanoid builds the bone tree once while it initialises and owns it through its root bone;
 * afterwards every operation is const and writes only into the caller's matrices and maps, so
 * any thread may run them on its own maps. The devices pointed to belong to the robot's device
 * tree, which outlives the bones.
 */
class Bone : public tree::BaseNode<Bone, tree::BINARY_TREE> {
public:
    using DeviceNode = tree::Node<device::Device, tree::LIST_TREE>;
    using NodePtr = boost::shared_ptr<DeviceNode>;
    using Matrix = math::TransMatrix<float>;
    /** Joint angles in degrees by joint id; an id that the map lacks counts as 0. */
    using AngleMap = device::joint::Joint::AngleMap;
    /** The global matrix of each bone's body frame, by bone id. */
    using MatrixMap = std::map<unsigned int, Matrix>;

    /** The id of a bone that the humanoid has not numbered. */
    static constexpr unsigned int NO_ID = std::numeric_limits<unsigned int>::max();

    /**
     * A bone over the Transform node: its Body, Joint and Collider among the node's children, the
     * joint's Effector and Sensor among the joint node's children. Null when the node holds no
     * Body. The node must not be null.
     */
    static boost::shared_ptr<Bone> create(const NodePtr& transformNode);

    /**
     * Links b below the bone of this tree (this bone, its sisters and everything below them)
     * whose body is b's mother body, and sets b's mother-to-joint matrix. False when no bone of
     * the tree carries that body; a bone without a joint never attaches.
     */
    bool attach(const boost::shared_ptr<Bone>& b);

    /** The joint's body that is not this bone's own; null without a joint. */
    boost::shared_ptr<device::Body> getMotherBody() const;

    /** The global matrix of the bone's Transform at zero joint angles, as the robot assembled it. */
    const Matrix& getGlobalMat() const;
    /** The joint's global matrix at zero joint angles: getGlobalMat() times inverse(J2B). */
    Matrix getJointGlobalMat() const;

    void setMatrixM2J(const Matrix& m) { mMatrixM2J = m; }

    /** m = m * M2J: from the mother's body matrix to this joint's frame at angle zero. */
    void calcJointGlobalMatFromParent(Matrix& m) const;
    /** m = m * inverse(J2B): from this bone's body matrix to its joint's matrix. */
    void calcJointGlobalMatFromBody(Matrix& m) const;
    /** The world axis of the joint's first axis for the given body matrix; zero without a joint. */
    math::TVector<float, 3> calcJointGlobalAxisFromBody(const Matrix& bodyMat) const;

    /** One step down: m turns from the mother's body matrix into this bone's body matrix. */
    void forwardKinematics(Matrix& m, const AngleMap& angles) const;
    /**
     * This bone, the bones after it in its sister chain and all their descendants into out,
     * each sister starting from motherMat.
     */
    void forwardKinematics(const Matrix& motherMat, const AngleMap& angles, MatrixMap& out) const;
    /** One step up: m turns from this bone's body matrix into its mother's; no change at the root. */
    void backwardKinematics(Matrix& m, const AngleMap& angles) const;
    /** Steps up to the root, writing every ancestor's matrix into out; m ends as the root's. */
    void backwardKinematics(Matrix& m, const AngleMap& angles, MatrixMap& out) const;

    /** The mass of this bone's body and of every bone below it. */
    float calculateTotalMass() const;

    /** Clamps the angles of the joint's axes into their stops (inserting 0 for a missing one). */
    void restricJointAngles(AngleMap& angles) const;

    /**
     * Draws the bone's collider and joint in the bone's frame, its matrix taken from transforms
     * by the bone's id; nothing when transforms lacks the id. The bone's id becomes the OpenGL
     * selection name. Needs a current OpenGL context; defined by the drawing library only, which
     * also installs its device renderer when none is installed.
     */
    void render(device::Device::RenderType type, const MatrixMap& transforms) const;
    /** Draws this bone, then every bone after it in its sister chain and below them. */
    void renderAll(device::Device::RenderType type, const MatrixMap& transforms) const;

    unsigned int getId() const { return mId; }
    /** The name of the bone's Transform device. */
    const std::string& getName() const { return mNode->getName(); }
    const device::joint::Joint* getJoint() const { return mJoint; }
    const device::effector::Effector* getEffector() const { return mEffector; }
    const device::sensor::Sensor* getSensor() const { return mSensor; }
    const device::Body* getBody() const { return mBody; }
    const device::collider::Collider* getCollider() const { return mCollider; }

private:
    friend class Humanoid;

    explicit Bone(const NodePtr& node) : mNode(node) {}

    void setId(unsigned int id) { mId = id; }

    /** The bone of this tree (this bone, its sisters and all below) whose body is body; null when none. */
    Bone* findByBody(const device::Body* body);

    NodePtr mNode;
    /** The Transform device of mNode; null when the node holds another kind of device. */
    const device::Transform* mTransform = nullptr;
    device::joint::Joint* mJoint = nullptr;
    device::effector::Effector* mEffector = nullptr;
    device::sensor::Sensor* mSensor = nullptr;
    device::Body* mBody = nullptr;
    device::collider::Collider* mCollider = nullptr;
    Matrix mMatrixM2J;
    Matrix mMatrixJ2B;
    unsigned int mId = NO_ID;
};

/**
 * Writes the tree below the bone: its name, " - " and its child's text, then "\n\t" and its
 * next sister's text. No end of line.
 */
std::ostream& operator<<(std::ostream& os, const Bone& bone);

}  // namespace robot::humanoid
