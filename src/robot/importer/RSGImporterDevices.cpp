// The node kinds of the scene language and the commands of each device class, as members of
// RSGImporter; the language itself (files, values, templates) is in RSGImporter.cpp.

#include <string>
#include <string_view>
#include <typeinfo>

#include <boost/make_shared.hpp>

#include "lib/sexp/Sexp.h"
#include "robot/device/AgentAspect.h"
#include "robot/device/AgentState.h"
#include "robot/device/Body.h"
#include "robot/device/DragController.h"
#include "robot/device/ObjectState.h"
#include "robot/device/Space.h"
#include "robot/device/Transform.h"
#include "robot/device/collider/BoxCollider.h"
#include "robot/device/collider/CCylinderCollider.h"
#include "robot/device/collider/ContactJointHandler.h"
#include "robot/device/collider/SphereCollider.h"
#include "robot/device/collider/TransformCollider.h"
#include "robot/device/effector/AgentSyncEffector.h"
#include "robot/device/effector/BeamEffector.h"
#include "robot/device/effector/HingeJointEffector.h"
#include "robot/device/effector/SayEffector.h"
#include "robot/device/effector/SingleMatInitEffector.h"
#include "robot/device/effector/StaticMeshInitEffector.h"
#include "robot/device/effector/UniversalJointEffector.h"
#include "robot/device/joint/FixedJoint.h"
#include "robot/device/joint/HingeJoint.h"
#include "robot/device/joint/UniversalJoint.h"
#include "robot/device/sensor/AccelerometerSensor.h"
#include "robot/device/sensor/Camera.h"
#include "robot/device/sensor/ForceResistanceSensor.h"
#include "robot/device/sensor/GameStateSensor.h"
#include "robot/device/sensor/GyroRateSensor.h"
#include "robot/device/sensor/HearSensor.h"
#include "robot/device/sensor/HingeJointSensor.h"
#include "robot/device/sensor/RestrictedVisionSensor.h"
#include "robot/device/sensor/TimeSensor.h"
#include "robot/device/sensor/UniversalJointSensor.h"
#include "robot/device/sensor/VisionSensor.h"
#include "robot/importer/RSGImporter.h"

namespace robot::importer {

using parser::atomText;
using parser::firstOf;
using parser::isAtom;
using parser::isList;
using parser::nextOf;

using namespace robot::device;
using Vector3f = math::TVector<float, 3>;

namespace {

// Marked noreturn so that importNode can end in a call to it without a return value, and so that
// code after a failed check may rely on the condition that was tested.
[[noreturn]] void fail(const std::string& message) {
    throw RSGException(message);
}

/** The element n places after e; null past the end. */
const sexp_t* after(const sexp_t* e, int n) {
    // Stepping goes on after the end of the list is reached, so nextOf has to take null and give
    // null back. That is what lets addBox test for a missing group with after(args, 4) even when
    // only two values are present.
    for (; n > 0; --n)
        e = nextOf(e);
    return e;
}

/** One argument evaluated as T in the node scope. */
template <class T>
T argument(const RSGImporter& importer, const sexp_t* e, const RSGImporter::VariableMap& defs) {
    // The result of calValue needs no check: it either fills value or throws, so the empty initial
    // value does not reach a caller. T has to be one of the types calValue serves: std::string,
    // float, int or bool.
    T value{};
    importer.calValue(e, defs, value);
    return value;
}

/** Three arguments from e on, evaluated as a vector. */
Vector3f vectorArgument(const RSGImporter& importer, const sexp_t* e, const RSGImporter::VariableMap& defs) {
    // calVector3f consumes three consecutive elements, each of which may be a literal, a variable
    // or a computed expression. A caller that reads more values after a vector must therefore step
    // three places on, as addBox does.
    Vector3f v;
    importer.calVector3f(e, defs, v);
    return v;
}

/**
 * A flag taken as written, never looked up or computed: true exactly when the atom starts with
 * "T" or "t", so a variable (its "$" first) is always false.
 */
bool rawFlag(const std::string& cmd, const sexp_t* e) {
    // A list such as (eval ...) is refused here, because the flag is read as plain text and
    // nothing evaluates it.
    if (!isAtom(e))
        fail("unknow " + cmd + " value.");
    const std::string_view text = atomText(e);
    // Just the first character counts: "true", "True" and "T" give true, while "false", "1" and
    // "$flag" give false without an error. The empty check must come first, since text[0] of an
    // empty view is undefined.
    return !text.empty() && (text[0] == 'T' || text[0] == 't');
}

}  // namespace

// Finds the kind by name and hands the rest of the node to the importDevice instance of the
// matching class. It is reached again from importDevice for nested nodes, so the tree is built
// depth first, in the order in which the file lists the nodes.
bool RSGImporter::importNode(const sexp_t* kind, const VariableMap& defs, NodePtr parent) {
    using Import = bool (RSGImporter::*)(const sexp_t*, VariableMap, NodePtr);
    // Pairs a scene word with the member function that builds its device. The instances of
    // importDevice share one signature whatever their T, which is why a single pointer type can
    // hold them.
    struct Kind {
        const char* name;
        Import import;  // null: the kind is skipped with its forms
    };
    // The words on the left belong to the scene language and may differ from the class:
    // "HingePerceptor" builds a HingeJointSensor, "HingeEffector" a HingeJointEffector. A new kind
    // needs a row here and an invoke overload for its class, which must be default constructible.
    // Names are compared exactly, including case, and an unlisted name ends the import.
    static const Kind kinds[] = {
        {"Space", &RSGImporter::importDevice<Space>},
        {"SingleMatNode", nullptr},
        {"CCylinder", nullptr},
        {"Box", nullptr},
        {"Sphere", nullptr},
        {"TouchPerceptorHandler", nullptr},
        {"Transform", &RSGImporter::importDevice<Transform>},
        {"AgentAspect", &RSGImporter::importDevice<AgentAspect>},
        {"AgentState", &RSGImporter::importDevice<AgentState>},
        {"InitEffector", &RSGImporter::importDevice<effector::InitEffector>},
        {"SingleMatInitEffector", &RSGImporter::importDevice<effector::SingleMatInitEffector>},
        {"StaticMeshInitEffector", &RSGImporter::importDevice<effector::StaticMeshInitEffector>},
        {"BeamEffector", &RSGImporter::importDevice<effector::BeamEffector>},
        {"SayEffector", &RSGImporter::importDevice<effector::SayEffector>},
        {"AgentSyncEffector", &RSGImporter::importDevice<effector::AgentSyncEffector>},
        {"UniversalJointEffector", &RSGImporter::importDevice<effector::UniversalJointEffector>},
        {"HingeEffector", &RSGImporter::importDevice<effector::HingeJointEffector>},
        {"Body", &RSGImporter::importDevice<Body>},
        {"DragController", &RSGImporter::importDevice<DragController>},
        {"BoxCollider", &RSGImporter::importDevice<collider::BoxCollider>},
        {"SphereCollider", &RSGImporter::importDevice<collider::SphereCollider>},
        {"CCylinderCollider", &RSGImporter::importDevice<collider::CCylinderCollider>},
        {"TransformCollider", &RSGImporter::importDevice<collider::TransformCollider>},
        {"ContactJointHandler", &RSGImporter::importDevice<collider::ContactJointHandler>},
        {"HingeJoint", &RSGImporter::importDevice<joint::HingeJoint>},
        {"FixedJoint", &RSGImporter::importDevice<joint::FixedJoint>},
        {"UniversalJoint", &RSGImporter::importDevice<joint::UniversalJoint>},
        {"TimePerceptor", &RSGImporter::importDevice<sensor::TimeSensor>},
        {"GameStatePerceptor", &RSGImporter::importDevice<sensor::GameStateSensor>},
        {"HearPerceptor", &RSGImporter::importDevice<sensor::HearSensor>},
        {"GyroRatePerceptor", &RSGImporter::importDevice<sensor::GyroRateSensor>},
        {"Accelerometer", &RSGImporter::importDevice<sensor::AccelerometerSensor>},
        {"VisionPerceptor", &RSGImporter::importDevice<sensor::VisionSensor>},
        {"RestrictedVisionPerceptor", &RSGImporter::importDevice<sensor::RestrictedVisionSensor>},
        {"UniversalJointPerceptor", &RSGImporter::importDevice<sensor::UniversalJointSensor>},
        {"HingePerceptor", &RSGImporter::importDevice<sensor::HingeJointSensor>},
        {"ForceResistancePerceptor", &RSGImporter::importDevice<sensor::ForceResistanceSensor>},
        {"Camera", &RSGImporter::importDevice<sensor::Camera>},
        {"ObjectState", &RSGImporter::importDevice<ObjectState>},
    };

    // Reached for a node whose first element is a list, for example (nd (Space)): the kind has to
    // be a plain word and is not evaluated, so a variable can not name it.
    if (!isAtom(kind))
        fail("unknow node name formate.");
    // importDevice dereferences parent without a check of its own, so an empty pointer has to be
    // stopped here.
    if (!parent)
        fail("no node to import the scene under.");
    const std::string_view name = atomText(kind);
    for (const Kind& k : kinds) {
        if (name != k.name)
            continue;
        // The node counts as imported although nothing is created. Its forms are not even looked
        // at, so nodes and importScene forms inside it produce no devices, errors in them stay
        // unreported, and mCurrentNode keeps its value.
        if (!k.import)
            return true;
        // mNodeDepth is a member and so keeps counting through files included on the way down.
        // With the bound of 256, the node at level 256 is still built and one inside it throws.
        // The guard must stay a named local: it has to live until the call below returns, and its
        // destructor restores the count on an exception too.
        const DepthGuard depth(mNodeDepth, MAX_NODE_DEPTH, "the nodes of the scene");
        // importDevice takes defs by value, so this call gives the node a scope of its own.
        // Definitions made inside the node are seen by its later forms and nested nodes, but not
        // by its parent or its siblings.
        return (this->*k.import)(nextOf(kind), defs, parent);
    }
    // Only a name that matched no row gets here, because a match returns from inside the loop.
    fail("can not create " + std::string(name));
}

// Builds one device, hangs it into the tree and then runs the node's forms in file order. The
// order matters to the scene author as well: a form sees just the variables defined before it, and
// attach depends on which node was created last.
template <class T>
bool RSGImporter::importDevice(const sexp_t* form, VariableMap defs, NodePtr parent) {
    // The pointer keeps the concrete type T, because the call of invoke below selects its overload
    // from that static type. A pointer to Device would reach only the commands of Device.
    const boost::shared_ptr<T> device = boost::make_shared<T>();
    const NodePtr node = DeviceNode::create(device);
    // The node joins the tree before its forms run, so that a path lookup from it, as attach
    // makes, can climb to the parent and reach devices built earlier. The price is that a
    // half-configured device stays in the tree when a later form throws.
    parent->addChild(node);
    // Nested nodes overwrite this member and it is not set back when they are done. After a nested
    // node, it names the last device created inside that node, not this one.
    mCurrentNode = node;

    // A node without forms, such as (nd Space), skips the loop and leaves a device with its
    // default data.
    for (; form; form = nextOf(form)) {
        // A bare word between the forms is an error, so an argument that slipped out of its
        // parentheses does not pass silently.
        if (!isList(form))
            fail("unknow formate for class Device.");
        const sexp_t* head = firstOf(form);
        if (!isAtom(head))
            fail("unknow function formate for class Device.");
        const std::string cmd(atomText(head));
        // Null for a command without arguments, for example (setFixed). Handlers that need a value
        // leave it to the evaluation to reject the missing element.
        const sexp_t* args = nextOf(head);
        // The words of the language are tested before the device commands, so a device class can
        // not have a command called "nd", "importScene" or "def". Both kinds of nested content
        // receive this node as their parent and the variables defined so far.
        if (cmd == "nd") {
            if (!importNode(args, defs, node))
                return false;
        } else if (cmd == "importScene") {
            if (!importScene(args, defs, node))
                return false;
        } else if (cmd == "def") {
            // Writes into this node's own copy of the scope. In (def $r 0.1) (setRadius $r) the
            // radius is found; with the two forms swapped it is not.
            if (!define(args, defs))
                return false;
        } else if (!invoke(device, cmd, args, defs)) {
            // invoke reports an unknown command by returning false, unlike the language steps,
            // which throw, so the error is raised here, where the class is known. The text of
            // typeid(T).name() depends on the compiler and may be a mangled name.
            fail("unknow " + std::string(typeid(T).name()) + " function: " + cmd);
        }
    }
    return true;
}

// ---- Device and the classes directly below it ----

bool RSGImporter::invoke(boost::shared_ptr<Device> d, const std::string& cmd, const sexp_t* args,
                         const VariableMap& defs) {
    // Accepted for each device class and ignored: the arguments are not evaluated, so an undefined
    // variable in them causes no error.
    if (cmd == "switch")
        return true;
    if (cmd == "setName") {
        d->setName(argument<std::string>(*this, args, defs));
        return true;
    }
    // The end of the handler chain. Each derived handler falls back towards this one, so false
    // from here means that no class on the way knew the command, and importDevice turns it into an
    // exception.
    return false;
}

bool RSGImporter::invoke(boost::shared_ptr<Space> d, const std::string& cmd, const sexp_t* args,
                         const VariableMap& defs) {
    if (cmd == "disableInnerCollision") {
        // The flag is taken as written, so a template parameter can not control it:
        // (disableInnerCollision $x) passes false whatever $x holds.
        d->disableInnerCollision(rawFlag(cmd, args));
        return true;
    }
    // The explicit conversion selects the overload of the base class. Passing d unchanged would
    // call this same function again without end. The other handlers forward in the same way, each
    // to its direct base, so that no command on the way up is left out.
    return invoke(boost::shared_ptr<Device>(d), cmd, args, defs);
}

bool RSGImporter::invoke(boost::shared_ptr<Transform> d, const std::string& cmd, const sexp_t* args,
                         const VariableMap& defs) {
    if (cmd == "setLocalPos") {
        d->setLocalPos(vectorArgument(*this, args, defs));
        return true;
    }
    if (cmd == "setLocalRotation") {
        d->setLocalRotation(vectorArgument(*this, args, defs));
        return true;
    }
    return invoke(boost::shared_ptr<Device>(d), cmd, args, defs);
}

bool RSGImporter::invoke(boost::shared_ptr<AgentAspect> d, const std::string& cmd, const sexp_t* args,
                         const VariableMap& defs) {
    // An overload that merely forwards is still needed. Without it, a shared_ptr<AgentAspect>
    // would convert equally well to shared_ptr<Transform> and shared_ptr<Device>, and the call in
    // importDevice would be ambiguous.
    return invoke(boost::shared_ptr<Transform>(d), cmd, args, defs);
}

bool RSGImporter::invoke(boost::shared_ptr<AgentState> d, const std::string& cmd, const sexp_t* args,
                         const VariableMap& defs) {
    // AgentState adds no commands, so its nodes take just "switch" and "setName" besides the forms
    // of the language.
    return invoke(boost::shared_ptr<Device>(d), cmd, args, defs);
}

bool RSGImporter::invoke(boost::shared_ptr<DragController> d, const std::string& cmd, const sexp_t* args,
                         const VariableMap& defs) {
    if (cmd == "setAngularDrag") {
        d->setAngularDrag(argument<float>(*this, args, defs));
        return true;
    }
    if (cmd == "setLinearDrag") {
        d->setLinearDrag(argument<float>(*this, args, defs));
        return true;
    }
    return invoke(boost::shared_ptr<Device>(d), cmd, args, defs);
}

bool RSGImporter::invoke(boost::shared_ptr<ObjectState> d, const std::string& cmd, const sexp_t* args,
                         const VariableMap& defs) {
    if (cmd == "setID") {
        d->setID(argument<std::string>(*this, args, defs));
        return true;
    }
    return invoke(boost::shared_ptr<Device>(d), cmd, args, defs);
}

bool RSGImporter::invoke(boost::shared_ptr<Body> d, const std::string& cmd, const sexp_t* args,
                         const VariableMap& defs) {
    // Both commands read the same four values, mass first: (setBoxTotal 2 0.1 0.2 0.3) gives mass
    // 2 and size (0.1, 0.2, 0.3). The name only decides which setter of Body receives them.
    if (cmd == "setBox" || cmd == "setBoxTotal") {
        const float mass = argument<float>(*this, args, defs);
        const Vector3f size = vectorArgument(*this, nextOf(args), defs);
        if (cmd == "setBox")
            d->setBox(mass, size);
        else
            d->setBoxTotal(mass, size);
        return true;
    }
    if (cmd == "setSphere" || cmd == "setSphereTotal") {
        // Evaluating into locals fixes the order in which errors show up. C++ leaves the order of
        // function arguments open, so with two faulty values a nested call could report either
        // one.
        const float mass = argument<float>(*this, args, defs);
        const float radius = argument<float>(*this, nextOf(args), defs);
        if (cmd == "setSphere")
            d->setSphere(mass, radius);
        else
            d->setSphereTotal(mass, radius);
        return true;
    }
    // Takes three single values in the order mass, radius, length. A capped cylinder has just the
    // "Total" form here; "setCappedCylinder" is an unknown command.
    if (cmd == "setCappedCylinderTotal") {
        const float mass = argument<float>(*this, args, defs);
        const float radius = argument<float>(*this, after(args, 1), defs);
        const float length = argument<float>(*this, after(args, 2), defs);
        d->setCappedCylinderTotal(mass, radius, length);
        return true;
    }
    if (cmd == "addBox") {
        // Ten values: the mass and three vectors. A group that stops after a whole vector makes
        // the command unknown; one that stops inside a vector is a malformed vector.
        const float mass = argument<float>(*this, args, defs);
        // Counting from the mass at place 0, the vectors start at places 1, 4 and 7 and the last
        // value stands at place 9.
        const Vector3f first = vectorArgument(*this, after(args, 1), defs);
        // With four values this place is empty and the command is reported as unknown, without
        // asking the handler of Device. With five or six values the test passes and the evaluation
        // of the second vector throws instead. Body is untouched in both cases, since addBox runs
        // only after the third vector.
        if (!after(args, 4))
            return false;
        const Vector3f second = vectorArgument(*this, after(args, 4), defs);
        if (!after(args, 7))
            return false;
        const Vector3f third = vectorArgument(*this, after(args, 7), defs);
        d->addBox(mass, first, second, third);
        return true;
    }
    return invoke(boost::shared_ptr<Device>(d), cmd, args, defs);
}

// ---- colliders ----

bool RSGImporter::invoke(boost::shared_ptr<collider::Collider> d, const std::string& cmd, const sexp_t* args,
                         const VariableMap& defs) {
    if (cmd == "addNotCollideWithColliderName") {
        const std::string name = argument<std::string>(*this, args, defs);
        // The flag chooses between adding and removing the name. Unlike the flags read by rawFlag
        // it is evaluated, so a variable or template parameter works here.
        if (argument<bool>(*this, nextOf(args), defs))
            d->addNotCollideWithColliderName(name);
        else
            d->removeNotCollideWithColliderName(name);
        return true;
    }
    if (cmd == "setLocalPosition") {
        d->setLocalPosition(vectorArgument(*this, args, defs));
        return true;
    }
    if (cmd == "setRotation") {
        d->setRotation(vectorArgument(*this, args, defs));
        return true;
    }
    // Reached from the sphere, cylinder, box and transform colliders alike, so the three commands
    // above work for each of them in addition to their own.
    return invoke(boost::shared_ptr<Device>(d), cmd, args, defs);
}

bool RSGImporter::invoke(boost::shared_ptr<collider::SphereCollider> d, const std::string& cmd,
                         const sexp_t* args, const VariableMap& defs) {
    if (cmd == "setRadius") {
        d->setRadius(argument<float>(*this, args, defs));
        return true;
    }
    return invoke(boost::shared_ptr<collider::Collider>(d), cmd, args, defs);
}

bool RSGImporter::invoke(boost::shared_ptr<collider::CCylinderCollider> d, const std::string& cmd,
                         const sexp_t* args, const VariableMap& defs) {
    if (cmd == "setParams") {
        // The radius comes first and the length second, the same order in which
        // setCappedCylinderTotal of Body takes them after its mass.
        const float radius = argument<float>(*this, args, defs);
        const float length = argument<float>(*this, nextOf(args), defs);
        d->setParams(radius, length);
        return true;
    }
    return invoke(boost::shared_ptr<collider::Collider>(d), cmd, args, defs);
}

bool RSGImporter::invoke(boost::shared_ptr<collider::BoxCollider> d, const std::string& cmd,
                         const sexp_t* args, const VariableMap& defs) {
    if (cmd == "setBoxLengths") {
        d->setBoxLengths(vectorArgument(*this, args, defs));
        return true;
    }
    return invoke(boost::shared_ptr<collider::Collider>(d), cmd, args, defs);
}

bool RSGImporter::invoke(boost::shared_ptr<collider::TransformCollider> d, const std::string& cmd,
                         const sexp_t* args, const VariableMap& defs) {
    // The commands go to the TransformCollider itself. A collider nested in its node is a device
    // of its own and gets its commands through its own importDevice call.
    return invoke(boost::shared_ptr<collider::Collider>(d), cmd, args, defs);
}

bool RSGImporter::invoke(boost::shared_ptr<collider::CollisionHandler> d, const std::string& cmd,
                         const sexp_t* args, const VariableMap& defs) {
    return invoke(boost::shared_ptr<Device>(d), cmd, args, defs);
}

bool RSGImporter::invoke(boost::shared_ptr<collider::ContactJointHandler> d, const std::string& cmd,
                         const sexp_t* args, const VariableMap& defs) {
    using Handler = collider::ContactJointHandler;
    // The commands are split by argument type, since the member pointer types differ. The split
    // also decides how the argument is read: flags as written through rawFlag, values through the
    // evaluation.
    struct FlagCommand {
        const char* name;
        void (Handler::*set)(bool);
    };
    struct ValueCommand {
        const char* name;
        void (Handler::*set)(float);
    };
    // The pointer type in the struct picks the overload if a setter has several. A new command
    // needs only a row in the table that fits its argument.
    static const FlagCommand flagCommands[] = {
        {"setContactBounceMode", &Handler::setContactBounceMode},
        {"setContactSlipMode", &Handler::setContactSlipMode},
        {"setContactSoftERPMode", &Handler::setContactSoftERPMode},
        {"setContactSoftCFMMode", &Handler::setContactSoftCFMMode},
    };
    static const ValueCommand valueCommands[] = {
        {"setContactBounceValue", &Handler::setContactBounceValue},
        {"setMinBounceVel", &Handler::setMinBounceVel},
        {"setContactSlip", &Handler::setContactSlip},
        {"setContactSoftERP", &Handler::setContactSoftERP},
        {"setContactSoftCFM", &Handler::setContactSoftCFM},
    };
    for (const FlagCommand& c : flagCommands) {
        // The setter is called through (*d).* because shared_ptr offers no ->* operator.
        if (cmd == c.name) {
            ((*d).*c.set)(rawFlag(cmd, args));
            return true;
        }
    }
    for (const ValueCommand& c : valueCommands) {
        // These values may be variables or computed: (setContactSlip (eval 0.5 * 0.2)) passes
        // about 0.1, whereas the mode flags above accept a literal word only.
        if (cmd == c.name) {
            ((*d).*c.set)(argument<float>(*this, args, defs));
            return true;
        }
    }
    // Goes through CollisionHandler rather than straight to Device, so a command added there
    // reaches this class as well.
    return invoke(boost::shared_ptr<collider::CollisionHandler>(d), cmd, args, defs);
}

// ---- effectors: they have no commands of their own ----

bool RSGImporter::invoke(boost::shared_ptr<effector::Effector> d, const std::string& cmd, const sexp_t* args,
                         const VariableMap& defs) {
    // The effector overloads below end here, so they accept just the commands of Device. A command
    // added at this place would at once hold for all of them.
    return invoke(boost::shared_ptr<Device>(d), cmd, args, defs);
}

bool RSGImporter::invoke(boost::shared_ptr<effector::InitEffector> d, const std::string& cmd,
                         const sexp_t* args, const VariableMap& defs) {
    return invoke(boost::shared_ptr<effector::Effector>(d), cmd, args, defs);
}

bool RSGImporter::invoke(boost::shared_ptr<effector::SingleMatInitEffector> d, const std::string& cmd,
                         const sexp_t* args, const VariableMap& defs) {
    // Two steps away from Effector: this class and StaticMeshInitEffector pass through
    // InitEffector, which lets the two share what is added there.
    return invoke(boost::shared_ptr<effector::InitEffector>(d), cmd, args, defs);
}

bool RSGImporter::invoke(boost::shared_ptr<effector::StaticMeshInitEffector> d, const std::string& cmd,
                         const sexp_t* args, const VariableMap& defs) {
    return invoke(boost::shared_ptr<effector::InitEffector>(d), cmd, args, defs);
}

bool RSGImporter::invoke(boost::shared_ptr<effector::BeamEffector> d, const std::string& cmd,
                         const sexp_t* args, const VariableMap& defs) {
    return invoke(boost::shared_ptr<effector::Effector>(d), cmd, args, defs);
}

bool RSGImporter::invoke(boost::shared_ptr<effector::SayEffector> d, const std::string& cmd,
                         const sexp_t* args, const VariableMap& defs) {
    return invoke(boost::shared_ptr<effector::Effector>(d), cmd, args, defs);
}

bool RSGImporter::invoke(boost::shared_ptr<effector::AgentSyncEffector> d, const std::string& cmd,
                         const sexp_t* args, const VariableMap& defs) {
    return invoke(boost::shared_ptr<effector::Effector>(d), cmd, args, defs);
}

bool RSGImporter::invoke(boost::shared_ptr<effector::UniversalJointEffector> d, const std::string& cmd,
                         const sexp_t* args, const VariableMap& defs) {
    return invoke(boost::shared_ptr<effector::Effector>(d), cmd, args, defs);
}

bool RSGImporter::invoke(boost::shared_ptr<effector::HingeJointEffector> d, const std::string& cmd,
                         const sexp_t* args, const VariableMap& defs) {
    return invoke(boost::shared_ptr<effector::Effector>(d), cmd, args, defs);
}

// ---- sensors ----

bool RSGImporter::invoke(boost::shared_ptr<sensor::Sensor> d, const std::string& cmd, const sexp_t* args,
                         const VariableMap& defs) {
    if (cmd == "setInterval") {
        // Evaluated as int and available to each sensor kind, because their handlers all lead to
        // this one.
        d->setInterval(argument<int>(*this, args, defs));
        return true;
    }
    return invoke(boost::shared_ptr<Device>(d), cmd, args, defs);
}

bool RSGImporter::invoke(boost::shared_ptr<sensor::TimeSensor> d, const std::string& cmd, const sexp_t* args,
                         const VariableMap& defs) {
    return invoke(boost::shared_ptr<sensor::Sensor>(d), cmd, args, defs);
}

bool RSGImporter::invoke(boost::shared_ptr<sensor::GameStateSensor> d, const std::string& cmd,
                         const sexp_t* args, const VariableMap& defs) {
    return invoke(boost::shared_ptr<sensor::Sensor>(d), cmd, args, defs);
}

bool RSGImporter::invoke(boost::shared_ptr<sensor::HearSensor> d, const std::string& cmd, const sexp_t* args,
                         const VariableMap& defs) {
    return invoke(boost::shared_ptr<sensor::Sensor>(d), cmd, args, defs);
}

bool RSGImporter::invoke(boost::shared_ptr<sensor::GyroRateSensor> d, const std::string& cmd,
                         const sexp_t* args, const VariableMap& defs) {
    return invoke(boost::shared_ptr<sensor::Sensor>(d), cmd, args, defs);
}

bool RSGImporter::invoke(boost::shared_ptr<sensor::AccelerometerSensor> d, const std::string& cmd,
                         const sexp_t* args, const VariableMap& defs) {
    return invoke(boost::shared_ptr<sensor::Sensor>(d), cmd, args, defs);
}

bool RSGImporter::invoke(boost::shared_ptr<sensor::VisionSensor> d, const std::string& cmd,
                         const sexp_t* args, const VariableMap& defs) {
    // The three flags here are read by rawFlag, so a template parameter given for them counts as
    // false. Only "setInterval" and "setName", further down the chain, evaluate their argument.
    if (cmd == "setSenseMyPos") {
        d->setSenseMyPos(rawFlag(cmd, args));
        return true;
    }
    if (cmd == "setStaticSenseAxis") {
        d->setStaticSenseAxis(rawFlag(cmd, args));
        return true;
    }
    if (cmd == "addNoise") {
        d->addNoise(rawFlag(cmd, args));
        return true;
    }
    return invoke(boost::shared_ptr<sensor::Sensor>(d), cmd, args, defs);
}

bool RSGImporter::invoke(boost::shared_ptr<sensor::RestrictedVisionSensor> d, const std::string& cmd,
                         const sexp_t* args, const VariableMap& defs) {
    if (cmd == "setViewCones") {
        // Both values are required: with one value, the evaluation of the missing second element
        // fails before the sensor is changed.
        const float first = argument<float>(*this, args, defs);
        const float second = argument<float>(*this, nextOf(args), defs);
        d->setViewCones(first, second);
        return true;
    }
    if (cmd == "setSenseMyTrans") {
        d->setSenseMyTrans(rawFlag(cmd, args));
        return true;
    }
    // Continues with VisionSensor, so a restricted sensor also takes "setSenseMyPos",
    // "setStaticSenseAxis" and "addNoise", and after them the commands of Sensor and Device.
    return invoke(boost::shared_ptr<sensor::VisionSensor>(d), cmd, args, defs);
}

bool RSGImporter::invoke(boost::shared_ptr<sensor::UniversalJointSensor> d, const std::string& cmd,
                         const sexp_t* args, const VariableMap& defs) {
    return invoke(boost::shared_ptr<sensor::Sensor>(d), cmd, args, defs);
}

bool RSGImporter::invoke(boost::shared_ptr<sensor::HingeJointSensor> d, const std::string& cmd,
                         const sexp_t* args, const VariableMap& defs) {
    return invoke(boost::shared_ptr<sensor::Sensor>(d), cmd, args, defs);
}

bool RSGImporter::invoke(boost::shared_ptr<sensor::ForceResistanceSensor> d, const std::string& cmd,
                         const sexp_t* args, const VariableMap& defs) {
    return invoke(boost::shared_ptr<sensor::Sensor>(d), cmd, args, defs);
}

bool RSGImporter::invoke(boost::shared_ptr<sensor::Camera> d, const std::string& cmd, const sexp_t* args,
                         const VariableMap& defs) {
    return invoke(boost::shared_ptr<sensor::Sensor>(d), cmd, args, defs);
}

// ---- joints ----

bool RSGImporter::invoke(boost::shared_ptr<joint::Joint> d, const std::string& cmd, const sexp_t* args,
                         const VariableMap& defs) {
    using joint::Joint;
    // Commands that address one axis of a joint. The setters answer false when the joint has no
    // axis of that index, which is how one table can serve joints with different numbers of axes.
    struct AxisCommand {
        const char* name;
        bool (Joint::*set)(int, float);
    };
    static const AxisCommand axisCommands[] = {
        {"setMaxMotorForce", &Joint::setMaxMotorForce},
        {"setLowStopDeg", &Joint::setLowStopDeg},
        {"setHighStopDeg", &Joint::setHighStopDeg},
        {"setCFM", &Joint::setCFM},
        {"setStopCFM", &Joint::setStopCFM},
        {"setStopERP", &Joint::setStopERP},
        {"setFudgeFactor", &Joint::setFudgeFactor},
        {"setBounce", &Joint::setBounce},
    };
    // Does not return, since fail throws. The callers below can therefore go on to return true
    // without a further branch.
    const auto noAxis = [&](int index) {
        fail("the joint " + d->getName() + " has no axis " + std::to_string(index) + " for " + cmd + ".");
    };

    if (cmd == "attach") {
        const std::string path1 = argument<std::string>(*this, args, defs);
        const std::string path2 = argument<std::string>(*this, nextOf(args), defs);
        // Paths are resolved from the node created last: the joint's own, as long as the attach
        // comes before the joint's nested nodes.
        const auto bodyAt = [this](const std::string& path) {
            // An importer that has created no device yet has no starting point, so the lookup
            // gives an empty node and ends in the error below instead of a null dereference.
            const NodePtr found = mCurrentNode ? mCurrentNode->findByPath(path) : NodePtr();
            // The tree stores devices by their base class, so the cast also checks the kind. A
            // path that leads to a Transform, for example, fails with the same message as one that
            // leads nowhere.
            boost::shared_ptr<Body> body = found ? boost::dynamic_pointer_cast<Body>(found->data()) : nullptr;
            if (!body)
                fail("can not find body: " + path);
            return body;
        };
        // Both bodies are resolved before attach is called, so a wrong second path leaves the
        // joint unattached rather than tied to one body.
        const boost::shared_ptr<Body> body1 = bodyAt(path1);
        const boost::shared_ptr<Body> body2 = bodyAt(path2);
        d->attach(body1, body2);
        return true;
    }
    if (cmd == "setAnchor") {
        d->setAnchor(vectorArgument(*this, args, defs));
        return true;
    }
    for (const AxisCommand& c : axisCommands) {
        if (cmd == c.name) {
            // The index comes first and counts from 0: (setLowStopDeg 0 -45) passes index 0 and
            // value -45. An index the joint lacks ends the import through noAxis.
            const int index = argument<int>(*this, args, defs);
            const float value = argument<float>(*this, nextOf(args), defs);
            if (!((*d).*c.set)(index, value))
                noAxis(index);
            return true;
        }
    }
    if (cmd == "setJointMaxSpeed1") {
        // The command names count axes from 1 while the indexes count from 0, so a failure of
        // "setJointMaxSpeed1" is reported as axis 0 and one of "setJointMaxSpeed2" as axis 1.
        if (!d->setJointMaxSpeed1(argument<float>(*this, args, defs)))
            noAxis(0);
        return true;
    }
    if (cmd == "setJointMaxSpeed2") {
        if (!d->setJointMaxSpeed2(argument<float>(*this, args, defs)))
            noAxis(1);
        return true;
    }
    return invoke(boost::shared_ptr<Device>(d), cmd, args, defs);
}

bool RSGImporter::invoke(boost::shared_ptr<joint::HingeJoint> d, const std::string& cmd, const sexp_t* args,
                         const VariableMap& defs) {
    if (cmd == "setAxis") {
        // Three values give the axis itself, one value the index of a coordinate axis.
        if (nextOf(args)) {
            // Taken as soon as a second value exists, so (setAxis 0 1) is read as an incomplete
            // vector and fails; it is not taken as index 0 with an extra value.
            d->setAxis(vectorArgument(*this, args, defs));
        } else {
            // The int type matters: it selects the setAxis overload that takes an index. (setAxis
            // 2) thus means the third coordinate axis, and an index that the joint refuses ends
            // the import.
            const int index = argument<int>(*this, args, defs);
            if (!d->setAxis(index))
                fail("the axis index " + std::to_string(index) + " of the joint " + d->getName() +
                     " is not 0, 1 or 2.");
        }
        return true;
    }
    return invoke(boost::shared_ptr<joint::Joint>(d), cmd, args, defs);
}

bool RSGImporter::invoke(boost::shared_ptr<joint::FixedJoint> d, const std::string& cmd, const sexp_t* args,
                         const VariableMap& defs) {
    if (cmd == "setFixed") {
        // Needs no values, and elements after the command word are neither evaluated nor reported.
        d->setFixed();
        return true;
    }
    return invoke(boost::shared_ptr<joint::Joint>(d), cmd, args, defs);
}

bool RSGImporter::invoke(boost::shared_ptr<joint::UniversalJoint> d, const std::string& cmd,
                         const sexp_t* args, const VariableMap& defs) {
    // A universal joint has two axes with a command for each, both given as full vectors. The
    // short form with an index belongs to HingeJoint, so (setAxis1 0) fails as an incomplete
    // vector.
    if (cmd == "setAxis1") {
        d->setAxis1(vectorArgument(*this, args, defs));
        return true;
    }
    if (cmd == "setAxis2") {
        d->setAxis2(vectorArgument(*this, args, defs));
        return true;
    }
    return invoke(boost::shared_ptr<joint::Joint>(d), cmd, args, defs);
}

}  // namespace robot::importer
