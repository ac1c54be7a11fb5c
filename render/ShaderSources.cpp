/*
 * Holds the GLSL for models, the globe, flat quads, stars and the air, and hands it out as pairs
 * of vertex and fragment source. The bodies carry no version line: withVersion() puts the right
 * one in front, so one text serves both desktop GL and GL ES. Attribute locations are fixed in the
 * text and must match the vertex arrays that feed them, and the uniform names must match those the
 * renderer looks up. Apart from see-through models, the output suits blending with GL_ONE and
 * GL_ONE_MINUS_SRC_ALPHA.
 */
#include "render/ShaderSources.h"

#include "render/QuadBatch.h"

namespace render {

namespace {

// The push for the outline comes after uModel, so uInflate is in world units and the model's scale
// does not change the width. The normal is normalized first because uNormalMatrix changes its
// length under scaling. The alpha of aColor is no opacity: the fragment shader uses it as the
// share of uColor's tint, so 0 keeps the vertex colour and 1 multiplies it fully.
const char* kMeshVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec2 aGlowShine;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform float uInflate;  // the outline pass: pushed out along the normals by this much
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec2 vGlowShine;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vNormal = uNormalMatrix * aNormal;
    if (uInflate != 0.0) world.xyz += normalize(vNormal) * uInflate;
    vWorldPos = world.xyz;
    vUv = aUv;
    vColor = aColor;
    vGlowShine = aGlowShine;
    gl_Position = uViewProj * world;
}
)";

// uMode: 0 lit, 1 unlit, 2 the outline's flat colour. uRim: a light of its own on the edges that
// parts a model from the ground behind it, whatever the ground's colour.
const char* kMeshFragment = R"(
precision highp float;
precision highp int;
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec2 vGlowShine;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform int uMode;
uniform int uUseTexture;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbientColor;
uniform vec3 uCameraPos;
uniform vec3 uRim;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    if (uMode == 2) {
        fragColor = vec4(uColor.rgb, 1.0);
        return;
    }
    vec3 base = mix(vColor.rgb, vColor.rgb * uColor.rgb, vColor.a);
    if (uUseTexture == 1) base *= texture(uTexture, vUv).rgb;
    if (uMode == 1) {
        fragColor = vec4(base + uEmission, uColor.a);
        return;
    }
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(uCameraPos - vWorldPos);
    float ndl = dot(n, uToLight);
    float diffuse = max(ndl, 0.0);
    float shine = vGlowShine.y;
    vec3 h = normalize(uToLight + v);
    float specular = pow(max(dot(n, h), 0.0), mix(10.0, 80.0, shine)) * shine * step(0.0, ndl);
    float edge = 1.0 - max(dot(n, v), 0.0);
    float rim = edge * edge * edge;
    vec3 col = base * (uAmbientColor + uLightColor * diffuse);
    col += uLightColor * specular * 0.8;
    col += rim * 0.35 * (uAmbientColor + uLightColor * 0.3) * base;
    col = mix(col, base * 1.15, vGlowShine.x);
    col += uRim * (edge * edge);
    // No clamping here: the window's 8-bit colours clamp what is written.
    col += uEmission;
    fragColor = vec4(col, uColor.a);
}
)";

// Shading terms are worked out per corner and interpolated. Where the surface faces the camera
// edge is 0, at the silhouette 1; with dot(n, v) = 0.5 the rim's share is 0.125 and the glow about
// 0.22. The light's angle is passed on unclamped because the fragment shader needs its negative
// side: the night lights start below 0.05 and are full from -0.2 down.
const char* kGlobeVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec3 uCameraPos;
uniform vec3 uToLight;
out vec2 vUv;
out vec3 vShade;  // the light's angle, the rim's share, the air's glow
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = normalize(uNormalMatrix * aNormal);
    vec3 v = normalize(uCameraPos - world.xyz);
    float edge = 1.0 - max(dot(n, v), 0.0);
    vShade = vec3(dot(n, uToLight), edge * edge * edge, pow(edge, 2.2));
    vUv = aUv;
    gl_Position = uViewProj * world;
}
)";

// The Earth covers most of the screen, so every operation here is paid a million times a frame:
// what varies slowly over the sphere comes from the corners, the day picture carries the night
// lights in its alpha (one fetch), and the generic highlight and glow the Earth has none of are left
// out. No sea glint: the light rides with the satellite, so a glint would sit still on the screen
// under it as a pale blob.
const char* kGlobeFragment = R"(
precision highp float;
precision highp int;
in vec2 vUv;
in vec3 vShade;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform int uUseTexture;
uniform vec3 uLightColor;
uniform vec3 uAmbientColor;
uniform vec3 uRimColor;
uniform vec3 uNightColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 tex = uUseTexture == 1 ? texture(uTexture, vUv) : vec4(1.0, 1.0, 1.0, 0.0);
    vec3 base = uColor.rgb * tex.rgb;
    float ndl = vShade.x;
    // The picture is already bright: light it a little softer so the sunlit desert keeps its colour.
    vec3 col = base * (uAmbientColor + uLightColor * (max(ndl, 0.0) * 0.82) + uRimColor * vShade.y);
    col += uNightColor * (tex.a * clamp(0.2 - ndl * 4.0, 0.0, 1.0));
    col += vec3(0.32, 0.58, 1.0) * (vShade.z * (0.15 + 0.85 * clamp(ndl + 0.3, 0.0, 1.0)));
    // No clamping here: the window's 8-bit colours clamp what is written.
    col += uEmission;
    fragColor = vec4(col, uColor.a);
}
)";

// Shared by the three batch programs, for world quads and UI alike; only uViewProj differs. The
// vertex's kind is not read here, since QuadBatch::draw() has already picked the program by it.
const char* kBatchVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Colours are premultiplied; alpha 0 with colour adds light. One program per kind of quad.
const char* kBatchSpriteFragment = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uSprites;
out vec4 fragColor;
void main() {
    fragColor = texture(uSprites, vUv) * vColor;
}
)";

// The text atlas holds coverage in red.
const char* kBatchTextFragment = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uText;
out vec4 fragColor;
void main() {
    fragColor = vec4(texture(uText, vUv).r) * vColor;
}
)";

// The colour is already premultiplied, so it goes out as it is: 0.5 white with alpha 0.5 leaves
// half of what lies behind.
const char* kBatchSolidFragment = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// The w of 0 makes aDirection a direction, so no translation could move the stars. Setting z to
// 0.99999 of w puts them just short of the far plane: they pass the depth test against a cleared
// buffer but lose to nearer models. The twinkle runs from 0.7 to 1, its phase taken from the
// direction so that stars do not pulse together.
const char* kStarsVertex = R"(
precision highp float;
layout(location = 0) in vec3 aDirection;
layout(location = 1) in vec4 aColor;
layout(location = 2) in float aSize;
uniform mat4 uViewRotProj;
uniform float uPointScale;
uniform float uTime;
out vec4 vColor;
void main() {
    vec4 p = uViewRotProj * vec4(aDirection, 0.0);
    gl_Position = vec4(p.xy, p.w * 0.99999, p.w);
    float twinkle = 0.85 + 0.15 * sin(uTime * (1.0 + aSize) + aDirection.x * 91.0 + aDirection.y * 47.0);
    vColor = vec4(aColor.rgb * twinkle, aColor.a);
    gl_PointSize = max(aSize * uPointScale, 1.0);
}
)";

// d is 0 at the point's centre and 1 at the middle of its sides; the corners, at about 1.41, clamp
// to nothing, which makes the square round. Squaring softens the falloff: halfway out, 0.25 is
// left. Alpha 0 makes the star add light.
const char* kStarsFragment = R"(
precision highp float;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float d = length(gl_PointCoord - vec2(0.5)) * 2.0;
    float a = clamp(1.0 - d, 0.0, 1.0);
    a = a * a;
    fragColor = vec4(vColor.rgb * a * vColor.a, 0.0);
}
)";

// Serves both forms of the air: the ring is drawn with an identity uModel, the full shell with a
// sphere scaled and moved to the globe. The fragment shader needs only the world position, to
// rebuild the ray from the camera.
const char* kAtmosphereVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec3 vWorldPos;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    gl_Position = uViewProj * world;
}
)";

// The ray's closest approach to the centre sets the glow, brighter on the lit side.
const char* kAtmosphereFragment = R"(
precision highp float;
in vec3 vWorldPos;
uniform vec3 uCameraPos;
uniform vec3 uCentre;
uniform float uRadius;
uniform float uShell;
uniform vec3 uLightDir;
out vec4 fragColor;
void main() {
    vec3 dir = normalize(vWorldPos - uCameraPos);
    float t = dot(uCentre - uCameraPos, dir);
    vec3 closest = uCameraPos + dir * t;
    float d = length(closest - uCentre);
    float h = max(d - uRadius, 0.0) / (uShell - uRadius);
    float glow = exp(-h * 4.5) * (1.0 - smoothstep(0.75, 1.0, h));
    vec3 up = normalize(closest - uCentre);
    float lit = clamp(dot(up, -normalize(uLightDir)) * 0.6 + 0.5, 0.12, 1.0);
    vec3 col = vec3(0.3, 0.56, 1.0) * glow * lit * 0.9;
    fragColor = vec4(col, 0.0);
}
)";

}  // namespace

const ShaderSource& ShaderSources::mesh() {
    static const ShaderSource s{"mesh", kMeshVertex, kMeshFragment};
    return s;
}
// Uses the same locations 0 to 2 as the mesh shader, so a model's vertex array works with either.
// It has no uMode, uRim or uInflate, so drawMesh() must test those locations before setting them,
// and an unlit globe goes through the mesh program.
const ShaderSource& ShaderSources::globe() {
    static const ShaderSource s{"globe", kGlobeVertex, kGlobeFragment};
    return s;
}
// Any kind other than kText or kSolid gets the sprite program. Exact comparison works because the
// kinds are small whole numbers, which a float holds exactly.
const ShaderSource& ShaderSources::batch(float kind) {
    static const ShaderSource sprite{"batch sprites", kBatchVertex, kBatchSpriteFragment};
    static const ShaderSource text{"batch text", kBatchVertex, kBatchTextFragment};
    static const ShaderSource solid{"batch plain", kBatchVertex, kBatchSolidFragment};
    return kind == QuadBatch::kText ? text : (kind == QuadBatch::kSolid ? solid : sprite);
}
const ShaderSource& ShaderSources::stars() {
    static const ShaderSource s{"stars", kStarsVertex, kStarsFragment};
    return s;
}
const ShaderSource& ShaderSources::atmosphere() {
    static const ShaderSource s{"atmosphere", kAtmosphereVertex, kAtmosphereFragment};
    return s;
}

// GLSL wants #version before anything but blanks and comments, so it cannot follow the body's
// precision lines. Those lines are needed by ES fragment shaders, which have no default float
// precision, and have no effect in desktop GLSL.
std::string ShaderSources::withVersion(const char* body, bool es) {
    return std::string(es ? "#version 300 es\n" : "#version 330 core\n") + body;
}

}  // namespace render
