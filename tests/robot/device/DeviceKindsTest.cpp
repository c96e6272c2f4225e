/*
 * Holds the device classes to a table of their default name, run-time class name and the base
 * class by which they are looked up. One test walks the table and compares each row with a freshly
 * created device; another sends the same devices through a counting renderer to see which of them
 * draw. A third builds a small link out of real devices and searches it by base class, which ties
 * the table's lookup column to the tree. The renderer is installed globally, so the drawing test
 * has to remove it again.
 */
#include <map>
#include <string>
#include <typeinfo>

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include "lib/tree/Node.h"
#include "robot/device/AgentAspect.h"
#include "robot/device/AgentState.h"
#include "robot/device/Body.h"
#include "robot/device/DragController.h"
#include "robot/device/ObjectState.h"
#include "robot/device/Renderer.h"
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

using namespace robot::device;
using DeviceNode = tree::Node<Device, tree::LIST_TREE>;

namespace {

// The base class by which the skeleton and the model tables find a device among a node's children.
enum class Lookup { NONE, TRANSFORM, BODY, COLLIDER, EFFECTOR, SENSOR, JOINT };

// Tries the bases one after another and returns the first that fits. A derived class counts as its
// base, so an AgentAspect gives TRANSFORM. A device that fitted two bases would be reported under
// the earlier one, so the order of the checks is part of the result.
Lookup lookupOf(const Device& d) {
    // The cast is done on pointers because a failed one then gives null; on references it would
    // throw.
    if (dynamic_cast<const Transform*>(&d))
        return Lookup::TRANSFORM;
    if (dynamic_cast<const Body*>(&d))
        return Lookup::BODY;
    if (dynamic_cast<const collider::Collider*>(&d))
        return Lookup::COLLIDER;
    if (dynamic_cast<const effector::Effector*>(&d))
        return Lookup::EFFECTOR;
    if (dynamic_cast<const sensor::Sensor*>(&d))
        return Lookup::SENSOR;
    if (dynamic_cast<const joint::Joint*>(&d))
        return Lookup::JOINT;
    return Lookup::NONE;
}

// Returns the base pointer for every T, so that all instances have the same signature and fit the
// create column of the table. T needs a default constructor.
template <class T>
boost::shared_ptr<Device> make() {
    return boost::make_shared<T>();
}

// One row of expectations for a device class. The class name, not the default name, identifies a
// row, since many kinds share "?Device".
struct Kind {
    // A function and not a finished device, so each use gets a new object and no test sees changes
    // made by another.
    boost::shared_ptr<Device> (*create)();
    const char* name;      // default device name
    // In this encoding each part of the name follows its length: "N5robot6device4BodyE" is
    // robot::device::Body. The strings hold for compilers that follow the Itanium C++ ABI, such as
    // GCC and Clang on Linux; elsewhere typeid gives other text.
    const char* typeName;  // encoded class name, as the import's error messages show it
    // What lookupOf must return. NONE means that a search by any of the six bases passes the
    // device over.
    Lookup lookup;
};

// The default name can't be derived from the class: AgentAspect answers to "Transform", and
// AgentState to "AgentAspect" although it isn't found as a Transform. Both tests that loop over
// the table cover a new row without further changes, but a row for a kind that draws also needs an
// entry in the expected counts at the end.
const Kind kKinds[] = {
    {make<Device>, "?Device", "N5robot6device6DeviceE", Lookup::NONE},
    {make<Space>, "?Device", "N5robot6device5SpaceE", Lookup::NONE},
    {make<Transform>, "Transform", "N5robot6device9TransformE", Lookup::TRANSFORM},
    {make<AgentAspect>, "Transform", "N5robot6device11AgentAspectE", Lookup::TRANSFORM},
    {make<AgentState>, "AgentAspect", "N5robot6device10AgentStateE", Lookup::NONE},
    {make<DragController>, "DragController", "N5robot6device14DragControllerE", Lookup::NONE},
    {make<ObjectState>, "?Device", "N5robot6device11ObjectStateE", Lookup::NONE},
    {make<Body>, "?Device", "N5robot6device4BodyE", Lookup::BODY},
    {make<collider::Collider>, "?Device", "N5robot6device8collider8ColliderE", Lookup::COLLIDER},
    {make<collider::SphereCollider>, "SphereCollider", "N5robot6device8collider14SphereColliderE",
     Lookup::COLLIDER},
    {make<collider::CCylinderCollider>, "CCylinderCollider", "N5robot6device8collider17CCylinderColliderE",
     Lookup::COLLIDER},
    {make<collider::BoxCollider>, "BoxCollider", "N5robot6device8collider11BoxColliderE", Lookup::COLLIDER},
    {make<collider::TransformCollider>, "?Device", "N5robot6device8collider17TransformColliderE",
     Lookup::COLLIDER},
    {make<collider::CollisionHandler>, "?Device", "N5robot6device8collider16CollisionHandlerE", Lookup::NONE},
    {make<collider::ContactJointHandler>, "ContactJointHandler",
     "N5robot6device8collider19ContactJointHandlerE", Lookup::NONE},
    {make<effector::Effector>, "?Device", "N5robot6device8effector8EffectorE", Lookup::EFFECTOR},
    {make<effector::HingeJointEffector>, "?Device", "N5robot6device8effector18HingeJointEffectorE",
     Lookup::EFFECTOR},
    {make<effector::UniversalJointEffector>, "?Device", "N5robot6device8effector22UniversalJointEffectorE",
     Lookup::EFFECTOR},
    {make<effector::BeamEffector>, "BeamEffector", "N5robot6device8effector12BeamEffectorE",
     Lookup::EFFECTOR},
    {make<effector::SayEffector>, "SayEffector", "N5robot6device8effector11SayEffectorE", Lookup::EFFECTOR},
    {make<effector::AgentSyncEffector>, "AgentSyncEffector", "N5robot6device8effector17AgentSyncEffectorE",
     Lookup::EFFECTOR},
    {make<effector::InitEffector>, "InitEffector", "N5robot6device8effector12InitEffectorE",
     Lookup::EFFECTOR},
    {make<effector::SingleMatInitEffector>, "InitEffector", "N5robot6device8effector21SingleMatInitEffectorE",
     Lookup::EFFECTOR},
    {make<effector::StaticMeshInitEffector>, "InitEffector",
     "N5robot6device8effector22StaticMeshInitEffectorE", Lookup::EFFECTOR},
    {make<sensor::Sensor>, "?Device", "N5robot6device6sensor6SensorE", Lookup::SENSOR},
    {make<sensor::VisionSensor>, "VisionPerceptor", "N5robot6device6sensor12VisionSensorE", Lookup::SENSOR},
    {make<sensor::RestrictedVisionSensor>, "RestrictedVisionSensor",
     "N5robot6device6sensor22RestrictedVisionSensorE", Lookup::SENSOR},
    {make<sensor::GameStateSensor>, "GameStatePerceptor", "N5robot6device6sensor15GameStateSensorE",
     Lookup::SENSOR},
    {make<sensor::TimeSensor>, "TimePerceptor", "N5robot6device6sensor10TimeSensorE", Lookup::SENSOR},
    {make<sensor::HearSensor>, "HearPerceptor", "N5robot6device6sensor10HearSensorE", Lookup::SENSOR},
    {make<sensor::Camera>, "Camera", "N5robot6device6sensor6CameraE", Lookup::SENSOR},
    {make<sensor::AccelerometerSensor>, "?Device", "N5robot6device6sensor19AccelerometerSensorE",
     Lookup::SENSOR},
    {make<sensor::GyroRateSensor>, "?Device", "N5robot6device6sensor14GyroRateSensorE", Lookup::SENSOR},
    {make<sensor::HingeJointSensor>, "?Device", "N5robot6device6sensor16HingeJointSensorE", Lookup::SENSOR},
    {make<sensor::UniversalJointSensor>, "?Device", "N5robot6device6sensor20UniversalJointSensorE",
     Lookup::SENSOR},
    {make<sensor::ForceResistanceSensor>, "?Device", "N5robot6device6sensor21ForceResistanceSensorE",
     Lookup::SENSOR},
    {make<joint::HingeJoint>, "HingeJoint", "N5robot6device5joint10HingeJointE", Lookup::JOINT},
    {make<joint::UniversalJoint>, "UniversalJoint", "N5robot6device5joint14UniversalJointE", Lookup::JOINT},
    {make<joint::FixedJoint>, "FixedJoint", "N5robot6device5joint10FixedJointE", Lookup::JOINT},
};

}  // namespace

TEST(DeviceKindsTest, EachKindHasItsDefaultNameClassNameAndLookupBase) {
    for (const Kind& kind : kKinds) {
        const boost::shared_ptr<Device> device = kind.create();
        // Adds the class name to every failure in this pass of the loop; without it a wrong
        // "?Device" couldn't be traced to its row.
        SCOPED_TRACE(kind.typeName);
        EXPECT_EQ(device->getName(), kind.name);
        // typeid on the dereferenced pointer gives the class of the object itself, not Device,
        // because Device is polymorphic. The names are C strings, so STREQ compares their text
        // where EXPECT_EQ would compare addresses.
        EXPECT_STREQ(typeid(*device).name(), kind.typeName);
        EXPECT_EQ(lookupOf(*device), kind.lookup);
    }
}

// The second call shows that a later name replaces an earlier one as well as the default.
TEST(DeviceKindsTest, SetNameReplacesTheDefault) {
    effector::HingeJointEffector effector;
    effector.setName("he1");
    effector.setName("he2");
    EXPECT_EQ(effector.getName(), "he2");
}

// The link is a Transform with a body, a joint and a collider directly below it, while the sensor
// and the effector hang below the joint.
TEST(DeviceKindsTest, TreeFindsTheDevicesOfALinkByTheirBaseClass) {
    const DeviceNode::Ptr link = DeviceNode::create(boost::make_shared<Transform>());
    const DeviceNode::Ptr body = DeviceNode::create(boost::make_shared<Body>());
    // The variable has the same name as the namespace, yet joint::UniversalJoint still compiles: a
    // name in front of :: is looked up only among namespaces and types. The same goes for collider
    // below.
    const DeviceNode::Ptr joint = DeviceNode::create(boost::make_shared<joint::UniversalJoint>());
    const DeviceNode::Ptr collider = DeviceNode::create(boost::make_shared<collider::BoxCollider>());
    link->addChild(body);
    link->addChild(joint);
    link->addChild(collider);
    joint->addChild(DeviceNode::create(boost::make_shared<sensor::UniversalJointSensor>()));
    joint->addChild(DeviceNode::create(boost::make_shared<effector::UniversalJointEffector>()));

    EXPECT_EQ(link->getTheOneChild<Body>(false), body);
    // Searching for the base class Joint finds the UniversalJoint, so the caller needn't know
    // which kind of joint the link has.
    EXPECT_EQ(link->getTheOneChild<joint::Joint>(false), joint);
    EXPECT_EQ(link->getTheOneChild<collider::Collider>(false), collider);
    // The link does have a sensor, but under the joint. With false the search covers direct
    // children only, so it has to start from the joint, as the next check does.
    EXPECT_FALSE(link->getTheOneChild<sensor::Sensor>(false));
    ASSERT_TRUE(joint->getTheOneChild<sensor::Sensor>(false));
    // The sensor is found by its class alone; its default name says nothing about what it is.
    EXPECT_EQ(joint->getTheOneChild<sensor::Sensor>(false)->getName(), "?Device");
    EXPECT_TRUE(joint->getTheOneChild<effector::Effector>(false));

    // With a second Body the search still returns the first one added, but now also warns. The
    // message starts with the link's own default name, "Transform", followed by the number of
    // matches and the encoded class name.
    link->addChild(DeviceNode::create(boost::make_shared<Body>()));
    testing::internal::CaptureStderr();
    EXPECT_EQ(link->getTheOneChild<Body>(false), body);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "getTheOneChild Transform has 2 N5robot6device4BodyE\n");
}

namespace {

// Counts the devices that reach the renderer, by their default name.
class CountingRenderer : public Renderer {
public:
    // The render type is ignored here and in the other overrides, so draws of every type add to
    // the same count.
    void renderSphereCollider(const collider::SphereCollider& c, Device::RenderType) const override {
        count(c);
    }
    void renderBoxCollider(const collider::BoxCollider& c, Device::RenderType) const override { count(c); }
    void renderHingeJoint(const joint::HingeJoint& j, Device::RenderType) const override { count(j); }
    void renderUniversalJoint(const joint::UniversalJoint& j, Device::RenderType) const override { count(j); }

    // Mutable because the render functions are const and still have to record the call.
    mutable std::map<std::string, int> mDrawn;

private:
    // Takes the base class so that all four overrides can share it. A name seen for the first time
    // starts at zero, so its first draw gives 1.
    void count(const Device& d) const { ++mDrawn[d.getName()]; }
};

}  // namespace

TEST(DeviceKindsTest, OnlyTheFourShapedKindsDraw) {
    CountingRenderer renderer;
    // render() receives only the type, so the devices reach this renderer through the installed
    // pointer. It has to be set before the loop.
    Renderer::install(&renderer);
    // Goes through the types as plain integers, since an enum can't be incremented, and casts each
    // one back. Every call draws a newly created device, so nothing carries over from one type to
    // the next.
    for (const Kind& kind : kKinds)
        for (int type = Device::RENDER_NORMAL; type <= 3; ++type)
            kind.create()->render(static_cast<Device::RenderType>(type));
    // The renderer is a local object. Without this line the global pointer would outlive it and
    // dangle for whatever renders next.
    Renderer::install(nullptr);
    // Each 4 is one draw for each of the four types. The whole map is compared, so a missing kind,
    // an extra name or a device that draws twice in one call fails the test.
    EXPECT_EQ(renderer.mDrawn,
              (std::map<std::string, int>{
                  {"SphereCollider", 4}, {"BoxCollider", 4}, {"HingeJoint", 4}, {"UniversalJoint", 4}}));
}
