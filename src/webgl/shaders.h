#pragma once

#include <cstddef>

#include "gl_state.h"
#include "matrix.h"

// The web GL layer's two shaders, in GLSL ES 1.00 as WebGL 1 compiles them, and what they take for one draw: what a
// shader-based program does instead of GL 1.1's transform and lighting.

// Each point of a sphere into clip coordinates, with its colour lit as GL 1.1 lights a vertex.
extern const char kVertexShader[];
// Each pixel the colour interpolated between its triangle's corners, as GL_SMOOTH shades.
extern const char kFragmentShader[];
// The vertex shader's one attribute: a point of the sphere of radius 1, which is also the sphere's normal there.
inline constexpr char kPointAttribute[] = "unitPoint";

// What the vertex shader's uniforms hold for one sphere.
struct ShaderInputs {
    Matrix modelview{};      // the unit sphere to eye coordinates: the top of the modelview stack, times the radius
    Matrix3 normalMatrix{};  // normals to eye coordinates: the inverse transpose of the modelview's 3 × 3
    Matrix projection{};     // eye to clip coordinates: the top of the projection stack
    bool lighting = false;   // GL_LIGHTING
    Vec4 color{};            // the current colour, which an unlit vertex takes; unused, and 0, while lighting is on
    Vec4 sceneAmbient{};     // GL_LIGHT_MODEL_AMBIENT
    bool light0 = false;     // GL_LIGHT0
    Vec4 lightAmbient{};     // light 0's colours
    Vec4 lightDiffuse{};
    Vec4 lightSpecular{};
    Vec4 lightPosition{};     // and its position in eye coordinates
    Vec4 materialEmission{};  // the front material, which lights every face while two-sided lighting is off
    Vec4 materialAmbient{};
    Vec4 materialDiffuse{};
    Vec4 materialSpecular{};
    float materialShininess = 0;
};

// The inputs for a sphere of the given radius drawn in GL's state.
ShaderInputs shaderInputs(const GlState& state, float radius);

// Calls use(name, member) for each of the vertex shader's uniforms, with the member of ShaderInputs that holds it.
template <typename Use>
constexpr void forEachUniform(Use&& use)
{
    use("modelview", &ShaderInputs::modelview);
    use("normalMatrix", &ShaderInputs::normalMatrix);
    use("projection", &ShaderInputs::projection);
    use("lighting", &ShaderInputs::lighting);
    use("color", &ShaderInputs::color);
    use("sceneAmbient", &ShaderInputs::sceneAmbient);
    use("light0", &ShaderInputs::light0);
    use("lightAmbient", &ShaderInputs::lightAmbient);
    use("lightDiffuse", &ShaderInputs::lightDiffuse);
    use("lightSpecular", &ShaderInputs::lightSpecular);
    use("lightPosition", &ShaderInputs::lightPosition);
    use("materialEmission", &ShaderInputs::materialEmission);
    use("materialAmbient", &ShaderInputs::materialAmbient);
    use("materialDiffuse", &ShaderInputs::materialDiffuse);
    use("materialSpecular", &ShaderInputs::materialSpecular);
    use("materialShininess", &ShaderInputs::materialShininess);
}

// How many uniforms the vertex shader has.
inline constexpr std::size_t kUniformCount = [] {
    std::size_t count = 0;
    forEachUniform([&count](const char* /*name*/, auto /*member*/) { ++count; });
    return count;
}();
