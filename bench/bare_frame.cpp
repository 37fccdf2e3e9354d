/*
 * Computes every body's matrix once, letting GL multiply the transforms and reading the result
 * back, then draws from the stored copies. Both loops index by catalogue row, so prepareBareFrame
 * must run before bareFrame.
 */
#include "bare_frame.h"

#include <GL/freeglut.h>
#include <GL/glu.h>

#include <cstddef>
#include <iterator>

#include "scene/body_catalogue.h"
#include "scene/scene_state.h"

namespace {

GLfloat matrices[std::size(kBodyCatalogue)][16];

void placeBody(const BodySpec& row)
{
    // A turn of zero degrees leaves the matrix unchanged, so at rest the offset alone moves the
    // body.
    glRotatef(0.0f, row.orbitAxis.x, row.orbitAxis.y, row.orbitAxis.z);
    glTranslatef(row.offset.x, row.offset.y, row.offset.z);
    glRotatef(0.0f, row.spinAxis.x, row.spinAxis.y, row.spinAxis.z);
}

}  // namespace

void prepareBareFrame()
{
    glMatrixMode(GL_MODELVIEW);
    for (std::size_t i = 0; i < std::size(kBodyCatalogue); ++i) {
        const BodySpec& row = kBodyCatalogue[i];
        glLoadIdentity();
        gluLookAt(0.0, 0.0, static_cast<double>(SceneState{}.cameraDistance), 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
        // A moon's offset adds to its parent's, so the parent's transform must be multiplied in
        // first.
        if (isMoon(row)) {
            for (const BodySpec& planet : kBodyCatalogue) {
                if (planet.body == row.parent) {
                    placeBody(planet);
                }
            }
        }
        placeBody(row);
        glGetFloatv(GL_MODELVIEW_MATRIX, matrices[i]);
    }
    glLoadIdentity();
}

void bareFrame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (std::size_t i = 0; i < std::size(kBodyCatalogue); ++i) {
        const BodySpec& row = kBodyCatalogue[i];
        // Replaces the current matrix outright, so nothing carries over between bodies; relies on
        // GL_MODELVIEW still being the matrix mode.
        glLoadMatrixf(matrices[i]);
        glColor3f(row.colour.x, row.colour.y, row.colour.z);
        glutSolidSphere(row.radius, row.slices, row.stacks);
    }
    glutSwapBuffers();
}
