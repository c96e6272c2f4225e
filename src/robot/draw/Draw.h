#pragma once

#include "lib/math/TVector.h"

namespace glServer {

/**
 * The drawing primitives of the body model, sent in OpenGL immediate mode in the current frame
 * (lengths in model units, metres for the body model). Every mode argument is an OpenGL
 * primitive type handed straight to glBegin or glDrawElements. No state of its own and no
 * instances; the caller provides the current OpenGL context and draws on its thread.
 */
class Draw {
public:
    /** The most subdivisions of a sphere: each level quadruples its triangles. */
    static constexpr int MAX_SPHERE_LEVEL = 8;
    /** The most latitude bands of a capsule's hemisphere (a capsule of 1024 sides). */
    static constexpr int MAX_CAPSULE_BANDS = 256;

    Draw() = delete;

    /** One segment in the plane z = 0. */
    static void line(const math::TVector<float, 2>& from, const math::TVector<float, 2>& to);

    /**
     * An indexed mesh from client arrays: three floats per vertex, per texture coordinate and
     * per normal. Nothing when indices or vertices is null or count is not positive. The arrays
     * this call uses are switched off again afterwards, and one it is not given is off while it
     * draws, so no later draw reads an array that has gone.
     */
    static void triMesh(unsigned int mode, const float* vertices, const float* texCoords,
                        const float* normals, const unsigned int* indices, int count);

    /** An arrow of length 1 along +x: a line to 0.8 and a cone tip from 0.8 to 1. */
    static void stdArraw();
    /** Arrows along x in red, y in green and z in blue. */
    static void stdAxes();

    /**
     * A closed cylinder along z, centred on the origin, with 24 sides; leaves the shade model
     * GL_FLAT.
     */
    static void cylinder(float length, float radius, unsigned int sideMode, unsigned int capMode);

    /**
     * A cylinder along z, centred on the origin, with a hemisphere on each end: 4 * bands sides
     * and bands latitude bands per hemisphere (at most MAX_CAPSULE_BANDS). With no bands only
     * the body's first vertex pair is sent; with fewer, an empty body.
     */
    static void capsule(float length, float radius, unsigned int mode, int bands);

    /**
     * The cube from -0.5 to 0.5 with texture coordinates. In GL_QUADS all six faces; in any
     * other mode only the four faces normal to y and z, each its own primitive.
     */
    static void stdUnitBox(unsigned int mode);

    /**
     * One triangle of the unit sphere, subdivided level times (at most MAX_SPHERE_LEVEL), as
     * normals and vertices only: the caller opens and closes the primitive.
     */
    static void spherePatch(const float* p1, const float* p2, const float* p3, int level);

    /** The unit sphere as an icosahedron subdivided level times (at most MAX_SPHERE_LEVEL). */
    static void stdUnitSphere(unsigned int mode, int level);
};

}  // namespace glServer
