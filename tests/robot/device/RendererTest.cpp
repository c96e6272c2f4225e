/*
 * Checks that a device's render call reaches the installed renderer through the overload for that
 * device's own type. The fixture installs a renderer that turns each callback into one line of
 * text, and clears the installed pointer after the test. The tests then compare the collected
 * lines in order, or expect none.
 */
#include "robot/device/Renderer.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "robot/device/Body.h"
#include "robot/device/collider/BoxCollider.h"
#include "robot/device/collider/CCylinderCollider.h"
#include "robot/device/collider/SphereCollider.h"
#include "robot/device/joint/FixedJoint.h"
#include "robot/device/joint/HingeJoint.h"
#include "robot/device/joint/UniversalJoint.h"

using namespace robot::device;

namespace {

// Records which device asked to be drawn, and how.
class RecordingRenderer : public Renderer {
public:
    void renderSphereCollider(const collider::SphereCollider& c, Device::RenderType type) const override {
        record("sphere", c, type);
    }
    void renderBoxCollider(const collider::BoxCollider& c, Device::RenderType type) const override {
        record("box", c, type);
    }
    void renderHingeJoint(const joint::HingeJoint& j, Device::RenderType type) const override {
        record("hinge", j, type);
    }
    void renderUniversalJoint(const joint::UniversalJoint& j, Device::RenderType type) const override {
        record("universal", j, type);
    }

    // Mutable because the render callbacks are const and still have to append their entry.
    mutable std::vector<std::string> mCalls;

private:
    // Builds an entry such as "box BoxCollider 1": the word shows which overload ran, the name
    // which device came in, and the number is the render type.
    void record(const char* what, const Device& d, Device::RenderType type) const {
        mCalls.push_back(std::string(what) + " " + d.getName() + " " + std::to_string(type));
    }
};

// Installs a renderer for one test and takes it out again.
class RendererTest : public testing::Test {
protected:
    void SetUp() override { Renderer::install(&mRenderer); }
    // mRenderer dies with the fixture, so the global pointer to it has to be cleared here.
    void TearDown() override { Renderer::install(nullptr); }

    RecordingRenderer mRenderer;
};

}  // namespace

TEST_F(RendererTest, ShapedDevicesDrawThroughTheInstalledRendererByTheirOwnType) {
    collider::SphereCollider sphere;
    collider::BoxCollider box;
    joint::HingeJoint hinge;
    joint::UniversalJoint universal;
    const Device* devices[] = {&sphere, &box, &hinge, &universal};
    for (const Device* d : devices)
        d->render(Device::RENDER_SELECTED);
    // The render type is handed on unchanged, even one without a name: the entry ends in 3.
    universal.render(static_cast<Device::RenderType>(3));
    EXPECT_EQ(mRenderer.mCalls,
              (std::vector<std::string>{"sphere SphereCollider 1", "box BoxCollider 1", "hinge HingeJoint 1",
                                        "universal UniversalJoint 1", "universal UniversalJoint 3"}));
}

TEST_F(RendererTest, ShapelessDevicesAndAnUninstalledRendererDrawNothing) {
    Body().render(Device::RENDER_NORMAL);
    collider::CCylinderCollider().render(Device::RENDER_NORMAL);
    joint::FixedJoint().render(Device::RENDER_NORMAL);
    // Without this line the sphere below would leave an entry.
    Renderer::install(nullptr);
    collider::SphereCollider().render(Device::RENDER_NORMAL);
    EXPECT_TRUE(mRenderer.mCalls.empty());
}
