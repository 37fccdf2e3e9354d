/*
 * Reads back the GL state that opening the window left behind and compares it with the expected
 * lighting, culling, depth and material settings. Nothing here draws or changes that state, so the
 * values hold only as long as other tests in the same process restore what they switch.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "gl_context.h"

namespace {

// The name serves only the failure message, where the enum would print as a bare number.
struct Capability {
    const char* name;
    GLenum cap;
};

constexpr Capability kEnabledAtStartUp[] = {
    {"lighting", GL_LIGHTING},      {"light 0", GL_LIGHT0},        {"colour material", GL_COLOR_MATERIAL},
    {"face culling", GL_CULL_FACE}, {"depth test", GL_DEPTH_TEST},
};

struct FourFloats {
    const char* name;
    GLfloat value[4];
};

// Taking the array by reference makes the compiler insist on exactly four floats.
void expectFour(const FourFloats& expected, const GLfloat (&seen)[4])
{
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(seen[i], expected.value[i]) << expected.name << "[" << i << "]";
    }
}

TEST(StartUp, EnablesLightingCullingAndDepth)
{
    REQUIRE_GL_CONTEXT();
    for (const Capability& c : kEnabledAtStartUp) {
        EXPECT_TRUE(glIsEnabled(c.cap)) << c.name;
    }
    EXPECT_FALSE(glIsEnabled(GL_LIGHT1)) << "only one light";
    GLint value = 0;
    glGetIntegerv(GL_SHADE_MODEL, &value);
    EXPECT_EQ(value, GL_SMOOTH);
    glGetIntegerv(GL_FRONT_FACE, &value);
    EXPECT_EQ(value, GL_CCW);
    glGetIntegerv(GL_CULL_FACE_MODE, &value);
    EXPECT_EQ(value, GL_BACK);
    glGetIntegerv(GL_COLOR_MATERIAL_FACE, &value);
    EXPECT_EQ(value, GL_FRONT_AND_BACK);
    // With colour material enabled, this pair makes glColor set both the ambient and the diffuse
    // material.
    glGetIntegerv(GL_COLOR_MATERIAL_PARAMETER, &value);
    EXPECT_EQ(value, GL_AMBIENT_AND_DIFFUSE);
}

TEST(StartUp, PlacesTheLightOneUnitAboveTheEye)
{
    REQUIRE_GL_CONTEXT();
    GLfloat seen[4];
    // GL transforms a light's position by the modelview matrix when it is set and returns it in
    // eye space. The final 1 makes it a light at a point, not a direction.
    glGetLightfv(GL_LIGHT0, GL_POSITION, seen);
    expectFour({"light 0 position in eye space", {0, 1, 0, 1}}, seen);
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, seen);
    expectFour({"light 0 diffuse", {1, 1, 1, 1}}, seen);
    glGetLightfv(GL_LIGHT0, GL_AMBIENT, seen);
    expectFour({"light 0 ambient", {0, 0, 0, 1}}, seen);
    // This fill belongs to the light model, not to light 0, whose own ambient is black.
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, seen);
    expectFour({"light model ambient", {0.3f, 0.3f, 0.3f, 1}}, seen);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, seen);
    expectFour({"clear colour", {0, 0, 0, 0}}, seen);
}

TEST(StartUp, GivesBothFacesAShinyWhiteHighlight)
{
    REQUIRE_GL_CONTEXT();
    // glGetMaterialfv takes one face at a time and not GL_FRONT_AND_BACK, so each is read
    // separately.
    for (const GLenum face : {GLenum{GL_FRONT}, GLenum{GL_BACK}}) {
        GLfloat seen[4];
        glGetMaterialfv(face, GL_SPECULAR, seen);
        expectFour({face == GL_FRONT ? "front specular" : "back specular", {1, 1, 1, 1}}, seen);
        GLfloat shininess = 0;
        glGetMaterialfv(face, GL_SHININESS, &shininess);
        EXPECT_FLOAT_EQ(shininess, 40.0f) << (face == GL_FRONT ? "front" : "back");
    }
}

TEST(StartUp, LeavesNoGlError)
{
    REQUIRE_GL_CONTEXT();
    // GL keeps an error flag until it is read, so this also reports errors from earlier calls,
    // back to the last glGetError.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
