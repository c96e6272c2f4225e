#include "robot/draw/Draw.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "robot/draw/ColorTable.h"
#include "robot/draw/Quadric.h"

namespace glServer {

namespace {

/** A cosine and sine pair, turned in steps by rotating the previous pair. */
struct Turn {
    float c = 1;
    float s = 0;

    void rotate(float stepCos, float stepSin) {
        const float nc = c * stepCos - s * stepSin;
        s = s * stepCos + c * stepSin;
        c = nc;
    }
};

// 15 degrees: the cylinder's 24 sides.
constexpr float CYLINDER_COS = 0.9659258f;
constexpr float CYLINDER_SIN = 0.25881904f;
constexpr int CYLINDER_SIDES = 24;

/**
 * The side wall of a tube of that radius around the z axis, from z = h down to -h: sides steps of
 * the turn (stepCos, stepSin) from the x axis, each a pair of points at the top and the bottom.
 */
void tubeSide(unsigned int mode, float radius, float h, int sides, float stepCos, float stepSin) {
    glBegin(mode);
    Turn side;
    for (int k = 0; k <= sides; ++k) {
        glNormal3f(side.c, side.s, 0);
        glVertex3f(radius * side.c, radius * side.s, h);
        glNormal3f(side.c, side.s, 0);
        glVertex3f(radius * side.c, radius * side.s, -h);
        side.rotate(stepCos, stepSin);
    }
    glEnd();
}

/**
 * A cylinder's flat end at height z, facing up (side 1) or down (side -1): its centre, then its
 * rim, turned one way for the top and the other for the bottom so that both are seen from outside.
 */
void cylinderCap(unsigned int mode, float radius, float z, float side) {
    glBegin(mode);
    glNormal3f(0, 0, side);
    glVertex3f(0, 0, z);
    Turn rim;
    for (int k = 0; k <= CYLINDER_SIDES; ++k) {
        glNormal3f(0, 0, side);
        glVertex3f(radius * rim.c, radius * rim.s, z);
        rim.rotate(CYLINDER_COS, side * CYLINDER_SIN);
    }
    glEnd();
}

/** One point of a capsule's hemisphere: its latitude and longitude, shifted by dz along z. */
void capsulePoint(const Turn& lat, const Turn& lon, float radius, float dz) {
    const float nx = lat.c * lon.c;
    const float ny = lat.c * lon.s;
    const float nz = lat.s;
    glNormal3f(nx, ny, nz);
    glVertex3f(radius * nx, radius * ny, radius * nz + dz);
}

/**
 * The upper (side 1) or lower (side -1) hemisphere of a capsule, centred at z = side * h: bands
 * strips from the equator to the pole, each all the way round in sides steps of the turn
 * (stepCos, stepSin), which is also the step in latitude. The upper strips send the point nearer
 * the pole first and the lower ones the point nearer the equator, so both face outwards.
 */
void capsuleEnd(unsigned int mode, float radius, float h, int bands, int sides, float stepCos, float stepSin,
                float side) {
    const float dz = side * h;
    Turn equatorSide;
    for (int j = 0; j < bands; ++j) {
        Turn poleSide = equatorSide;
        poleSide.rotate(stepCos, side * stepSin);
        const Turn& first = side > 0 ? poleSide : equatorSide;
        const Turn& second = side > 0 ? equatorSide : poleSide;
        glBegin(mode);
        Turn lon;
        for (int k = 0; k <= sides; ++k) {
            capsulePoint(first, lon, radius, dz);
            capsulePoint(second, lon, radius, dz);
            lon.rotate(stepCos, stepSin);
        }
        glEnd();
        equatorSide = poleSide;
    }
}

/** The midpoint of a and b on the unit sphere. */
void unitMidpoint(const float* a, const float* b, float* out) {
    for (int i = 0; i < 3; ++i)
        out[i] = (a[i] + b[i]) / 2;
    const float length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    if (length > 0)
        for (int i = 0; i < 3; ++i)
            out[i] /= length;
}

struct BoxCorner {
    float s, t;
    float x, y, z;
};

struct BoxFace {
    float normal[3];
    BoxCorner corners[4];
};

// The faces normal to y and z first: in a mode other than GL_QUADS only these four are drawn.
// Each corner is its texture coordinate (s, t), then its position.
// clang-format off
const BoxFace BOX_FACES[6] = {
    {{0, 1, 0},  {{1, 0, 0.5f, 0.5f, -0.5f},  {1, 1, 0.5f, 0.5f, 0.5f},
                  {0, 1, -0.5f, 0.5f, 0.5f},  {0, 0, -0.5f, 0.5f, -0.5f}}},
    {{0, 0, 1},  {{0, 1, -0.5f, 0.5f, 0.5f},  {0, 0, -0.5f, -0.5f, 0.5f},
                  {1, 0, 0.5f, -0.5f, 0.5f},  {1, 1, 0.5f, 0.5f, 0.5f}}},
    {{0, 0, -1}, {{1, 0, 0.5f, -0.5f, -0.5f}, {1, 1, 0.5f, 0.5f, -0.5f},
                  {0, 1, -0.5f, 0.5f, -0.5f}, {0, 0, -0.5f, -0.5f, -0.5f}}},
    {{0, -1, 0}, {{0, 1, -0.5f, -0.5f, 0.5f}, {0, 0, -0.5f, -0.5f, -0.5f},
                  {1, 0, 0.5f, -0.5f, -0.5f}, {1, 1, 0.5f, -0.5f, 0.5f}}},
    {{-1, 0, 0}, {{1, 0, -0.5f, 0.5f, -0.5f}, {1, 1, -0.5f, 0.5f, 0.5f},
                  {0, 1, -0.5f, -0.5f, 0.5f}, {0, 0, -0.5f, -0.5f, -0.5f}}},
    {{1, 0, 0},  {{1, 0, 0.5f, 0.5f, -0.5f},  {1, 1, 0.5f, 0.5f, 0.5f},
                  {0, 1, 0.5f, -0.5f, 0.5f},  {0, 0, 0.5f, -0.5f, -0.5f}}},
};
// clang-format on

constexpr float ICO_X = 0.525731112119133606f;
constexpr float ICO_Z = 0.850650808352039932f;

const float ICO_VERTICES[12][3] = {
    {-ICO_X, 0, ICO_Z}, {ICO_X, 0, ICO_Z},  {-ICO_X, 0, -ICO_Z}, {ICO_X, 0, -ICO_Z},
    {0, ICO_Z, ICO_X},  {0, ICO_Z, -ICO_X}, {0, -ICO_Z, ICO_X},  {0, -ICO_Z, -ICO_X},
    {ICO_Z, ICO_X, 0},  {-ICO_Z, ICO_X, 0}, {ICO_Z, -ICO_X, 0},  {-ICO_Z, -ICO_X, 0},
};

const int ICO_FACES[20][3] = {
    {0, 4, 1}, {0, 9, 4},  {9, 5, 4},  {4, 5, 8},  {4, 8, 1},  {8, 10, 1}, {8, 3, 10},
    {5, 3, 8}, {5, 2, 3},  {2, 7, 3},  {7, 10, 3}, {7, 6, 10}, {7, 11, 6}, {11, 0, 6},
    {0, 1, 6}, {6, 1, 10}, {9, 0, 11}, {9, 11, 2}, {9, 2, 5},  {7, 2, 11},
};

}  // namespace

void Draw::line(const math::TVector<float, 2>& from, const math::TVector<float, 2>& to) {
    glBegin(GL_LINES);
    glVertex2f(from.x(), from.y());
    glVertex2f(to.x(), to.y());
    glEnd();
}

void Draw::triMesh(unsigned int mode, const float* vertices, const float* texCoords, const float* normals,
                   const unsigned int* indices, int count) {
    if (!indices || !vertices || count <= 0)
        return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertices);
    if (texCoords) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(3, GL_FLOAT, 0, texCoords);
    } else {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    if (normals) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, normals);
    } else {
        glDisableClientState(GL_NORMAL_ARRAY);
    }
    glDrawElements(mode, count, GL_UNSIGNED_INT, indices);
    // The arrays belong to the caller and may go once this returns: no array stays switched on
    // pointing at them.
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
}

void Draw::stdArraw() {
    glBegin(GL_LINES);
    glVertex3f(0, 0, 0);
    glVertex3f(0.8f, 0, 0);
    glEnd();

    const Quadric tip;
    glPushMatrix();
    glTranslatef(0.8f, 0, 0);
    glRotatef(90, 0, 1, 0);
    tip.cylinder(0.05, 0, 0.2, 12, 2);
    glPopMatrix();
}

void Draw::stdAxes() {
    ColorTable::get(ColorTable::RED).bind();
    stdArraw();

    glPushMatrix();
    glRotatef(90, 0, 0, 1);
    ColorTable::get(ColorTable::GREEN).bind();
    stdArraw();
    glPopMatrix();

    glPushMatrix();
    glRotatef(-90, 0, 1, 0);
    ColorTable::get(ColorTable::BLUE).bind();
    stdArraw();
    glPopMatrix();
}

void Draw::cylinder(float length, float radius, unsigned int sideMode, unsigned int capMode) {
    const float h = length / 2;

    tubeSide(sideMode, radius, h, CYLINDER_SIDES, CYLINDER_COS, CYLINDER_SIN);

    glShadeModel(GL_FLAT);

    cylinderCap(capMode, radius, h, 1);
    cylinderCap(capMode, radius, -h, -1);
}

void Draw::capsule(float length, float radius, unsigned int mode, int bands) {
    // More bands than any eye can tell apart would only cost time, or overflow the side count.
    bands = std::min(bands, MAX_CAPSULE_BANDS);
    const int n = 4 * bands;
    const float h = length / 2;
    // Without sides there is no step to turn by: the angle is only formed when it exists.
    float stepCos = 1;
    float stepSin = 0;
    if (n > 0) {
        const float step = 6.2831855f / static_cast<float>(n);
        stepCos = std::cos(step);
        stepSin = std::sin(step);
    }

    tubeSide(mode, radius, h, n, stepCos, stepSin);

    capsuleEnd(mode, radius, h, bands, n, stepCos, stepSin, 1);
    capsuleEnd(mode, radius, h, bands, n, stepCos, stepSin, -1);
}

void Draw::stdUnitBox(unsigned int mode) {
    const int faces = mode == GL_QUADS ? 6 : 4;
    for (int f = 0; f < faces; ++f) {
        const BoxFace& face = BOX_FACES[f];
        glNormal3fv(face.normal);
        glBegin(mode);
        for (const BoxCorner& corner : face.corners) {
            glTexCoord2f(corner.s, corner.t);
            glVertex3f(corner.x, corner.y, corner.z);
        }
        glEnd();
    }
}

void Draw::spherePatch(const float* p1, const float* p2, const float* p3, int level) {
    level = std::min(level, MAX_SPHERE_LEVEL);
    if (level <= 0) {
        for (const float* p : {p1, p2, p3}) {
            glNormal3fv(p);
            glVertex3fv(p);
        }
        return;
    }
    float m12[3];
    float m23[3];
    float m31[3];
    unitMidpoint(p1, p2, m12);
    unitMidpoint(p2, p3, m23);
    unitMidpoint(p3, p1, m31);
    spherePatch(p1, m12, m31, level - 1);
    spherePatch(m12, p2, m23, level - 1);
    spherePatch(m12, m23, m31, level - 1);
    spherePatch(m31, m23, p3, level - 1);
}

void Draw::stdUnitSphere(unsigned int mode, int level) {
    glBegin(mode);
    for (const int* face : ICO_FACES)
        spherePatch(ICO_VERTICES[face[2]], ICO_VERTICES[face[1]], ICO_VERTICES[face[0]], level);
    glEnd();
}

}  // namespace glServer
