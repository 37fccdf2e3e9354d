#include "scene/frame.h"

#include <GL/freeglut.h>
#include <GL/glu.h>

#include "scene/body_catalogue.h"
#include "scene/scene_state.h"

namespace {

void rotate(std::int32_t angleDeg, Vec3 axis) { glRotatef(static_cast<float>(angleDeg), axis.x, axis.y, axis.z); }

void sphere(const BodySpec& row)
{
    glColor3f(row.colour.x, row.colour.y, row.colour.z);
    glutSolidSphere(row.radius, row.slices, row.stacks);
}

// The planet's moon, or none.
const BodySpec* moonOf(const BodySpec& planet)
{
    for (const BodySpec& row : kBodyCatalogue) {
        if (row.parent == planet.body && isMoon(row)) {
            return &row;
        }
    }
    return nullptr;
}

// Draws the Sun or a planet, and a planet's moon inside the planet's spun frame. Each call multiplies the matrix on
// the right, so the transforms act on the sphere in the reverse of the order they are made: read from the sphere
// outwards, it is turned about its own axis (spin), moved out to its place (offset), and then carried around its
// parent (orbit). The moon's three come after the planet's spin, so they happen inside the planet's turned frame.
// That a planet has one moon at most, and a moon none, is the catalogue's rule (body_catalogue.h), which this
// relies on: moonOf finds one moon, and the moon's transforms go on the planet's matrix with no push of their own.
void drawBody(const BodySpec& planet)
{
    glPushMatrix();
    if (planet.parent != kNoParent) {
        rotate(sceneState.orbitDeg[planet.body], planet.orbitAxis);
        glTranslatef(planet.offset.x, planet.offset.y, planet.offset.z);
    }
    rotate(sceneState.spinDeg[planet.body], planet.spinAxis);
    sphere(planet);
    if (const BodySpec* moon = moonOf(planet)) {
        rotate(sceneState.orbitDeg[moon->body], moon->orbitAxis);
        glTranslatef(moon->offset.x, moon->offset.y, moon->offset.z);
        rotate(sceneState.spinDeg[moon->body], moon->spinAxis);
        sphere(*moon);
    }
    glPopMatrix();
}

}  // namespace

void display()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glPointSize(3.0f);
    glLineWidth(2.0f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glLoadIdentity();
    gluLookAt(0.0, 0.0, static_cast<double>(sceneState.cameraDistance), 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
    for (const BodySpec& row : kBodyCatalogue) {
        if (!isMoon(row)) {
            drawBody(row);
        }
    }
    glutSwapBuffers();
}
