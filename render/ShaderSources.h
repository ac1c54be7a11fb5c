// The GLSL of the renderer. Each source is written once for both OpenGL 3.3 core and OpenGL ES 3.0:
// only the #version line differs (precision qualifiers stay, explicit float literals throughout).
#pragma once

#include <string>

namespace render {

struct ShaderSource {
    const char* name;
    const char* vertex;
    const char* fragment;
};

class ShaderSources {
public:
    static const ShaderSource& mesh();   // lit, textured and unlit models
    static const ShaderSource& globe();  // the Earth: day, night lights, seas' glint, air at the rim
    // Sprites, particles, trails, text and the UI: one program per QuadBatch kind.
    static const ShaderSource& batch(float kind);
    static const ShaderSource& stars();       // the star field as points at infinity
    static const ShaderSource& atmosphere();  // the glow round the globe's limb
    // A source body with its #version line: "330 core" or "300 es".
    static std::string withVersion(const char* body, bool es);
};

}  // namespace render
