// The shapes of the colliders and the arrows of the joints, as the installed OpenGL renderer
// draws them.

#include "robot/draw/DeviceRenderer.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "GLProbe.h"
#include "robot/device/collider/BoxCollider.h"
#include "robot/device/collider/SphereCollider.h"
#include "robot/device/joint/FixedJoint.h"
#include "robot/device/joint/HingeJoint.h"
#include "robot/device/joint/UniversalJoint.h"

using drawtest::Feedback;
using drawtest::Vec3;
using robot::device::Device;
using robot::device::Renderer;
using robot::device::collider::BoxCollider;
using robot::device::collider::SphereCollider;
using robot::device::joint::FixedJoint;
using robot::device::joint::HingeJoint;
using robot::device::joint::UniversalJoint;
using Vector3f = math::TVector<float, 3>;

namespace {

// A value outside the named render types, used to see what the renderer does when no case applies.
const auto OUT_OF_RANGE = static_cast<Device::RenderType>(3);

class DeviceDrawingTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        glServer::DeviceRenderer::install();
    }
    void TearDown() override {
        // The renderer is installed globally, so it has to go, or devices rendered by later tests
        // would still draw through it.
        Renderer::install(nullptr);
        DrawTest::TearDown();
    }

    /** What the device sends for a render type, seen in a cube of that half size. */
    Feedback drawn(const Device& device, Device::RenderType type, float extent = 1) {
        return drawtest::feedback(mContext, extent, [&] { device.render(type); });
    }
};

/** The smallest and largest value of the vertices along a direction. */
std::pair<float, float> extentAlong(const Feedback& f, const Vector3f& direction, const Vector3f& origin) {
    // The start values lie far outside anything drawn, so the first vertex replaces both. Without
    // vertices the pair comes back as (1e9, -1e9), which fails a check for nearness.
    float low = 1e9f;
    float high = -1e9f;
    for (const Vec3& v : f.vertices) {
        // The dot product is a distance from origin only if direction has unit length; callers
        // have to normalise it.
        const float d = (Vector3f(v[0], v[1], v[2]) - origin).dot(direction);
        low = std::min(low, d);
        high = std::max(high, d);
    }
    return {low, high};
}

}  // namespace

TEST_F(DeviceDrawingTest, SphereColliderIsAWireOrSolidSphereOfItsRadius) {
    SphereCollider sphere;
    sphere.setRadius(0.5f);
    // The offset is there to be ignored: its length is about 0.52, so a sphere drawn around it
    // would reach about 1.02 from the origin instead of 0.5.
    sphere.setLocalPosition(Vector3f(0.3f, 0.3f, 0.3f));

    const Feedback wire = drawn(sphere, Device::RENDER_NORMAL);
    EXPECT_EQ(wire.lineStarts, 1);
    // An exact count that depends on how finely the sphere is divided; a change there has to be
    // followed here and in the 320 triangles below.
    EXPECT_EQ(wire.lines, 959);
    for (const Vec3& v : wire.vertices)
        ASSERT_NEAR(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]), 0.5f, 0.01f)
            << "at the origin: the collider's own pose is not applied";

    for (Device::RenderType type : {Device::RENDER_SELECTED, Device::RENDER_HELD}) {
        const Feedback solid = drawn(sphere, type);
        EXPECT_EQ(solid.triangles, 320) << type;
        EXPECT_EQ(solid.lines, 0) << type;
    }

    EXPECT_TRUE(drawn(sphere, OUT_OF_RANGE).vertices.empty());
    // The matrix stack is back at its single entry, also after a render type that draws nothing.
    EXPECT_EQ(drawtest::modelViewDepth(), 1);
}

TEST_F(DeviceDrawingTest, BoxColliderIsOpenOutlinesOrASolidBoxOfItsLengths) {
    BoxCollider box;
    box.setBoxLengths(Vector3f(0.2f, 0.4f, 0.6f));

    const Feedback outline = drawn(box, Device::RENDER_NORMAL);
    EXPECT_EQ(outline.lineStarts, 4);
    EXPECT_EQ(outline.lines, 12);

    for (Device::RenderType type : {Device::RENDER_SELECTED, Device::RENDER_HELD}) {
        const Feedback solid = drawn(box, type);
        // Six faces of two triangles each. The lengths are full edges, so the corners lie at half
        // of them, 0.1, 0.2 and 0.3 from the centre; fabs folds the eight corners into one.
        EXPECT_EQ(solid.triangles, 12) << type;
        for (const Vec3& v : solid.vertices) {
            ASSERT_NEAR(std::fabs(v[0]), 0.1f, 1e-3f);
            ASSERT_NEAR(std::fabs(v[1]), 0.2f, 1e-3f);
            ASSERT_NEAR(std::fabs(v[2]), 0.3f, 1e-3f);
        }
    }

    EXPECT_TRUE(drawn(box, OUT_OF_RANGE).vertices.empty());
    EXPECT_EQ(drawtest::modelViewDepth(), 1);
}

TEST_F(DeviceDrawingTest, JointAxisPointsItsArrowAlongTheAxisFromTheAnchor) {
    const Vector3f anchor(0.01f, -0.02f, 0.03f);
    // The two axes along z are special cases for turning an arrow from z onto its axis, as a cross
    // product with z vanishes there. The axis of length 2 must give an arrow of the same size as a
    // unit axis.
    const Vector3f axes[] = {
        Vector3f(0, 0, 1),  Vector3f(1, 0, 0),  Vector3f(0, 1, 0), Vector3f(0, 0.6f, 0.8f),
        Vector3f(0, 0, -1), Vector3f(-1, 0, 0), Vector3f(2, 0, 0),
    };
    for (const Vector3f& axis : axes) {
        HingeJoint hinge;
        hinge.setAnchor(anchor);
        hinge.setAxis(axis);
        const Feedback f = drawn(hinge, Device::RENDER_NORMAL, 0.1f);
        ASSERT_FALSE(f.vertices.empty());
        const Vector3f unit = axis / axis.length();
        const auto [low, high] = extentAlong(f, unit, anchor);
        // The arrow passes through the anchor, reaching 0.025 behind it and 0.035 ahead, 0.06 in
        // all. As the two parts differ, an arrow pointing the wrong way fails.
        EXPECT_NEAR(low, -0.025f, 1e-3f)
            << "shaft end, axis " << axis.x() << " " << axis.y() << " " << axis.z();
        EXPECT_NEAR(high, 0.035f, 1e-3f) << "tip, axis " << axis.x() << " " << axis.y() << " " << axis.z();
        // Across the axis the arrow is as thick as its shaft.
        const Vector3f across = std::fabs(unit.z()) < 0.9f
                                    ? Vector3f(unit.y(), -unit.x(), 0) / std::hypot(unit.x(), unit.y())
                                    : Vector3f(1, 0, 0);
        // The vector (y, -x, 0) is perpendicular to the axis but vanishes for an axis along z,
        // which is why x stands in for it there. Both sides lie 0.007 from the anchor, so the
        // shaft is centred on it.
        const auto [side1, side2] = extentAlong(f, across, anchor);
        EXPECT_NEAR(side1, -0.007f, 1e-3f);
        EXPECT_NEAR(side2, 0.007f, 1e-3f);
    }
}

TEST_F(DeviceDrawingTest, JointAxisMaterialFollowsTheRenderType) {
    const struct {
        Device::RenderType type;
        drawtest::Color color;
    } cases[] = {
        {Device::RENDER_NORMAL, {0, 0.6f, 0.8f, 1}},  // the axis's own components
        {Device::RENDER_SELECTED, {1, 1, 0, 1}},
        {Device::RENDER_HELD, {1, 0, 0, 1}},
        {OUT_OF_RANGE, {0.1f, 0.2f, 0.3f, 0.4f}},  // whatever was current stays
    };
    HingeJoint hinge;
    // The negative component shows that the normal colour takes absolute values: -0.6 becomes a
    // green of 0.6.
    hinge.setAxis(Vector3f(0, -0.6f, 0.8f));
    for (const auto& c : cases) {
        // Set anew before each case, so a colour left by the previous one cannot pass for the
        // result; an unnamed render type has to leave exactly this colour.
        glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
        hinge.render(c.type);
        drawtest::expectColor(drawtest::currentColor(), c.color, "current colour");
        EXPECT_EQ(drawtest::modelViewDepth(), 1);
    }
}

TEST_F(DeviceDrawingTest, JointsDrawOneArrowPerAxis) {
    HingeJoint hinge;
    hinge.setAxis(Vector3f(1, 0, 0));
    UniversalJoint universal;
    universal.setAxis1(Vector3f(1, 0, 0));
    universal.setAxis2(Vector3f(0, 1, 0));
    const FixedJoint fixed;

    // The triangles of one arrow are measured on the hinge, not written down, so the universal
    // joint's count holds for any division of the arrow.
    const int arrow = drawn(hinge, Device::RENDER_SELECTED, 0.1f).triangles;
    EXPECT_GT(arrow, 0);
    const Feedback both = drawn(universal, Device::RENDER_SELECTED, 0.1f);
    EXPECT_EQ(both.triangles, 2 * arrow);
    // Both arrows start at the same anchor: one reaches along x, the other along y.
    EXPECT_NEAR(extentAlong(both, Vector3f(1, 0, 0), Vector3f()).second, 0.035f, 1e-3f);
    // No anchor was set, and the same reach of 0.035 measured from the origin shows that the
    // arrows sit there by default.
    EXPECT_NEAR(extentAlong(both, Vector3f(0, 1, 0), Vector3f()).second, 0.035f, 1e-3f);
    EXPECT_TRUE(drawn(fixed, Device::RENDER_SELECTED, 0.1f).vertices.empty());
}

TEST_F(DeviceDrawingTest, AnAxisOfZeroLengthStillDrawsFinitely) {
    HingeJoint hinge;
    // Dividing this axis by its length would be 0/0 and give NaN, which would spread to the
    // vertices. Something must still be drawn, with finite coordinates throughout.
    hinge.setAxis(Vector3f());
    const Feedback f = drawn(hinge, Device::RENDER_NORMAL, 0.1f);
    EXPECT_FALSE(f.vertices.empty());
    for (const Vec3& v : f.vertices)
        for (float x : v)
            ASSERT_TRUE(std::isfinite(x));
}
