#pragma once

#include <GL/glu.h>

namespace glServer {

/**
 * One GLU quadric that draws filled with smooth normals, deleted with the object. Lives for one
 * drawing call on the thread that holds the OpenGL context.
 */
class Quadric {
public:
    Quadric() : mQuadric(gluNewQuadric()) {
        if (mQuadric) {
            gluQuadricDrawStyle(mQuadric, GLU_FILL);
            gluQuadricNormals(mQuadric, GLU_SMOOTH);
        }
    }
    ~Quadric() {
        if (mQuadric)
            gluDeleteQuadric(mQuadric);
    }
    Quadric(const Quadric&) = delete;
    Quadric& operator=(const Quadric&) = delete;

    /** A cone or cylinder along +z from the origin; nothing when GLU had no quadric to give. */
    void cylinder(double base, double top, double height, int slices, int stacks) const {
        if (mQuadric)
            gluCylinder(mQuadric, base, top, height, slices, stacks);
    }

private:
    GLUquadric* mQuadric;
};

}  // namespace glServer
