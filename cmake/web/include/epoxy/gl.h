// The browser build's stand-in for libepoxy: WebGL2 is OpenGL ES 3.0, whose entry points Emscripten
// links directly, so only the few queries the renderer makes through epoxy are needed.
#pragma once

#include <GLES3/gl3.h>
// After gl3.h, whose types it uses: the anisotropic filtering enums.
#include <GLES2/gl2ext.h>

#include <cstring>

inline bool epoxy_is_desktop_gl() {
    return false;
}

inline int epoxy_gl_version() {
    return 30;
}

// Emscripten names the WebGL extensions it can enable with a GL_ prefix.
inline bool epoxy_has_gl_extension(const char* name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (e && std::strcmp(e, name) == 0) return true;
    }
    return false;
}

// Desktop-only state the renderer sets when it is not on ES; named so the shared code compiles.
#ifndef GL_PROGRAM_POINT_SIZE
#define GL_PROGRAM_POINT_SIZE 0x8642
#endif
