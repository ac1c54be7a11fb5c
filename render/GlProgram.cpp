/*
 * Compiles and links a vertex and fragment shader pair into one GL program and remembers its
 * uniform locations by name. build swaps the new program in only once everything has succeeded, so
 * a failed rebuild leaves the previous program and its locations usable. All of it, destruction of
 * a built program included, needs the GL context current.
 */
#include "render/GlProgram.h"

#include <epoxy/gl.h>

#include <vector>

#include "render/ShaderSources.h"

namespace render {

namespace {

// The caller owns the shader in `out` on success; on failure it is deleted here and only `log` is
// set.
bool compile(GLenum type, const std::string& text, GLuint& out, std::string& log) {
    GLuint s = glCreateShader(type);
    const char* p = text.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zeroed byte, so an empty log reads as an empty string.
        std::vector<char> buf(static_cast<std::size_t>(len > 1 ? len : 1));
        glGetShaderInfoLog(s, len, nullptr, buf.data());
        log = buf.data();
        glDeleteShader(s);
        return false;
    }
    out = s;
    return true;
}

}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::build(const ShaderSource& src, bool es, std::string& error) {
    GLuint vs = 0, fs = 0;
    std::string log;
    if (!compile(GL_VERTEX_SHADER, ShaderSources::withVersion(src.vertex, es), vs, log)) {
        error = std::string(src.name) + " vertex shader: " + log;
        return false;
    }
    if (!compile(GL_FRAGMENT_SHADER, ShaderSources::withVersion(src.fragment, es), fs, log)) {
        glDeleteShader(vs);
        error = std::string(src.name) + " fragment shader: " + log;
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // GL keeps attached shaders alive until the program is deleted, so they can be released
    // whether or not the link worked.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> buf(static_cast<std::size_t>(len > 1 ? len : 1));
        glGetProgramInfoLog(p, len, nullptr, buf.data());
        error = std::string(src.name) + " link: " + buf.data();
        glDeleteProgram(p);
        return false;
    }
    if (id_) glDeleteProgram(id_);
    id_ = p;
    // Locations belong to one linked program and may differ in the next.
    uniforms_.clear();
    return true;
}

void GlProgram::use() const {
    glUseProgram(id_);
}

// A name the program lacks is cached as -1, which glUniform calls ignore.
int GlProgram::uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    int loc = glGetUniformLocation(id_, name);
    uniforms_.emplace(name, loc);
    return loc;
}

}  // namespace render
