// A linked GLSL program with its uniform locations looked up once by name.
#pragma once

#include <string>
#include <unordered_map>

namespace render {

struct ShaderSource;

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links for desktop GL 3.3 core or GL ES 3.0; false with the driver's log.
    bool build(const ShaderSource& src, bool es, std::string& error);
    void use() const;
    // -1 for a uniform the program does not have (the driver may drop unused ones).
    int uniform(const char* name);
    unsigned id() const { return id_; }

private:
    unsigned id_ = 0;
    std::unordered_map<std::string, int> uniforms_;
};

}  // namespace render
