// Node kinds and device commands: which device each (nd Kind ...) makes, what each command
// does to it, and the messages of malformed nodes and commands.

#include <functional>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "support/SceneDir.h"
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

using namespace robot::device;
using importertest::Imported;
using importertest::importText;
using importertest::scene;
using importertest::SceneDir;
using NodePtr = robot::importer::RSGImporter::NodePtr;
using Vector3f = math::TVector<float, 3>;

namespace {

// Imports short scene texts and checks the device tree or the error message they give. Most tests
// are tables: each row's forms are wrapped into a scene, written to a SceneDir of their own and
// imported, and the returned Imported carries the root node, a failed flag and the error text. The
// checks then fetch a device through first() or deviceAt(), which also cast it to the wanted
// class. Since every call has its own directory and import, no definition or node passes from one
// row to the next.
Imported importForms(const std::string& forms) {
    SceneDir dir;
    return importText(dir, scene(forms));
}

/** The device at path below the root as a T; empty when there is none or it is no T. */
template <class T>
boost::shared_ptr<T> deviceAt(const NodePtr& root, const std::string& path) {
    // The path starts at the root and leaves the root itself out, as in "t/HingeJoint". A node
    // that was given no name is found under its device's default name, as in
    // "Transform/HingeJoint".
    const NodePtr node = root->findByPath(path);
    return node ? boost::dynamic_pointer_cast<T>(node->data()) : nullptr;
}

/** The device of the root's first child as a T. */
template <class T>
boost::shared_ptr<T> first(const Imported& imported) {
    // front() on an empty list is undefined, so a scene that made no node has to be caught here.
    if (imported.root->children().empty())
        return nullptr;
    // The cast accepts base classes too, so a check may ask for Device, Transform or Collider when
    // it needs only their getters. It yields an empty pointer for an unrelated class, and the
    // checks that dereference the result at once rely on the row naming a fitting one.
    return boost::dynamic_pointer_cast<T>(imported.root->children().front()->data());
}

}  // namespace

// Each kind is imported alone, without any command, so both the class and the name are what the
// bare node gets.
TEST(RSGImporterDevicesTest, CreatesTheDeviceClassOfEachKind) {
    struct Case {
        const char* kind;
        const std::type_info* type;  // null: the kind is skipped
        // The device's name when no setName was given. It need not match the kind: an AgentAspect
        // is called "Transform", an AgentState "AgentAspect", and a number of classes have just
        // "?Device".
        const char* name;
    };
    const Case cases[] = {
        {"Space", &typeid(Space), "?Device"},
        {"SingleMatNode", nullptr, ""},
        {"CCylinder", nullptr, ""},
        {"Box", nullptr, ""},
        {"Sphere", nullptr, ""},
        {"TouchPerceptorHandler", nullptr, ""},
        {"Transform", &typeid(Transform), "Transform"},
        {"AgentAspect", &typeid(AgentAspect), "Transform"},
        {"AgentState", &typeid(AgentState), "AgentAspect"},
        {"InitEffector", &typeid(effector::InitEffector), "InitEffector"},
        {"SingleMatInitEffector", &typeid(effector::SingleMatInitEffector), "InitEffector"},
        {"StaticMeshInitEffector", &typeid(effector::StaticMeshInitEffector), "InitEffector"},
        {"BeamEffector", &typeid(effector::BeamEffector), "BeamEffector"},
        {"SayEffector", &typeid(effector::SayEffector), "SayEffector"},
        {"AgentSyncEffector", &typeid(effector::AgentSyncEffector), "AgentSyncEffector"},
        {"UniversalJointEffector", &typeid(effector::UniversalJointEffector), "?Device"},
        {"HingeEffector", &typeid(effector::HingeJointEffector), "?Device"},
        {"Body", &typeid(Body), "?Device"},
        {"DragController", &typeid(DragController), "DragController"},
        {"BoxCollider", &typeid(collider::BoxCollider), "BoxCollider"},
        {"SphereCollider", &typeid(collider::SphereCollider), "SphereCollider"},
        {"CCylinderCollider", &typeid(collider::CCylinderCollider), "CCylinderCollider"},
        {"TransformCollider", &typeid(collider::TransformCollider), "?Device"},
        {"ContactJointHandler", &typeid(collider::ContactJointHandler), "ContactJointHandler"},
        {"HingeJoint", &typeid(joint::HingeJoint), "HingeJoint"},
        {"FixedJoint", &typeid(joint::FixedJoint), "FixedJoint"},
        {"UniversalJoint", &typeid(joint::UniversalJoint), "UniversalJoint"},
        {"TimePerceptor", &typeid(sensor::TimeSensor), "TimePerceptor"},
        {"GameStatePerceptor", &typeid(sensor::GameStateSensor), "GameStatePerceptor"},
        {"HearPerceptor", &typeid(sensor::HearSensor), "HearPerceptor"},
        {"GyroRatePerceptor", &typeid(sensor::GyroRateSensor), "?Device"},
        {"Accelerometer", &typeid(sensor::AccelerometerSensor), "?Device"},
        {"VisionPerceptor", &typeid(sensor::VisionSensor), "VisionPerceptor"},
        {"RestrictedVisionPerceptor", &typeid(sensor::RestrictedVisionSensor), "RestrictedVisionSensor"},
        {"UniversalJointPerceptor", &typeid(sensor::UniversalJointSensor), "?Device"},
        {"HingePerceptor", &typeid(sensor::HingeJointSensor), "?Device"},
        {"ForceResistancePerceptor", &typeid(sensor::ForceResistanceSensor), "?Device"},
        {"Camera", &typeid(sensor::Camera), "Camera"},
        {"ObjectState", &typeid(ObjectState), "?Device"},
    };
    for (const Case& c : cases) {
        // The forms of a skipped kind are never read, so the unknown command goes unnoticed.
        const Imported imported = importForms(std::string("(nd ") + c.kind + (c.type ? ")" : " (setFoo))"));
        // An ASSERT, because the root is read next. It ends the whole test, so the kinds after a
        // failing one are not tried.
        ASSERT_FALSE(imported.failed) << c.kind << ": " << imported.error;
        if (!c.type) {
            // A skipped kind must leave no node behind, not even an empty one.
            EXPECT_TRUE(imported.root->children().empty()) << c.kind;
            continue;
        }
        // Makes sure that there is exactly one child before front() is used.
        ASSERT_EQ(imported.root->children().size(), 1u) << c.kind;
        const Device& device = *imported.root->children().front()->data();
        // typeid of the dereferenced object gives its exact class. A derived class in place of the
        // expected one fails here, where a dynamic cast would let it pass.
        EXPECT_TRUE(typeid(device) == *c.type) << c.kind << " made " << typeid(device).name();
        EXPECT_EQ(device.getName(), c.name) << c.kind;
    }

    // A skipped node's nested nodes do not exist either.
    EXPECT_TRUE(importForms("(nd SingleMatNode (nd Transform))").root->children().empty());
}

// The messages are compared in full, so their spelling, such as "unknow" and "formate", is part of
// what is tested. The class names in them have the form that typeid gives with GCC and Clang,
// where each part follows its length: N5robot6device9TransformE is robot::device::Transform.
// Renaming a class or moving it to another namespace therefore changes the expected text.
TEST(RSGImporterDevicesTest, ReportsEachMalformedNodeOrCommandWithItsMessage) {
    struct Case {
        const char* forms;
        // Empty when the import has to succeed.
        const char* error;
    };
    // How the less obvious rows come about: attach looks for its first body first, so with both
    // missing it is ../x that is reported, and a Transform found at the path does not count as a
    // body. A joint's setAxis takes an index from 0 to 2 or a whole vector, so two values are a
    // malformed vector. The limit commands take an axis index and a value, while setJointMaxSpeed1
    // and setJointMaxSpeed2 carry the axis in their name and mean index 0 and 1. The joint is
    // reported under its current name, hence "u" after setName.
    const Case cases[] = {
        {"(nd)", "unknow node name formate."},
        {"(nd (Transform))", "unknow node name formate."},
        {"(nd Foo)", "can not create Foo"},
        {"(nd transform)", "can not create transform"},
        {"(nd Transform foo)", "unknow formate for class Device."},
        {"(nd Transform ())", "unknow function formate for class Device."},
        {"(nd Transform ((setName) x))", "unknow function formate for class Device."},
        // an unknown command names the node's own class, however far up the chain it was looked for
        {"(nd Transform (setFoo 1))", "unknow N5robot6device9TransformE function: setFoo"},
        {"(nd AgentState (setLocalPos 0 0 1))", "unknow N5robot6device10AgentStateE function: setLocalPos"},
        {"(nd VisionPerceptor (setSenseMyTrans true))",
         "unknow N5robot6device6sensor12VisionSensorE function: setSenseMyTrans"},
        {"(nd HingeJoint (setAxis1 1 0 0))", "unknow N5robot6device5joint10HingeJointE function: setAxis1"},
        {"(nd HingeEffector (setAxis 1))",
         "unknow N5robot6device8effector18HingeJointEffectorE function: setAxis"},
        {"(nd StaticMeshInitEffector (load x))",
         "unknow N5robot6device8effector22StaticMeshInitEffectorE function: load"},
        {"(nd TransformCollider (setRadius 1))",
         "unknow N5robot6device8collider17TransformColliderE function: setRadius"},
        // raw flags
        {"(nd Space (disableInnerCollision))", "unknow disableInnerCollision value."},
        {"(nd Space (disableInnerCollision (join t)))", "unknow disableInnerCollision value."},
        {"(nd VisionPerceptor (setSenseMyPos))", "unknow setSenseMyPos value."},
        {"(nd VisionPerceptor (setStaticSenseAxis))", "unknow setStaticSenseAxis value."},
        {"(nd VisionPerceptor (addNoise))", "unknow addNoise value."},
        {"(nd RestrictedVisionPerceptor (setSenseMyTrans))", "unknow setSenseMyTrans value."},
        {"(nd ContactJointHandler (setContactBounceMode))", "unknow setContactBounceMode value."},
        {"(nd ContactJointHandler (setContactSlipMode))", "unknow setContactSlipMode value."},
        {"(nd ContactJointHandler (setContactSoftERPMode))", "unknow setContactSoftERPMode value."},
        {"(nd ContactJointHandler (setContactSoftCFMMode))", "unknow setContactSoftCFMMode value."},
        // attach
        {"(nd Transform (nd Transform (setName a)) (nd Body (setName b)) (nd HingeJoint (attach ../a ../b)))",
         "can not find body: ../a"},
        {"(nd Transform (nd Body (setName b)) (nd HingeJoint (attach ../a ../b)))",
         "can not find body: ../a"},
        {"(nd Transform (nd HingeJoint (attach ../x ../y)))", "can not find body: ../x"},
        {"(nd Transform (nd Body (setName a)) (nd HingeJoint (attach ../a ../y)))",
         "can not find body: ../y"},
        {"(nd HingeJoint (attach))", "the input is not a value or list!"},
        // axes
        {"(nd HingeJoint (setAxis 0 1))", "unknow Vector3f formate."},
        {"(nd HingeJoint (setAxis))", "the input is not a value or list!"},
        {"(nd HingeJoint (setAxis 3))", "the axis index 3 of the joint HingeJoint is not 0, 1 or 2."},
        {"(nd HingeJoint (setLowStopDeg 0))", "the input is not a value or list!"},
        {"(nd HingeJoint (setLowStopDeg 1 5))", "the joint HingeJoint has no axis 1 for setLowStopDeg."},
        {"(nd UniversalJoint (setBounce -1 1))", "the joint UniversalJoint has no axis -1 for setBounce."},
        {"(nd UniversalJoint (setName u) (setCFM 2 1))", "the joint u has no axis 2 for setCFM."},
        {"(nd HingeJoint (setJointMaxSpeed2 1))",
         "the joint HingeJoint has no axis 1 for setJointMaxSpeed2."},
        {"(nd FixedJoint (setJointMaxSpeed1 1))",
         "the joint FixedJoint has no axis 0 for setJointMaxSpeed1."},
        {"(nd FixedJoint (setMaxMotorForce 0 1))",
         "the joint FixedJoint has no axis 0 for setMaxMotorForce."},
        // addBox: a group that ends after a whole vector is an unknown command, one that ends
        // inside a vector a malformed vector
        {"(nd Body (addBox 1))", "unknow Vector3f formate."},
        {"(nd Body (addBox 1 2))", "unknow Vector3f formate."},
        {"(nd Body (addBox 1 2 3))", "unknow Vector3f formate."},
        {"(nd Body (addBox 1 2 3 4))", "unknow N5robot6device4BodyE function: addBox"},
        {"(nd Body (addBox 1 2 3 4 5))", "unknow Vector3f formate."},
        {"(nd Body (addBox 1 2 3 4 5 6))", "unknow Vector3f formate."},
        {"(nd Body (addBox 1 2 3 4 5 6 7))", "unknow N5robot6device4BodyE function: addBox"},
        {"(nd Body (addBox 1 2 3 4 5 6 7 8))", "unknow Vector3f formate."},
        {"(nd Body (addBox 1 2 3 4 5 6 7 8 9))", "unknow Vector3f formate."},
        {"(nd Body (addBox 1 2 3 4 5 6 7 8 9 10 11))", ""},
    };
    // The addBox rows count up to the ten values that it needs, a mass and three vectors. Four
    // values end after the mass and one whole vector and give the unknown command, while five end
    // inside the second vector and give the malformed one. With eleven the surplus value is
    // ignored and the error stays empty.
    for (const Case& c : cases) {
        const Imported imported = importForms(c.forms);
        // An EXPECT, so one wrong message does not keep the remaining rows from being checked.
        EXPECT_EQ(imported.error, c.error) << c.forms;
    }
}

// Each row pairs a scene with a function that looks at the resulting device. Getter values are
// compared with what the text says, so a command that mixed up its arguments or wrote to the wrong
// field would show.
TEST(RSGImporterDevicesTest, AppliesEachCommandToTheNodesDevice) {
    struct Case {
        const char* forms;
        std::function<void(const Imported&)> check;
    };
    // Some rows are about how values are read. Surplus values are ignored, as the b in (setName a
    // b), and switch is accepted in any of its three shapes without changing the name. The addBox
    // row adds only the first value of each box to the mass: 0.5 + 0.25 + 0.125 = 0.875. An
    // interval of 3.9 is cut to 3, not rounded to 4.
    const Case cases[] = {
        {"(nd Transform (setName a b) (switch) (switch on) (switch (x)))",
         [](const Imported& i) { EXPECT_EQ(first<Device>(i)->getName(), "a"); }},
        {"(nd AgentAspect (setLocalPos 1 2 3))",
         [](const Imported& i) { EXPECT_EQ(first<Transform>(i)->getLocalMat().pos(), Vector3f(1, 2, 3)); }},
        {"(nd Transform (setLocalRotation 0 0 90))",
         [](const Imported& i) {
             // The scene gives its angles in degrees, as rotationZ takes them.
             const math::TransMatrix<float> expected = math::TransMatrix<float>::rotationZ(90);
             // Compared element by element with a tolerance, because the cosine of 90 degrees does
             // not come out as an exact zero in floating point.
             for (int k = 0; k < 12; ++k)
                 EXPECT_NEAR(first<Transform>(i)->getLocalMat()[k], expected[k], 1e-6f) << k;
         }},
        {"(nd DragController (setAngularDrag 0.25) (setLinearDrag 0.5))",
         [](const Imported& i) {
             EXPECT_FLOAT_EQ(first<DragController>(i)->getAngularDrag(), 0.25f);
             EXPECT_FLOAT_EQ(first<DragController>(i)->getLinearDrag(), 0.5f);
         }},
        {"(nd ObjectState (setID (join l foot)))",
         [](const Imported& i) { EXPECT_EQ(first<ObjectState>(i)->getID(), "lfoot"); }},
        {"(nd Body (setBox 2 0.1 0.2 0.3))",
         [](const Imported& i) {
             // The mass comes first and the three lengths follow. setBoxTotal below takes its
             // values in the same order.
             EXPECT_FLOAT_EQ(first<Body>(i)->mass(), 2);
             EXPECT_EQ(first<Body>(i)->getSize(), Vector3f(0.1f, 0.2f, 0.3f));
         }},
        {"(nd Body (setBoxTotal 3 1 2 3))",
         [](const Imported& i) {
             EXPECT_FLOAT_EQ(first<Body>(i)->mass(), 3);
             EXPECT_EQ(first<Body>(i)->getSize(), Vector3f(1, 2, 3));
         }},
        {"(nd Body (setSphere 2 0.1 99))",
         [](const Imported& i) {
             EXPECT_FLOAT_EQ(first<Body>(i)->mass(), 2);
             // The size of a sphere is its radius, not its diameter, in all three directions. The
             // 99 after it is surplus and has no effect.
             EXPECT_EQ(first<Body>(i)->getSize(), Vector3f(0.1f, 0.1f, 0.1f));
         }},
        {"(nd Body (setSphereTotal 1 0.5))",
         [](const Imported& i) { EXPECT_EQ(first<Body>(i)->getSize(), Vector3f(0.5f, 0.5f, 0.5f)); }},
        {"(nd Body (setCappedCylinderTotal 0.5 0.05 0.1))",
         [](const Imported& i) {
             EXPECT_FLOAT_EQ(first<Body>(i)->mass(), 0.5f);
             // A capped cylinder keeps its radius in x and y and its length in z, so 0.05 and 0.1
             // become (0.05, 0.05, 0.1).
             EXPECT_EQ(first<Body>(i)->getSize(), Vector3f(0.05f, 0.05f, 0.1f));
         }},
        {"(nd Body (setBox 0.5 1 1 1) (addBox 0.25 1 2 3 4 5 6 7 8 9) (addBox 0.125 1 2 3 4 5 6 7 8 9))",
         [](const Imported& i) { EXPECT_FLOAT_EQ(first<Body>(i)->mass(), 0.875f); }},
        {"(nd SphereCollider (setRadius 0.1))",
         [](const Imported& i) { EXPECT_FLOAT_EQ(first<collider::SphereCollider>(i)->getRadius(), 0.1f); }},
        {"(nd CCylinderCollider (setParams 0.05 0.2))",
         [](const Imported& i) {
             // Here too the radius comes before the length.
             EXPECT_FLOAT_EQ(first<collider::CCylinderCollider>(i)->getRadius(), 0.05f);
             EXPECT_FLOAT_EQ(first<collider::CCylinderCollider>(i)->getLength(), 0.2f);
         }},
        {"(nd BoxCollider (setBoxLengths 1 2 3))",
         [](const Imported& i) {
             EXPECT_EQ(first<collider::BoxCollider>(i)->getBoxLengths(), Vector3f(1, 2, 3));
         }},
        // a position set before a rotation is lost; after it, both stay
        {"(nd BoxCollider (setLocalPosition 1 2 3) (setRotation 0 0 90))",
         [](const Imported& i) {
             EXPECT_EQ(first<collider::Collider>(i)->getLocalMat().pos(), Vector3f(0, 0, 0));
         }},
        {"(nd SphereCollider (setRotation 0 0 90) (setLocalPosition 1 2 3))",
         [](const Imported& i) {
             const math::TransMatrix<float>& m = first<collider::Collider>(i)->getLocalMat();
             EXPECT_EQ(m.pos(), Vector3f(1, 2, 3));
             EXPECT_NEAR(m[1], 1, 1e-6f);  // the x axis turned onto y
         }},
        {"(nd ContactJointHandler (setContactBounceMode true) (setContactSlipMode t) (setContactSoftERPMode "
         "T)"
         " (setContactSoftCFMMode false) (setContactBounceValue 1) (setMinBounceVel 2) (setContactSlip 3)"
         " (setContactSoftERP 4) (setContactSoftCFM 5))",
         [](const Imported& i) {
             // The five numbers from 1 to 5 all differ, so a value that landed in a neighbouring
             // field would be noticed. The flags are written as true, t and T, each of which must
             // switch its mode on.
             const auto h = first<collider::ContactJointHandler>(i);
             EXPECT_TRUE(h->getContactBounceMode());
             EXPECT_TRUE(h->getContactSlipMode());
             EXPECT_TRUE(h->getContactSoftERPMode());
             EXPECT_FALSE(h->getContactSoftCFMMode());
             EXPECT_FLOAT_EQ(h->getContactBounceValue(), 1);
             EXPECT_FLOAT_EQ(h->getMinBounceVel(), 2);
             EXPECT_FLOAT_EQ(h->getContactSlip(), 3);
             EXPECT_FLOAT_EQ(h->getContactSoftERP(), 4);
             EXPECT_FLOAT_EQ(h->getContactSoftCFM(), 5);
         }},
        {"(nd Camera (setInterval 3.9))",
         [](const Imported& i) { EXPECT_EQ(first<sensor::Sensor>(i)->getInterval(), 3); }},
        {"(nd VisionPerceptor (setSenseMyPos true) (setStaticSenseAxis t) (addNoise True))",
         [](const Imported& i) {
             const auto v = first<sensor::VisionSensor>(i);
             EXPECT_TRUE(v->getSenseMyPos());
             EXPECT_TRUE(v->getStaticSenseAxis());
             EXPECT_TRUE(v->getAddNoise());
             // The scene has no setSenseMyTrans, so this shows that the flag is off by default and
             // that the other three commands leave it alone.
             EXPECT_FALSE(v->getSenseMyTrans());
         }},
        {"(nd RestrictedVisionPerceptor (setViewCones 120 100) (setSenseMyTrans true) (addNoise false)"
         " (setInterval 3))",
         [](const Imported& i) {
             const auto v = first<sensor::RestrictedVisionSensor>(i);
             // The extra parentheses keep the comma in the template arguments from splitting the
             // macro's arguments.
             EXPECT_EQ(v->getViewCones(), (math::TVector<float, 2>(120, 100)));
             EXPECT_TRUE(v->getSenseMyTrans());
             // Written as false in the scene, unlike the row above, where the same command turns
             // noise on.
             EXPECT_FALSE(v->getAddNoise());
             EXPECT_EQ(v->getInterval(), 3);
         }},
        {"(nd HingeJoint (setAnchor 1 2 3) (setAxis 1) (setMaxMotorForce 0 1) (setLowStopDeg 0 -45)"
         " (setHighStopDeg 0 (eval 90 / 2)) (setCFM 0 2) (setStopCFM 0 3) (setStopERP 0 4)"
         " (setFudgeFactor 0 5) (setBounce 0 6) (setJointMaxSpeed1 7))",
         [](const Imported& i) {
             const auto j = first<joint::HingeJoint>(i);
             EXPECT_EQ(j->getAnchor(), Vector3f(1, 2, 3));
             // The reference points into the joint, which j keeps alive for the checks below.
             const joint::Joint::DegreeOfFreedom& dof = j->DOF(0);
             // (setAxis 1) has a single value, so it is an index and picks the y axis.
             EXPECT_EQ(dof.mAxis, Vector3f(0, 1, 0));
             EXPECT_FLOAT_EQ(dof.mMaxMotorForce, 1);
             EXPECT_FLOAT_EQ(dof.mLowStopDeg, -45);
             // The argument is an expression: (eval 90 / 2) must be worked out to 45 before it is
             // stored.
             EXPECT_FLOAT_EQ(dof.mHighStopDeg, 45);
             EXPECT_FLOAT_EQ(dof.mCFM, 2);
             EXPECT_FLOAT_EQ(dof.mStopCFM, 3);
             EXPECT_FLOAT_EQ(dof.mStopERP, 4);
             EXPECT_FLOAT_EQ(dof.mFudgeFactor, 5);
             EXPECT_FLOAT_EQ(dof.mBounce, 6);
             // setJointMaxSpeed1 takes no index. The 1 in its name stands for the first axis,
             // DOF(0).
             EXPECT_FLOAT_EQ(dof.mJointMaxSpeed, 7);
         }},
        {"(nd HingeJoint (setAxis 0 0 1))",
         [](const Imported& i) { EXPECT_EQ(first<joint::HingeJoint>(i)->DOF(0).mAxis, Vector3f(0, 0, 1)); }},
        {"(nd UniversalJoint (setAxis1 1 0 0) (setAxis2 0 1 0) (setLowStopDeg 1 -10) (setJointMaxSpeed2 3))",
         [](const Imported& i) {
             // Two ways of counting meet here: the numbers in the names setAxis1, setAxis2 and
             // setJointMaxSpeed2 start at 1, but the index given to setLowStopDeg starts at 0.
             // Both setLowStopDeg 1 and setJointMaxSpeed2 thus concern the second axis, DOF(1).
             const auto j = first<joint::UniversalJoint>(i);
             EXPECT_EQ(j->DOF(0).mAxis, Vector3f(1, 0, 0));
             EXPECT_EQ(j->DOF(1).mAxis, Vector3f(0, 1, 0));
             EXPECT_FLOAT_EQ(j->getLowStopDeg(1), -10);
             EXPECT_FLOAT_EQ(j->getJointMaxSpeed2(), 3);
         }},
        {"(nd FixedJoint (setFixed 1 2 3))",
         [](const Imported& i) { EXPECT_TRUE(first<joint::FixedJoint>(i)); }},
    };
    for (const Case& c : cases) {
        const Imported imported = importForms(c.forms);
        // Must come before the check, which dereferences the device without testing it.
        ASSERT_FALSE(imported.failed) << c.forms << ": " << imported.error;
        // The checks are lambdas and a failure inside one would report only its own line. The
        // trace adds the scene text, and it has to be set before the check runs.
        SCOPED_TRACE(c.forms);
        c.check(imported);
    }
}

// A raw flag is compared as text. Whatever is not one of the accepted words for true counts as
// false without an error, even 1. The variable $on is defined as true, and still "$on" gives false
// because its value is not fetched.
TEST(RSGImporterDevicesTest, ReadsRawFlagsAsWrittenAndNeverLooksThemUp) {
    struct Case {
        const char* value;
        bool flag;
    };
    const Case cases[] = {
        {"true", true}, {"True", true}, {"t", true}, {"1", false}, {"false", false}, {"$on", false},
    };
    for (const Case& c : cases) {
        const Imported imported =
            importForms(std::string("(def $on true) (nd Space (disableInnerCollision ") + c.value + "))");
        // No row may fail: an unfamiliar word is not an error here, in contrast to a missing
        // value, which is.
        ASSERT_FALSE(imported.failed) << c.value << ": " << imported.error;
        EXPECT_EQ(first<Space>(imported)->isInnerCollisionDisabled(), c.flag) << c.value;
    }
}

// Unlike the raw flags, this flag is evaluated, so a variable is replaced by its value. A true
// flag puts the name into the set and a false one takes it out. The literal words true and t work,
// but a variable has to hold a number: $on defined as 1 adds the name, while $on defined as true
// ends in a conversion error.
TEST(RSGImporterDevicesTest, AddsAndRemovesNotCollidingNamesByAnEvaluatedFlag) {
    struct Case {
        const char* forms;
        // A set, so adding foot twice leaves one entry, and removing a name that was never added
        // leaves the set empty. In the rows that expect an error it is left empty and not
        // compared.
        std::set<std::string> names;
        const char* error;
    };
    const Case cases[] = {
        {"(addNotCollideWithColliderName foot true)", {"foot"}, ""},
        {"(def $on 1) (addNotCollideWithColliderName foot $on)", {"foot"}, ""},
        {"(addNotCollideWithColliderName foot true) (addNotCollideWithColliderName foot true)", {"foot"}, ""},
        {"(addNotCollideWithColliderName foot true) (addNotCollideWithColliderName foot false)", {}, ""},
        {"(def $off 0) (addNotCollideWithColliderName a t) (addNotCollideWithColliderName b t)"
         " (addNotCollideWithColliderName a $off)",
         {"b"},
         ""},
        {"(addNotCollideWithColliderName foot false)", {}, ""},
        {"(def $on true) (addNotCollideWithColliderName foot $on)", {}, "can not convert 'true' to bool."},
        {"(addNotCollideWithColliderName foot)", {}, "the input is not a value or list!"},
    };
    for (const Case& c : cases) {
        const Imported imported = importForms(std::string("(nd BoxCollider ") + c.forms + ")");
        EXPECT_EQ(imported.error, c.error) << c.forms;
        // The names are compared only where the import should succeed, as a failed one need not
        // have a collider to ask.
        if (*c.error == '\0') {
            EXPECT_EQ(first<collider::Collider>(imported)->getNotCollideWithColliderNames(), c.names)
                << c.forms;
        }
    }
}

TEST(RSGImporterDevicesTest, AttachesBodiesByTreePathFromTheNodeCreatedLast) {
    // Relative to the joint's own node, in the order given.
    Imported imported = importForms(
        "(nd Transform (setName t) (nd Body (setName a)) (nd Body (setName b)) (nd HingeJoint (attach ../b "
        "../a)))");
    ASSERT_FALSE(imported.failed) << imported.error;
    auto joint = deviceAt<joint::HingeJoint>(imported.root, "t/HingeJoint");
    ASSERT_TRUE(joint);
    // Compares the pointers, so the joint must hold the very body in the tree and not a copy of
    // it. The scene lists ../b first although a was created first, which shows that body 1 follows
    // the order in attach.
    EXPECT_EQ(joint->getBody1(), deviceAt<Body>(imported.root, "t/b"));
    EXPECT_EQ(joint->getBody2(), deviceAt<Body>(imported.root, "t/a"));

    // From the root, and across Transforms.
    imported = importForms(
        "(nd Transform (setName up) (nd Body (setName torso)))"
        "(nd Transform (setName arm) (nd Body (setName box))"
        "  (nd UniversalJoint (attach ../box /up/torso)))");
    ASSERT_FALSE(imported.failed) << imported.error;
    // The path /up/torso begins with a slash and so is taken from the root, whereas ../box is
    // taken from the joint's node.
    auto universal = deviceAt<joint::UniversalJoint>(imported.root, "arm/UniversalJoint");
    ASSERT_TRUE(universal);
    EXPECT_EQ(universal->getBody1(), deviceAt<Body>(imported.root, "arm/box"));
    EXPECT_EQ(universal->getBody2(), deviceAt<Body>(imported.root, "up/torso"));

    // After a nested node the paths start from that node, the one created last.
    imported = importForms(
        "(nd Transform (nd Body (setName a))"
        "  (nd HingeJoint (nd HingePerceptor (setName hj)) (attach ../../a ../../a)))");
    ASSERT_FALSE(imported.failed) << imported.error;
    // The perceptor nested in the joint is the node created last when attach is read. From there
    // ../../a goes up to the joint, up again to the Transform and down to a, one step more than in
    // the first scene. The Transform has no name of its own, so its default name serves in the
    // path here.
    joint = deviceAt<joint::HingeJoint>(imported.root, "Transform/HingeJoint");
    ASSERT_TRUE(joint);
    EXPECT_EQ(joint->getBody1(), deviceAt<Body>(imported.root, "Transform/a"));
}

// Uses the importer directly instead of importForms, because the node created last is asked of the
// importer itself, before and after the import.
TEST(RSGImporterDevicesTest, KeepsTheNodeCreatedLastAfterTheImport) {
    SceneDir dir;
    dir.write("main.rsg",
              scene("(nd Transform (nd Body (setName b)) (setName t)) (nd Transform (setName u))"));
    robot::importer::RSGImporter importer(dir.path());
    // Nothing has been created before the first import, so there is no current node yet.
    EXPECT_FALSE(importer.getCurrentNode());
    importer.import("main.rsg", importertest::makeRoot());
    ASSERT_TRUE(importer.getCurrentNode());
    // The second Transform is created after the first one and its body, so it is the one that
    // remains current once the import has ended.
    EXPECT_EQ(importer.getCurrentNode()->getName(), "u");
}
