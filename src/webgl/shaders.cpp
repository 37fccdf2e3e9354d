/*
 * Holds the GLSL sources that draw a sphere and gathers the values they run on from the GL state.
 * The vertex shader takes a point of the unit sphere, places it and works out one colour there;
 * the fragment shader only writes that colour as interpolated across the triangle. shaderInputs
 * reads the current matrices, the light and the front material, and folds the radius into the
 * modelview, so the same unit points serve spheres of any size. Its fields bear the same names as
 * the vertex shader's uniforms.
 */
#include "shaders.h"

// GL 1.1's lighting of a vertex (its section 2.13.1, "Lighting"), as far as this layer does it: one-sided, with
// light 0 alone, no spotlight, no fall-off with distance, and the viewer far away along +Z
// (GL_LIGHT_MODEL_LOCAL_VIEWER off).
const char kVertexShader[] = R"(
attribute vec3 unitPoint;
uniform mat4 modelview;
uniform mat3 normalMatrix;
uniform mat4 projection;
uniform bool lighting;
uniform vec4 color;
uniform vec4 sceneAmbient;
uniform bool light0;
uniform vec4 lightAmbient;
uniform vec4 lightDiffuse;
uniform vec4 lightSpecular;
uniform vec4 lightPosition;
uniform vec4 materialEmission;
uniform vec4 materialAmbient;
uniform vec4 materialDiffuse;
uniform vec4 materialSpecular;
uniform float materialShininess;
varying vec4 vertexColor;

// The colour of a vertex at eye, in eye coordinates, with the normal there, which is used as it comes (GL_NORMALIZE
// is off).
vec4 lit(vec4 eye, vec3 normal) {
    // The material's own light, and its ambient colour in the light model's ambient light.
    vec3 sum = materialEmission.rgb + materialAmbient.rgb * sceneAmbient.rgb;
    if (light0) {
        // The unit vector from the vertex to a light at a point (w not 0), or towards a light far away (w = 0).
        vec3 toLight = normalize(lightPosition.w == 0.0 ? lightPosition.xyz
                                                        : lightPosition.xyz / lightPosition.w - eye.xyz / eye.w);
        float facing = dot(normal, toLight);
        // The light's ambient part, and its diffuse part by how squarely it falls; none from behind.
        sum += materialAmbient.rgb * lightAmbient.rgb;
        sum += max(facing, 0.0) * materialDiffuse.rgb * lightDiffuse.rgb;
        // The highlight, on the lit side only: the normal against the half-way vector between the light and the
        // viewer, raised to the shininess. GL raises every number to the power 0 as 1, where GLSL leaves pow(0, 0)
        // undefined.
        if (facing > 0.0) {
            float halfway = max(dot(normal, normalize(toLight + vec3(0.0, 0.0, 1.0))), 0.0);
            float highlight = materialShininess == 0.0 ? 1.0 : pow(halfway, materialShininess);
            sum += highlight * materialSpecular.rgb * lightSpecular.rgb;
        }
    }
    // Each colour clamped to [0, 1]; alpha is the diffuse colour's.
    return vec4(clamp(sum, 0.0, 1.0), clamp(materialDiffuse.a, 0.0, 1.0));
}

void main() {
    // The point, scaled to the sphere's radius as freeglut scales it, to eye coordinates and on to clip coordinates;
    // its normal is the unit sphere's point itself.
    vec4 eye = modelview * vec4(unitPoint, 1.0);
    gl_Position = projection * eye;
    vertexColor = lighting ? lit(eye, normalMatrix * unitPoint) : color;
}
)";

// GLSL ES gives fragment shaders no default float precision, so without the precision line this
// would not compile. vertexColor must keep the type it has in the vertex shader, or the two will
// not link.
const char kFragmentShader[] = R"(
precision mediump float;
varying vec4 vertexColor;

void main() {
    gl_FragColor = vertexColor;
}
)";

ShaderInputs shaderInputs(const GlState& state, float radius)
{
    // The top of the stack is the current matrix; top must be a valid index, as it is not checked
    // here.
    const Matrix& modelview = state.modelview.matrices[state.modelview.top];
    const Matrix scale = {radius, 0, 0, 0, 0, radius, 0, 0, 0, 0, radius, 0, 0, 0, 0, 1};
    // The scale goes on the right so that it acts on the unit point before the modelview does. The
    // normal matrix comes from the modelview without it: a radius of 2 would otherwise halve the
    // normals, which the shader does not bring back to unit length, and dim the lighting. The
    // colour is read only with lighting off, so it is zeroed while lighting is on, and states that
    // differ in nothing else give equal inputs. The designators must keep the order in which
    // ShaderInputs declares its fields.
    return {
        .modelview = multiply(modelview, scale),
        .normalMatrix = normalMatrix(modelview),
        .projection = state.projection.matrices[state.projection.top],
        .lighting = state.lighting,
        .color = state.lighting ? Vec4{} : state.color,
        .sceneAmbient = state.lightModelAmbient,
        .light0 = state.light0,
        .lightAmbient = state.light.ambient,
        .lightDiffuse = state.light.diffuse,
        .lightSpecular = state.light.specular,
        .lightPosition = state.light.position,
        .materialEmission = state.front.emission,
        .materialAmbient = state.front.ambient,
        .materialDiffuse = state.front.diffuse,
        .materialSpecular = state.front.specular,
        .materialShininess = state.front.shininess,
    };
}
