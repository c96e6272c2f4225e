// The Nao drawn whole and in part from its bones, in an offscreen image: where the model stands
// the image is coloured, elsewhere it stays black.

#include <GL/gl.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "GLProbe.h"
#include "robot/device/Renderer.h"
#include "robot/humanoid/Nao.h"
#include "support/ServerModel.h"

using robot::device::Device;
using robot::humanoid::Humanoid;
using robot::humanoid::Nao;
using Matrix = Humanoid::Matrix;
using Vector3f = Humanoid::Vector3f;

namespace {

constexpr auto OUT_OF_RANGE = static_cast<Device::RenderType>(3);
const OffscreenContext::Pixel BLACK{0, 0, 0};

/**
 * The Nao at zero joint angles, its torso at the origin, seen from the front in an orthographic
 * view: x to the right of the image, z up; every bone's frame fits with a margin.
 */
class NaoDrawingTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        SKIP_WITHOUT_SERVER_MODEL(Nao::MODEL_FILE);
        mNao = testsupport::buildQuietly<Nao>();
        mNao->forwardKinematics(Humanoid::BODY, Matrix(), {}, mMats);
        ASSERT_EQ(mMats.size(), mNao->getBoneCount());

        for (const auto& [id, m] : mMats) {
            mLow = std::min({mLow, m.pos().x(), m.pos().z()});
            mHigh = std::max({mHigh, m.pos().x(), m.pos().z()});
        }
        mLow -= 0.15f;
        mHigh += 0.15f;
        glViewport(0, 0, SIZE, SIZE);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(mLow, mHigh, mLow, mHigh, -2, 2);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotatef(-90, 1, 0, 0);  // the model's z up the image, its y away from the viewer
    }

    void TearDown() override {
        robot::device::Renderer::install(nullptr);
        DrawTest::TearDown();
    }

    /** The pixel where a bone's frame lies. */
    OffscreenContext::Pixel at(Humanoid::ESkeleton part) const {
        const Vector3f& p = mMats.at(mNao->getBoneId(part)).pos();
        const auto column = [&](float v) { return static_cast<int>((v - mLow) / (mHigh - mLow) * SIZE); };
        return mContext.pixel(column(p.x()), column(p.z()));
    }

    /** The bones' matrices of just these parts. */
    Humanoid::MatrixMap only(std::initializer_list<Humanoid::ESkeleton> parts) const {
        Humanoid::MatrixMap some;
        for (Humanoid::ESkeleton part : parts)
            some[mNao->getBoneId(part)] = mMats.at(mNao->getBoneId(part));
        return some;
    }

    void drawAll(Device::RenderType type, const Humanoid::MatrixMap& mats) {
        glClear(GL_COLOR_BUFFER_BIT);
        mNao->getRootBone()->renderAll(type, mats);
    }

    std::unique_ptr<Nao> mNao;
    Humanoid::MatrixMap mMats;
    float mLow = 0;
    float mHigh = 0;
};

}  // namespace

TEST_F(NaoDrawingTest, TheWholeModelIsDrawnWhereItStands) {
    drawAll(Device::RENDER_SELECTED, mMats);
    const OffscreenContext::Pixel yellow{255, 255, 0};
    for (Humanoid::ESkeleton part :
         {Humanoid::BODY, Humanoid::LTHIGH, Humanoid::RSHANK, Humanoid::LFOOT, Humanoid::RFOOT})
        EXPECT_EQ(at(part), yellow) << "part " << part;
    EXPECT_EQ(mContext.pixel(0, 0), BLACK);
    EXPECT_EQ(mContext.pixel(SIZE - 1, SIZE - 1), BLACK);
    EXPECT_EQ(mContext.pixel(0, SIZE - 1), BLACK);
    const int lit = mContext.countLit();
    EXPECT_GT(lit, SIZE * SIZE / 20);
    EXPECT_LT(lit, SIZE * SIZE / 2);
    EXPECT_EQ(drawtest::modelViewDepth(), 1) << "every push has its pop";

    // Held, the colliders are red; in the normal look only wire outlines remain.
    drawAll(Device::RENDER_HELD, mMats);
    EXPECT_EQ(at(Humanoid::BODY), (OffscreenContext::Pixel{255, 0, 0}));
    drawAll(Device::RENDER_NORMAL, mMats);
    const int outlines = mContext.countLit();
    EXPECT_GT(outlines, 0);
    EXPECT_LT(outlines, lit);
    drawAll(OUT_OF_RANGE, mMats);
    EXPECT_LT(mContext.countLit(), outlines) << "joint arrows only";
}

TEST_F(NaoDrawingTest, BonesMissingFromTheMatricesAreLeftOutButTheirDescendantsAreNot) {
    drawAll(Device::RENDER_SELECTED, only({Humanoid::BODY}));
    EXPECT_NE(at(Humanoid::BODY), BLACK);
    EXPECT_EQ(at(Humanoid::LFOOT), BLACK);

    drawAll(Device::RENDER_SELECTED, only({Humanoid::LFOOT, Humanoid::RFOOT}));
    EXPECT_EQ(at(Humanoid::BODY), BLACK);
    EXPECT_NE(at(Humanoid::LFOOT), BLACK);
    EXPECT_NE(at(Humanoid::RFOOT), BLACK);

    drawAll(Device::RENDER_SELECTED, {});
    EXPECT_EQ(mContext.countLit(), 0);
}

TEST_F(NaoDrawingTest, EachBoneDrawsUnderItsIdAsSelectionName) {
    std::vector<GLuint> buffer(4096);
    glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(~0u);
    mNao->getRootBone()->renderAll(Device::RENDER_SELECTED, mMats);
    const GLint hits = glRenderMode(GL_RENDER);
    ASSERT_GT(hits, 0);

    std::vector<unsigned int> names;
    std::size_t i = 0;
    for (GLint h = 0; h < hits; ++h) {
        const GLuint count = buffer[i];
        i += 3;  // the count, then the nearest and farthest depth
        for (GLuint k = 0; k < count; ++k)
            names.push_back(buffer[i++]);
    }
    // Every Nao bone has a collider or a joint to draw, and each is drawn once: the bone, then
    // the trees of its later sisters, then its children.
    std::vector<unsigned int> order;
    const std::function<void(const robot::humanoid::Bone*)> visit = [&](const robot::humanoid::Bone* bone) {
        order.push_back(bone->getId());
        if (bone->sister())
            visit(bone->sister().get());
        if (bone->child())
            visit(bone->child().get());
    };
    visit(mNao->getRootBone().get());
    ASSERT_EQ(order.size(), mMats.size());
    EXPECT_EQ(names, order);
}

TEST_F(NaoDrawingTest, TheColliderMaterialFollowsTheRenderType) {
    const struct {
        Device::RenderType type;
        drawtest::Color color;
    } cases[] = {
        {Device::RENDER_NORMAL, {1, 1, 1, 1}},
        {Device::RENDER_SELECTED, {1, 1, 0, 0.5f}},
        {Device::RENDER_HELD, {1, 0, 0, 0.5f}},
        {OUT_OF_RANGE, {0.1f, 0.2f, 0.3f, 0.4f}},
    };
    // The torso has a collider and no joint of its own: its material is the last one bound.
    const auto torso = mNao->getBone(Humanoid::BODY);
    ASSERT_NE(torso->getCollider(), nullptr);
    ASSERT_EQ(torso->getJoint(), nullptr);
    for (const auto& c : cases) {
        glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
        torso->render(c.type, mMats);
        drawtest::expectColor(drawtest::currentColor(), c.color, "current colour");
    }
}
