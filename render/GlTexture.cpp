/*
 * Holds one OpenGL 2D texture name and fills it either with RGBA levels that are already reduced
 * in size, or with a single-channel surface that is patched piece by piece. Uploading RGBA
 * replaces the texture object, while createR8 reuses the name and updateR8 writes into what
 * createR8 allocated. The calls go to the current GL context, so one must be current, also when
 * the object is destroyed. The filling methods leave the texture bound on whichever unit is
 * active; bind picks the unit itself.
 */
#include "render/GlTexture.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "render/Image.h"

namespace render {

GlTexture::~GlTexture() {
    if (id_) glDeleteTextures(1, &id_);
}

namespace {

// Whether a texture's whole mipmap chain can be allocated at once: otherwise the driver may move it
// as each level arrives.
bool hasTextureStorage() {
    // Immutable storage is core from desktop GL 4.2 and ES 3.0; older desktop contexts need the
    // extension.
    return epoxy_is_desktop_gl()
               ? epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_texture_storage")
               : epoxy_gl_version() >= 30;
}

}  // namespace

void GlTexture::uploadRgba(const std::vector<Image>& levels, bool repeatU, float anisotropy,
                           bool blendLevels) {
    // Without a usable first level the previous texture stays as it was.
    if (levels.empty() || levels.front().empty()) return;
    // A fresh texture each time: one made with storage cannot be given another size.
    if (id_) glDeleteTextures(1, &id_);
    glGenTextures(1, &id_);
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int count = static_cast<int>(levels.size());
    const bool storage = hasTextureStorage();
    // Storage fixes the size of all levels now, each half the one before and at least 1, so the
    // images must follow that halving, as Image::mipChain does.
    if (storage) glTexStorage2D(GL_TEXTURE_2D, count, GL_RGBA8, levels[0].width, levels[0].height);
    for (int i = 0; i < count; ++i) {
        const Image& img = levels[static_cast<std::size_t>(i)];
        if (storage)
            glTexSubImage2D(GL_TEXTURE_2D, i, 0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE,
                            img.pixels.data());
        else
            glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         img.pixels.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeatU ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The default maximum level is 1000; without this a shorter chain would count as incomplete
    // and not sample properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, count - 1);
    glTexParameteri(
        GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
        count > 1 ? (blendLevels ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST) : GL_LINEAR);
    if (anisotropy > 1 && count > 1 && epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic")) {
        float most = 1;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
        // The request is capped by the driver's limit: asking for 16 where the limit is 8 gives 8.
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(most, anisotropy));
    }
}

void GlTexture::createR8(int width, int height) {
    if (!id_) glGenTextures(1, &id_);
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A null pointer allocates without filling, so texels are undefined until updateR8 writes
    // them.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
}

void GlTexture::updateR8(int x, int y, int width, int height, const std::uint8_t* data) {
    if (!id_ || width <= 0 || height <= 0) return;
    glBindTexture(GL_TEXTURE_2D, id_);
    // Single-byte rows can have a width that is no multiple of 4; the default alignment of 4 would
    // skew them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RED, GL_UNSIGNED_BYTE, data);
}

void GlTexture::bind(int unit) const {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, id_);
}

}  // namespace render
