// The drawing primitives, counted through OpenGL's feedback mode and looked at in the image.

#include "robot/draw/Draw.h"

#include <climits>
#include <cmath>

#include <gtest/gtest.h>

#include "GLProbe.h"

using drawtest::Feedback;
using drawtest::Vec3;
using glServer::Draw;

namespace {

float length(const Vec3& v) {
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

bool allFinite(const Feedback& f) {
    for (const Vec3& v : f.vertices)
        for (float x : v)
            if (!std::isfinite(x))
                return false;
    return true;
}

}  // namespace

TEST_F(DrawTest, UnitSphereIsASubdividedIcosahedronOnTheUnitSphere) {
    const Feedback solid = drawtest::feedback(mContext, 2, [] { Draw::stdUnitSphere(GL_TRIANGLES, 2); });
    EXPECT_EQ(solid.triangles, 320);
    EXPECT_EQ(solid.polygons, 320);
    for (const Vec3& v : solid.vertices)
        ASSERT_NEAR(length(v), 1, 0.02f);

    const Feedback strip = drawtest::feedback(mContext, 2, [] { Draw::stdUnitSphere(GL_LINE_STRIP, 2); });
    EXPECT_EQ(strip.lineStarts, 1);
    EXPECT_EQ(strip.lines, 959) << "one strip through 960 vertices";

    const struct {
        int level;
        int points;
    } levels[] = {{-3, 60}, {0, 60}, {1, 240}, {2, 960}};
    for (const auto& c : levels) {
        const Feedback points =
            drawtest::feedback(mContext, 2, [&] { Draw::stdUnitSphere(GL_POINTS, c.level); });
        EXPECT_EQ(points.points, c.points) << "level " << c.level;
    }
}

TEST_F(DrawTest, SpherePatchSubdividesAtMostTheMostLevels) {
    const float p1[3] = {1, 0, 0};
    const float p2[3] = {0, 1, 0};
    const float p3[3] = {0, 0, 1};
    const Feedback f = drawtest::feedback(mContext, 2, [&] {
        glBegin(GL_POINTS);  // the patch sends vertices only; the primitive is the caller's
        Draw::spherePatch(p1, p2, p3, 100);
        glEnd();
    });
    int expected = 3;
    for (int i = 0; i < Draw::MAX_SPHERE_LEVEL; ++i)
        expected *= 4;
    EXPECT_EQ(f.points, expected);
}

TEST_F(DrawTest, UnitBoxDrawsSixQuadsOrFourOpenFaces) {
    const Feedback solid = drawtest::feedback(mContext, 2, [] { Draw::stdUnitBox(GL_QUADS); });
    EXPECT_EQ(solid.triangles, 12) << "six quads";
    for (const Vec3& v : solid.vertices)
        for (float x : v)
            ASSERT_NEAR(std::fabs(x), 0.5f, 1e-3f);

    const Feedback points = drawtest::feedback(mContext, 2, [] { Draw::stdUnitBox(GL_POINTS); });
    EXPECT_EQ(points.points, 16);
    // Open outlines of the four faces normal to y and z, three segments each.
    const Feedback strips = drawtest::feedback(mContext, 2, [] { Draw::stdUnitBox(GL_LINE_STRIP); });
    EXPECT_EQ(strips.lineStarts, 4);
    EXPECT_EQ(strips.lines, 12);
}

TEST_F(DrawTest, CylinderIsClosedWithTwentyFourSidesAndLeavesFlatShading) {
    glShadeModel(GL_SMOOTH);
    const Feedback points =
        drawtest::feedback(mContext, 2, [] { Draw::cylinder(2, 0.5f, GL_POINTS, GL_POINTS); });
    EXPECT_EQ(points.points, 2 * 25 + 2 * 26);
    for (const Vec3& v : points.vertices) {
        ASSERT_NEAR(std::fabs(v[2]), 1, 1e-3f);
        const float r = std::hypot(v[0], v[1]);
        ASSERT_TRUE(std::fabs(r - 0.5f) < 1e-3f || r < 1e-3f) << "side or cap centre, r = " << r;
    }
    GLint shade = 0;
    glGetIntegerv(GL_SHADE_MODEL, &shade);
    EXPECT_EQ(shade, GL_FLAT);

    const Feedback solid =
        drawtest::feedback(mContext, 2, [] { Draw::cylinder(2, 0.5f, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN); });
    EXPECT_EQ(solid.triangles, 48 + 2 * 24);
}

TEST_F(DrawTest, CapsuleHasFourSidesPerBandAndSurvivesNoBands) {
    const struct {
        int bands;
        int points;
    } cases[] = {
        {1, 10 + 10 + 10},     // 4 sides: body, one band per hemisphere
        {2, 18 + 2 * 18 * 2},  // 8 sides, two bands per hemisphere
        {0, 2},                // the body's first pair only, no step angle formed
        {-1, 0},               // an empty body
    };
    for (const auto& c : cases) {
        const Feedback f =
            drawtest::feedback(mContext, 2, [&] { Draw::capsule(1, 0.5f, GL_POINTS, c.bands); });
        EXPECT_EQ(f.points, c.points) << c.bands << " bands";
        EXPECT_TRUE(allFinite(f)) << c.bands << " bands";
        for (const Vec3& v : f.vertices) {
            // Every point lies on the body or on a hemisphere around z = +-0.5.
            const float below = std::fabs(v[2]) - 0.5f;
            const float r = below > 0 ? std::hypot(std::hypot(v[0], v[1]), below) : std::hypot(v[0], v[1]);
            ASSERT_NEAR(r, 0.5f, 1e-3f) << c.bands << " bands";
        }
    }
    // The poles close the hemispheres.
    const Feedback one = drawtest::feedback(mContext, 2, [] { Draw::capsule(1, 0.5f, GL_POINTS, 1); });
    float top = -10;
    float bottom = 10;
    for (const Vec3& v : one.vertices) {
        top = std::max(top, v[2]);
        bottom = std::min(bottom, v[2]);
    }
    EXPECT_NEAR(top, 1, 1e-3f);
    EXPECT_NEAR(bottom, -1, 1e-3f);

    // An absurd band count is bounded instead of overflowing the side count.
    const Feedback huge = drawtest::feedback(
        mContext, 2, [] { Draw::capsule(1, 0.5f, GL_POINTS, INT_MAX); }, 1 << 23);
    const int n = 4 * Draw::MAX_CAPSULE_BANDS;
    EXPECT_EQ(huge.points, 2 * (n + 1) * (1 + 2 * Draw::MAX_CAPSULE_BANDS));
}

TEST_F(DrawTest, TriMeshDrawsIndexedArraysAndLeavesNoArrayBehind) {
    const float vertices[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    const float texCoords[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    const unsigned int indices[] = {0, 1, 2, 2, 1, 3};
    const Feedback f = drawtest::feedback(
        mContext, 2, [&] { Draw::triMesh(GL_TRIANGLES, vertices, texCoords, normals, indices, 6); });
    EXPECT_EQ(f.polygons, 2);
    for (GLenum array : {GL_VERTEX_ARRAY, GL_TEXTURE_COORD_ARRAY, GL_NORMAL_ARRAY})
        EXPECT_FALSE(glIsEnabled(array)) << "array " << array;

    // An array left on by someone else is not read by a mesh that does not give one.
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, 0, nullptr);
    const Feedback plain = drawtest::feedback(
        mContext, 2, [&] { Draw::triMesh(GL_TRIANGLES, vertices, nullptr, nullptr, indices, 3); });
    EXPECT_EQ(plain.polygons, 1);

    const struct {
        const float* vertices;
        const unsigned int* indices;
        int count;
    } nothing[] = {
        {vertices, nullptr, 6}, {nullptr, indices, 6}, {vertices, indices, 0}, {vertices, indices, -1}};
    for (const auto& c : nothing) {
        const Feedback none = drawtest::feedback(mContext, 2, [&] {
            Draw::triMesh(GL_TRIANGLES, c.vertices, nullptr, nullptr, c.indices, c.count);
        });
        EXPECT_TRUE(none.vertices.empty());
    }
}

TEST_F(DrawTest, AxesAreRedGreenAndBlueArrows) {
    drawtest::viewCube(mContext, 1.2f);
    glClear(GL_COLOR_BUFFER_BIT);
    Draw::stdAxes();
    // The colour drawn within a pixel of the point (x, y) of the view cube; black when none is.
    // A one-pixel line on a pixel border may fall on either side of it.
    const auto near = [&](float x, float y) {
        const int column = static_cast<int>(std::lround((x / 1.2f + 1) * SIZE / 2));
        const int row = static_cast<int>(std::lround((y / 1.2f + 1) * SIZE / 2));
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const OffscreenContext::Pixel p = mContext.pixel(column + dx, row + dy);
                if (p != OffscreenContext::Pixel{0, 0, 0})
                    return p;
            }
        return OffscreenContext::Pixel{0, 0, 0};
    };
    const OffscreenContext::Pixel red{255, 0, 0};
    const OffscreenContext::Pixel green{0, 255, 0};
    const OffscreenContext::Pixel blue{0, 0, 255};
    const OffscreenContext::Pixel black{0, 0, 0};
    EXPECT_EQ(near(0.5f, 0), red) << "x shaft";
    EXPECT_EQ(near(0.9f, 0), red) << "x tip";
    EXPECT_EQ(near(0, 0.5f), green) << "y shaft";
    EXPECT_EQ(near(0, 0.9f), green) << "y tip";
    EXPECT_EQ(near(-0.5f, 0), black) << "nothing along -x";
    EXPECT_EQ(near(0.5f, 0.5f), black);
    drawtest::expectColor(drawtest::currentColor(), {0, 0, 1, 1}, "blue is bound last");
    EXPECT_EQ(drawtest::modelViewDepth(), 1);

    // The z arrow points at the viewer: turned a quarter about y, it runs along +x.
    glClear(GL_COLOR_BUFFER_BIT);
    glRotatef(90, 0, 1, 0);
    Draw::stdAxes();
    EXPECT_EQ(near(0.5f, 0), blue) << "z shaft";
    EXPECT_EQ(near(0.9f, 0), blue) << "z tip";
}

TEST_F(DrawTest, LineLiesInThePlaneZZero) {
    const Feedback f = drawtest::feedback(mContext, 2, [] {
        Draw::line(math::TVector<float, 2>(-1, 0.5f), math::TVector<float, 2>(1, -0.5f));
    });
    ASSERT_EQ(f.lines, 1);
    EXPECT_NEAR(f.vertices[0][0], -1, 1e-3f);
    EXPECT_NEAR(f.vertices[1][1], -0.5f, 1e-3f);
    EXPECT_NEAR(f.vertices[1][2], 0, 1e-3f);
}
