/*
 * Creates devices directly, without a scene file, calls their setters and reads the values back.
 * Most of it is plain storage, but several tests fix rules that callers depend on: what a shape
 * reports as its size, which calls add up and which replace, and how rotation and position affect
 * each other. Each test works on its own local objects, so their order doesn't matter. Floats are
 * compared exactly where a value is stored unchanged and with a tolerance where a rotation is
 * computed.
 */
#include <gtest/gtest.h>
#include <boost/make_shared.hpp>

#include "lib/math/TVector.h"
#include "robot/device/Body.h"
#include "robot/device/DragController.h"
#include "robot/device/ObjectState.h"
#include "robot/device/Space.h"
#include "robot/device/collider/BoxCollider.h"
#include "robot/device/collider/CCylinderCollider.h"
#include "robot/device/collider/ContactJointHandler.h"
#include "robot/device/collider/SphereCollider.h"
#include "robot/device/collider/TransformCollider.h"
#include "robot/device/sensor/RestrictedVisionSensor.h"
#include "robot/device/sensor/TimeSensor.h"

using namespace robot::device;
using math::Vector3f;

TEST(BodyTest, ShapeSettersStoreMassAndBoxSize) {
    Body sphere;
    sphere.setSphere(2, 0.1f);
    EXPECT_EQ(sphere.mass(), 2);
    // The 0.1 goes into all three components as it is, not doubled to a full width.
    EXPECT_EQ(sphere.getSize(), Vector3f(0.1f, 0.1f, 0.1f));

    Body capsule;
    capsule.setCappedCylinderTotal(1, 0.05f, 0.2f);
    EXPECT_EQ(capsule.mass(), 1);
    // The first measure fills x and y and the second fills z, so the long axis of the capsule is
    // z.
    EXPECT_EQ(capsule.getSize(), Vector3f(0.05f, 0.05f, 0.2f));

    Body box;
    Body boxTotal;
    box.setBox(0.5f, Vector3f(1, 2, 3));
    boxTotal.setBoxTotal(0.5f, Vector3f(1, 2, 3));
    // The plain and the Total setter must agree in mass and size. The first argument isn't
    // multiplied by the volume in one and taken as it is in the other.
    EXPECT_EQ(box.mass(), boxTotal.mass());
    EXPECT_EQ(box.getSize(), boxTotal.getSize());
    EXPECT_EQ(box.getSize(), Vector3f(1, 2, 3));

    Body sphereTotal;
    sphereTotal.setSphereTotal(2, 0.1f);
    EXPECT_EQ(sphereTotal.mass(), sphere.mass());
    EXPECT_EQ(sphereTotal.getSize(), sphere.getSize());
}

// The masses add up from zero: 0 + 0.5 + 0.25 = 0.75. These values are exact in binary, so an
// exact comparison works.
TEST(BodyTest, AddBoxOnlyAccumulatesMass) {
    Body body;
    EXPECT_EQ(body.mass(), 0);
    body.addBox(0.5f, Vector3f(1, 1, 1), Vector3f(2, 2, 2), Vector3f(3, 3, 3));
    body.addBox(0.25f, Vector3f(1, 1, 1), Vector3f(2, 2, 2), Vector3f(3, 3, 3));
    EXPECT_EQ(body.mass(), 0.75f);
    // None of the three vectors given to addBox reaches the size, which keeps its default.
    EXPECT_EQ(body.getSize(), Vector3f());

    // The non-const mass() returns a reference, so assigning to it overwrites the sum of 0.75. The
    // const overload then has to read the same value.
    body.mass() = 4;
    const Body& readOnly = body;
    EXPECT_EQ(readOnly.mass(), 4);
}

TEST(ColliderTest, SizeIsTheBoxOfTheShapeOrZero) {
    collider::SphereCollider sphere;
    sphere.setRadius(0.1f);
    // As with the Body, each component is the radius itself and not the diameter.
    EXPECT_EQ(sphere.size(), Vector3f(0.1f, 0.1f, 0.1f));

    collider::BoxCollider box;
    box.setBoxLengths(Vector3f(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(box.size(), Vector3f(0.1f, 0.2f, 0.3f));

    collider::CCylinderCollider capsule;
    capsule.setParams(0.05f, 0.2f);
    EXPECT_EQ(capsule.getRadius(), 0.05f);
    EXPECT_EQ(capsule.getLength(), 0.2f);
    // Seen through the base class, a capsule reports the default size even though its radius and
    // length are stored. Code that needs its extent has to ask for those two values.
    const collider::Collider& asCollider = capsule;
    EXPECT_EQ(asCollider.size(), Vector3f());
    EXPECT_EQ(collider::TransformCollider().size(), Vector3f());
}

TEST(ColliderTest, NotCollideNamesAreASet) {
    collider::BoxCollider box;
    box.addNotCollideWithColliderName("foot");
    box.addNotCollideWithColliderName("foot");
    box.addNotCollideWithColliderName("arm");
    EXPECT_EQ(box.getNotCollideWithColliderNames(), (std::set<std::string>{"arm", "foot"}));
    // One removal is enough for a name that was added twice, since the second add left no trace.
    box.removeNotCollideWithColliderName("foot");
    // Removing a name that isn't in the set is allowed and changes nothing.
    box.removeNotCollideWithColliderName("leg");
    EXPECT_EQ(box.getNotCollideWithColliderNames(), (std::set<std::string>{"arm"}));
}

// Setting the rotation discards an earlier position, so a caller who wants both must set the
// rotation first and the position second.
TEST(ColliderTest, RotationReplacesThePoseAndPositionKeepsTheRotation) {
    collider::SphereCollider sphere;
    sphere.setLocalPosition(Vector3f(1, 2, 3));
    sphere.setRotation(Vector3f(0, 0, 90));
    EXPECT_EQ(sphere.getLocalMat().pos(), Vector3f());
    // A quarter turn about z takes (1, 0, 0) to (0, 1, 0), so y shows whether the rotation is in
    // place.
    EXPECT_NEAR(sphere.getLocalMat().rotateVector(Vector3f(1, 0, 0)).y(), 1, 1e-6);

    sphere.setLocalPosition(Vector3f(1, 2, 3));
    EXPECT_EQ(sphere.getLocalMat().pos(), Vector3f(1, 2, 3));
    // Same check as before the move: the new position must not have reset the rotation.
    EXPECT_NEAR(sphere.getLocalMat().rotateVector(Vector3f(1, 0, 0)).y(), 1, 1e-6);
}

TEST(SensorTest, DefaultsAndOptions) {
    sensor::RestrictedVisionSensor vision;
    EXPECT_EQ(vision.getInterval(), 1);
    EXPECT_EQ(vision.getViewCones(), math::Vector2f(90, 90));
    vision.setViewCones(120, 60);
    EXPECT_EQ(vision.getViewCones(), math::Vector2f(120, 60));

    vision.setSenseMyPos(true);
    vision.setStaticSenseAxis(true);
    vision.addNoise(true);
    vision.setSenseMyTrans(true);
    // Read only after all four are set, so a setter that cleared an earlier flag would show here.
    EXPECT_TRUE(vision.getSenseMyPos() && vision.getStaticSenseAxis() && vision.getAddNoise() &&
                vision.getSenseMyTrans());
    // Despite its name, addNoise is a switch: false turns the noise off again.
    vision.addNoise(false);
    EXPECT_FALSE(vision.getAddNoise());

    sensor::TimeSensor time;
    EXPECT_EQ(time.getInterval(), 1);
    time.setInterval(3);
    EXPECT_EQ(time.getInterval(), 3);
}

// The five contact values all differ, and one mode is false among true ones, so a setter that
// writes to the wrong field gives a wrong reading.
TEST(SceneDataTest, SettersStoreTheirValues) {
    collider::ContactJointHandler contact;
    contact.setContactBounceMode(true);
    contact.setContactSlipMode(false);
    contact.setContactSoftERPMode(true);
    contact.setContactSoftCFMMode(true);
    contact.setContactBounceValue(0.1f);
    contact.setMinBounceVel(0.2f);
    contact.setContactSlip(0.3f);
    contact.setContactSoftERP(0.4f);
    contact.setContactSoftCFM(0.5f);
    EXPECT_TRUE(contact.getContactBounceMode());
    EXPECT_FALSE(contact.getContactSlipMode());
    EXPECT_TRUE(contact.getContactSoftERPMode());
    EXPECT_TRUE(contact.getContactSoftCFMMode());
    EXPECT_EQ(contact.getContactBounceValue(), 0.1f);
    EXPECT_EQ(contact.getMinBounceVel(), 0.2f);
    EXPECT_EQ(contact.getContactSlip(), 0.3f);
    EXPECT_EQ(contact.getContactSoftERP(), 0.4f);
    EXPECT_EQ(contact.getContactSoftCFM(), 0.5f);

    Space space;
    space.disableInnerCollision(true);
    EXPECT_TRUE(space.isInnerCollisionDisabled());

    DragController drag;
    drag.setLinearDrag(0.01f);
    drag.setAngularDrag(0.02f);
    EXPECT_EQ(drag.getLinearDrag(), 0.01f);
    EXPECT_EQ(drag.getAngularDrag(), 0.02f);

    ObjectState state;
    EXPECT_EQ(state.getID(), "");
    state.setID("player");
    EXPECT_EQ(state.getID(), "player");
}
