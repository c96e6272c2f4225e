#pragma once

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "OffscreenContext.h"

namespace drawtest {

using Vec3 = std::array<float, 3>;
using Color = std::array<float, 4>;

/** What OpenGL's feedback mode reported for one piece of drawing. */
struct Feedback {
    int points = 0;
    /** Line segments. */
    int lines = 0;
    /** Runs of connected segments: a segment that does not start where the one before ended starts a new run.
     */
    int lineStarts = 0;
    int polygons = 0;
    /** The polygons as triangles: a polygon of n corners counts n - 2. */
    int triangles = 0;
    /** Every vertex in the order reported, in the object coordinates of the probe's view volume. */
    std::vector<Vec3> vertices;
};

/**
 * Sets the view so that object coordinates in [-extent, extent] on every axis fill the context
 * exactly, looking down -z, with an identity model-view matrix.
 */
inline void viewCube(const OffscreenContext& context, float extent) {
    glViewport(0, 0, context.width(), context.height());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-extent, extent, -extent, extent, -extent, extent);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

/** Sets viewCube(context, extent), runs draw in feedback mode and reads what it sent. */
inline Feedback feedback(const OffscreenContext& context, float extent, const std::function<void()>& draw,
                         std::size_t bufferSize = 1 << 20) {
    viewCube(context, extent);
    std::vector<GLfloat> buffer(bufferSize);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint size = glRenderMode(GL_RENDER);
    EXPECT_GE(size, 0) << "the feedback buffer overflowed";

    Feedback out;
    std::size_t lastLineEnd = 0;  // the vertex count right after the last segment
    auto vertex = [&](GLint& i) {
        // Window coordinates back to the object coordinates of the view cube.
        const float x = (buffer[i] / context.width() * 2 - 1) * extent;
        const float y = (buffer[i + 1] / context.height() * 2 - 1) * extent;
        const float z = -(buffer[i + 2] * 2 - 1) * extent;
        out.vertices.push_back(Vec3{x, y, z});
        i += 3;
    };
    for (GLint i = 0; i < size;) {
        const GLint token = static_cast<GLint>(buffer[i++]);
        switch (token) {
            case GL_POINT_TOKEN:
                ++out.points;
                vertex(i);
                break;
            case GL_LINE_RESET_TOKEN:
            case GL_LINE_TOKEN: {
                const bool connected = lastLineEnd == out.vertices.size() && !out.vertices.empty();
                const Vec3 previous = connected ? out.vertices.back() : Vec3{};
                ++out.lines;
                vertex(i);
                if (token == GL_LINE_RESET_TOKEN || !connected || out.vertices.back() != previous)
                    ++out.lineStarts;
                vertex(i);
                lastLineEnd = out.vertices.size();
                break;
            }
            case GL_POLYGON_TOKEN: {
                const GLint n = static_cast<GLint>(buffer[i++]);
                ++out.polygons;
                out.triangles += n - 2;
                for (GLint k = 0; k < n; ++k)
                    vertex(i);
                break;
            }
            case GL_PASS_THROUGH_TOKEN:
                ++i;
                break;
            default:
                ADD_FAILURE() << "unexpected feedback token " << token;
                return out;
        }
    }
    return out;
}

inline Color currentColor() {
    Color c{};
    glGetFloatv(GL_CURRENT_COLOR, c.data());
    return c;
}

inline Color materialColor(GLenum face, GLenum which) {
    Color c{};
    glGetMaterialfv(face, which, c.data());
    return c;
}

inline void expectColor(const Color& actual, const Color& expected, const char* what) {
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6) << what << " component " << i;
}

inline bool textureEnabled() {
    return glIsEnabled(GL_TEXTURE_2D) == GL_TRUE;
}

inline GLint boundTexture() {
    GLint id = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &id);
    return id;
}

inline std::array<GLint, 2> polygonMode() {
    std::array<GLint, 2> mode{};
    glGetIntegerv(GL_POLYGON_MODE, mode.data());
    return mode;
}

inline GLint modelViewDepth() {
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    return depth;
}

}  // namespace drawtest

/** A test with an offscreen OpenGL context current; fails the test when none can be made. */
class DrawTest : public testing::Test {
protected:
    static constexpr int SIZE = 200;

    void SetUp() override {
        ASSERT_TRUE(mContext.ready()) << "no offscreen OpenGL context";
        // If the program's OpenGL calls went anywhere but the offscreen library, nothing would
        // answer here.
        ASSERT_NE(glGetString(GL_RENDERER), nullptr);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }

    OffscreenContext mContext{SIZE, SIZE};
};
