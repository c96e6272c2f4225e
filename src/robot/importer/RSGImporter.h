#pragma once

#include <cstddef>
#include <map>
#include <string>

#include <sfsexp/sexp.h>
#include <boost/shared_ptr.hpp>

#include "lib/ClassException.h"
#include "lib/math/TVector.h"
#include "lib/tree/Node.h"
#include "robot/device/Device.h"

namespace robot::device {
class Space;
class Transform;
class AgentAspect;
class AgentState;
class DragController;
class ObjectState;
class Body;
namespace collider {
class Collider;
class SphereCollider;
class CCylinderCollider;
class BoxCollider;
class TransformCollider;
class CollisionHandler;
class ContactJointHandler;
}  // namespace collider
namespace effector {
class Effector;
class InitEffector;
class SingleMatInitEffector;
class StaticMeshInitEffector;
class BeamEffector;
class SayEffector;
class AgentSyncEffector;
class UniversalJointEffector;
class HingeJointEffector;
}  // namespace effector
namespace sensor {
class Sensor;
class TimeSensor;
class GameStateSensor;
class HearSensor;
class GyroRateSensor;
class AccelerometerSensor;
class VisionSensor;
class RestrictedVisionSensor;
class UniversalJointSensor;
class HingeJointSensor;
class ForceResistanceSensor;
class Camera;
}  // namespace sensor
namespace joint {
class Joint;
class HingeJoint;
class FixedJoint;
class UniversalJoint;
}  // namespace joint
}  // namespace robot::device

namespace robot::importer {

/**
 * Interprets the simulation server's RSG scene files (version 0.1) and builds the robot's device
 * tree from them: each (nd Kind ...) node becomes one device below the node the caller gives,
 * its commands set the device's data, and (importScene ...) forms pull in further files, all read
 * below the server's data directory.
 *
 * The robot model creates one importer for each model it assembles and uses it from the thread
 * that builds the model, before the agent's threads exist. Every error of a scene file ends the
 * whole import with ClassException<RSGImporter>; nothing is printed. Devices created before the
 * error stay in the tree, which the caller then discards.
 *
 * Scene files are read from disk, so everything that a file controls is bounded: the nesting of
 * included files, of nodes and of lists, the number of files one import reads, the size of a file
 * and the length of a computed text. A file name may not climb out of the data directory.
 */
class RSGImporter {
public:
    using DeviceNode = tree::Node<device::Device, tree::LIST_TREE>;
    using NodePtr = boost::shared_ptr<DeviceNode>;
    /** Variables of one scope, by name with its "$", each holding its evaluated text. */
    using VariableMap = std::map<std::string, std::string>;

    /** Deepest chain of files including one another. */
    static constexpr int MAX_INCLUDE_DEPTH = 32;
    /** Deepest nesting of nodes, counted across included files. */
    static constexpr int MAX_NODE_DEPTH = 256;
    /** Deepest nesting of lists within one file. */
    static constexpr int MAX_LIST_DEPTH = 256;
    /** Most files one top-level import may read, counting every inclusion. */
    static constexpr int MAX_FILE_COUNT = 4096;
    /** Largest scene file, in bytes. */
    static constexpr std::size_t MAX_FILE_SIZE = 16u << 20;
    /** Longest text that a (join ...) may build. */
    static constexpr std::size_t MAX_TEXT_LENGTH = 1u << 16;

    /** Reads scene files below the server's data directory (QOR_SERVER_DATA_DIR). */
    RSGImporter();
    /** Reads scene files below dataDir; a missing trailing "/" is added. */
    explicit RSGImporter(std::string dataDir);
    RSGImporter(const RSGImporter&) = delete;
    RSGImporter& operator=(const RSGImporter&) = delete;
    virtual ~RSGImporter();

    /**
     * Imports the scene file fileName (relative to the data directory, for example
     * "rsg/agent/nao/nao.rsg"): its top-level nodes become children of node. True on success;
     * every failure throws ClassException<RSGImporter>.
     */
    bool import(const std::string& fileName, NodePtr node);

    const std::string& getDataDir() const { return mDataDir; }

    /** The node of the device created last; empty before the first one. */
    const NodePtr& getCurrentNode() const { return mCurrentNode; }

    // The evaluation steps of the language, on parsed expressions and a scope. Each returns true
    // (or its value) or throws.

    /** (def $name value): e is the element after "def". */
    bool define(const sexp_t* e, VariableMap& defs) const;
    /** (templ p1 p2 ...): binds the parameters from params on to the arguments from args on. */
    bool readTemplate(const sexp_t* params, const sexp_t* args, VariableMap& defs) const;

    /** Evaluates one argument as std::string, float, int or bool. */
    template <class T>
    bool calValue(const sexp_t* e, const VariableMap& defs, T& out) const;
    /** Looks a variable up by its name with "$" and converts its text strictly. */
    template <class T>
    bool findDefs(const std::string& name, const VariableMap& defs, T& out) const;
    /** (eval a op b ...), from left to right in single precision: e is the element after "eval". */
    float eval(const sexp_t* e, const VariableMap& defs) const;
    /** (join x y ...): e is the element after "join". */
    std::string join(const sexp_t* e, const VariableMap& defs) const;
    /** Three consecutive arguments from e on, as x, y and z. */
    bool calVector3f(const sexp_t* e, const VariableMap& defs, math::TVector<float, 3>& out) const;

protected:
    // Reading and running files; each returns true or throws.

    /** Reads, checks the header of and runs one file, its template bound to templateArgs. */
    bool import(const std::string& fileName, const sexp_t* templateArgs, const VariableMap& defs,
                NodePtr node);
    /** (importScene file args ...) inside a node: e is the element after "importScene". */
    bool importScene(const sexp_t* e, const VariableMap& defs, NodePtr node);
    /** Appends the text of the file below the data directory, comments cut off, lines joined. */
    bool readFile(const std::string& fileName, std::string& text) const;
    /** Accepts (RSG 0 1). */
    bool importHeader(const sexp_t* e) const;
    /** Runs the top-level forms of a file's body. */
    bool importRSG_0_1(const sexp_t* body, const sexp_t* templateArgs, const VariableMap& defs, NodePtr node);
    /** (nd Kind form ...): kind is the element after "nd". */
    bool importNode(const sexp_t* kind, const VariableMap& defs, NodePtr parent);
    /** Creates one T below parent and runs the node's forms from form on in the node scope defs. */
    template <class T>
    bool importDevice(const sexp_t* form, VariableMap defs, NodePtr parent);

    // One command to a device, by class. Each handler knows its own commands and passes the rest
    // to the handler of its base class; false when no handler up to Device knows the command.
    bool invoke(boost::shared_ptr<device::Device> d, const std::string& cmd, const sexp_t* args,
                const VariableMap& defs);
    bool invoke(boost::shared_ptr<device::Space> d, const std::string& cmd, const sexp_t* args,
                const VariableMap& defs);
    bool invoke(boost::shared_ptr<device::Transform> d, const std::string& cmd, const sexp_t* args,
                const VariableMap& defs);
    bool invoke(boost::shared_ptr<device::AgentAspect> d, const std::string& cmd, const sexp_t* args,
                const VariableMap& defs);
    bool invoke(boost::shared_ptr<device::AgentState> d, const std::string& cmd, const sexp_t* args,
                const VariableMap& defs);
    bool invoke(boost::shared_ptr<device::DragController> d, const std::string& cmd, const sexp_t* args,
                const VariableMap& defs);
    bool invoke(boost::shared_ptr<device::ObjectState> d, const std::string& cmd, const sexp_t* args,
                const VariableMap& defs);
    bool invoke(boost::shared_ptr<device::Body> d, const std::string& cmd, const sexp_t* args,
                const VariableMap& defs);
    bool invoke(boost::shared_ptr<device::collider::Collider> d, const std::string& cmd, const sexp_t* args,
                const VariableMap& defs);
    bool invoke(boost::shared_ptr<device::collider::SphereCollider> d, const std::string& cmd,
                const sexp_t* args, const VariableMap& defs);
    bool invoke(boost::shared_ptr<device::collider::CCylinderCollider> d, const std::string& cmd,
                const sexp_t* args, const VariableMap& defs);
    bool invoke(boost::shared_ptr<device::collider::BoxCollider> d, const std::string& cmd,
                const sexp_t* args, const VariableMap& defs);
    bool invoke(boost::shared_ptr<device::collider::TransformCollider> d, const std::string& cmd,
                const sexp_t* args, const VariableMap& defs);
    bool invoke(boost::shared_ptr<device::collider::CollisionHandler> d, const std::string& cmd,
                const sexp_t* args, const VariableMap& defs);
    bool invoke(boost::shared_ptr<device::collider::ContactJointHandler> d, const std::string& cmd,
                const sexp_t* args, const VariableMap& defs);
    bool invoke(boost::shared_ptr<device::effector::Effector> d, const std::string& cmd, const sexp_t* args,
                const VariableMap& defs);
    bool invoke(boost::shared_ptr<device::effector::InitEffector> d, const std::string& cmd,
                const sexp_t* args, const VariableMap& defs);
    bool invoke(boost::shared_ptr<device::effector::SingleMatInitEffector> d, const std::string& cmd,
                const sexp_t* args, const VariableMap& defs);
    bool invoke(boost::shared_ptr<device::effector::StaticMeshInitEffector> d, const std::string& cmd,
                const sexp_t* args, const VariableMap& defs);
    bool invoke(boost::shared_ptr<device::effector::BeamEffector> d, const std::string& cmd,
                const sexp_t* args, const VariableMap& defs);
    bool invoke(boost::shared_ptr<device::effector::SayEffector> d, const std::string& cmd,
                const sexp_t* args, const VariableMap& defs);
    bool invoke(boost::shared_ptr<device::effector::AgentSyncEffector> d, const std::string& cmd,
                const sexp_t* args, const VariableMap& defs);
    bool invoke(boost::shared_ptr<device::effector::UniversalJointEffector> d, const std::string& cmd,
                const sexp_t* args, const VariableMap& defs);
    bool invoke(boost::shared_ptr<device::effector::HingeJointEffector> d, const std::string& cmd,
                const sexp_t* args, const VariableMap& defs);
    bool invoke(boost::shared_ptr<device::sensor::Sensor> d, const std::string& cmd, const sexp_t* args,
                const VariableMap& defs);
    bool invoke(boost::shared_ptr<device::sensor::TimeSensor> d, const std::string& cmd, const sexp_t* args,
                const VariableMap& defs);
    bool invoke(boost::shared_ptr<device::sensor::GameStateSensor> d, const std::string& cmd,
                const sexp_t* args, const VariableMap& defs);
    bool invoke(boost::shared_ptr<device::sensor::HearSensor> d, const std::string& cmd, const sexp_t* args,
                const VariableMap& defs);
    bool invoke(boost::shared_ptr<device::sensor::GyroRateSensor> d, const std::string& cmd,
                const sexp_t* args, const VariableMap& defs);
    bool invoke(boost::shared_ptr<device::sensor::AccelerometerSensor> d, const std::string& cmd,
                const sexp_t* args, const VariableMap& defs);
    bool invoke(boost::shared_ptr<device::sensor::VisionSensor> d, const std::string& cmd, const sexp_t* args,
                const VariableMap& defs);
    bool invoke(boost::shared_ptr<device::sensor::RestrictedVisionSensor> d, const std::string& cmd,
                const sexp_t* args, const VariableMap& defs);
    bool invoke(boost::shared_ptr<device::sensor::UniversalJointSensor> d, const std::string& cmd,
                const sexp_t* args, const VariableMap& defs);
    bool invoke(boost::shared_ptr<device::sensor::HingeJointSensor> d, const std::string& cmd,
                const sexp_t* args, const VariableMap& defs);
    bool invoke(boost::shared_ptr<device::sensor::ForceResistanceSensor> d, const std::string& cmd,
                const sexp_t* args, const VariableMap& defs);
    bool invoke(boost::shared_ptr<device::sensor::Camera> d, const std::string& cmd, const sexp_t* args,
                const VariableMap& defs);
    bool invoke(boost::shared_ptr<device::joint::Joint> d, const std::string& cmd, const sexp_t* args,
                const VariableMap& defs);
    bool invoke(boost::shared_ptr<device::joint::HingeJoint> d, const std::string& cmd, const sexp_t* args,
                const VariableMap& defs);
    bool invoke(boost::shared_ptr<device::joint::FixedJoint> d, const std::string& cmd, const sexp_t* args,
                const VariableMap& defs);
    bool invoke(boost::shared_ptr<device::joint::UniversalJoint> d, const std::string& cmd,
                const sexp_t* args, const VariableMap& defs);

private:
    /** Counts one level of a nesting while it lives; throws when the level passes the bound. */
    class DepthGuard {
    public:
        DepthGuard(int& depth, int bound, const std::string& what) : mDepth(depth) {
            if (mDepth >= bound)
                throw ClassException<RSGImporter>(what + " nest deeper than " + std::to_string(bound) +
                                                  " levels.");
            ++mDepth;
        }
        DepthGuard(const DepthGuard&) = delete;
        DepthGuard& operator=(const DepthGuard&) = delete;
        ~DepthGuard() { --mDepth; }

    private:
        int& mDepth;
    };

    /** A literal atom as float: its leading number; out of the float range is an error. */
    static float literalFloat(const sexp_t* e);
    /** A literal atom as int: its leading integer; out of the int range is an error. */
    static int literalInt(const sexp_t* e);

    NodePtr mCurrentNode;
    std::string mDataDir;
    int mIncludeDepth = 0;
    int mNodeDepth = 0;
    int mFileCount = 0;
};

/** The error of the scene import. */
using RSGException = ClassException<RSGImporter>;

}  // namespace robot::importer
