#include "render/ShaderSources.h"

namespace render {

namespace {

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
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec2 vGlowShine;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    vColor = aColor;
    vGlowShine = aGlowShine;
    gl_Position = uViewProj * world;
}
)";

// uMode: 0 lit, 1 unlit, 2 the Earth (ocean glint, night lights, air at the rim).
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
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform float uAmbient;
uniform vec3 uCameraPos;
uniform sampler2D uTexture;
uniform sampler2D uNight;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(uCameraPos - vWorldPos);
    vec3 l = -normalize(uLightDir);
    vec3 base = mix(vColor.rgb, vColor.rgb * uColor.rgb, vColor.a);
    vec3 tex = vec3(1.0);
    if (uUseTexture == 1) tex = texture(uTexture, vUv).rgb;
    base *= tex;
    if (uMode == 1) {
        fragColor = vec4(min(base + uEmission, vec3(1.0)), uColor.a);
        return;
    }
    float ndl = dot(n, l);
    float diffuse = max(ndl, 0.0);
    float shine = vGlowShine.y;
    vec3 h = normalize(l + v);
    float specular = pow(max(dot(n, h), 0.0), mix(10.0, 80.0, shine)) * shine * step(0.0, ndl);
    float facing = max(dot(n, v), 0.0);
    float rim = pow(1.0 - facing, 3.0);
    // Cool fill from space, warm key from the light.
    vec3 ambient = uAmbient * vec3(0.62, 0.7, 0.95);
    // The Earth's picture is already bright: light it a little softer so the sunlit desert keeps its colour.
    float key = uMode == 2 ? 0.82 : 1.0;
    vec3 col = base * (ambient + uLightColor * diffuse * key);
    col += uLightColor * specular * 0.8;
    col += rim * 0.35 * (ambient + uLightColor * 0.3) * base;
    if (uMode == 2) {
        float ocean = clamp((tex.b - max(tex.r, tex.g) * 0.9) * 5.0, 0.0, 1.0);
        float glint = pow(max(dot(n, h), 0.0), 60.0) * step(0.0, ndl);
        col += uLightColor * glint * ocean * 0.55;
        float night = clamp(-ndl * 4.0 + 0.2, 0.0, 1.0);
        vec2 gx = dFdx(vUv), gy = dFdy(vUv);
        if (night > 0.0) col += textureGrad(uNight, vUv, gx, gy).rgb * vec3(1.0, 0.85, 0.6) * night * 0.9;
        float air = pow(1.0 - facing, 2.2);
        col += vec3(0.32, 0.58, 1.0) * air * (0.15 + 0.85 * clamp(ndl + 0.3, 0.0, 1.0));
    }
    col = mix(col, base * 1.15, vGlowShine.x);
    col += uEmission;
    fragColor = vec4(min(col, vec3(1.0)), uColor.a);
}
)";

const char* kBatchVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aTexture;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out float vTexture;
void main() {
    vUv = aUv;
    vColor = aColor;
    vTexture = aTexture;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Colours are premultiplied; alpha 0 with colour adds light. Texture 0 is the sprite atlas,
// 1 the text atlas (coverage in red).
const char* kBatchFragment = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
in float vTexture;
uniform sampler2D uSprites;
uniform sampler2D uText;
out vec4 fragColor;
void main() {
    vec4 sprite = texture(uSprites, vUv);
    float coverage = texture(uText, vUv).r;
    vec4 s = mix(sprite, vec4(coverage), step(0.5, vTexture));
    fragColor = s * vColor;
}
)";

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
const ShaderSource& ShaderSources::batch() {
    static const ShaderSource s{"batch", kBatchVertex, kBatchFragment};
    return s;
}
const ShaderSource& ShaderSources::stars() {
    static const ShaderSource s{"stars", kStarsVertex, kStarsFragment};
    return s;
}
const ShaderSource& ShaderSources::atmosphere() {
    static const ShaderSource s{"atmosphere", kAtmosphereVertex, kAtmosphereFragment};
    return s;
}

std::string ShaderSources::withVersion(const char* body, bool es) {
    return std::string(es ? "#version 300 es\n" : "#version 330 core\n") + body;
}

}  // namespace render
