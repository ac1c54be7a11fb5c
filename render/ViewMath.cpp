/*
 * Turns a camera pose into view and projection matrices, and world points into window pixels.
 * worldToScreen expects projection times view, in that order.
 */
#include "render/ViewMath.h"

#include <glm/gtc/matrix_transform.hpp>

namespace render {

glm::mat4 ViewMath::view(const CameraPose& cam) {
    // The camera's world pose without scale: a scaled parent must not squash the picture.
    glm::mat4 world =
        glm::translate(glm::mat4(1), cam.position) * glm::mat4_cast(glm::normalize(cam.rotation));
    glm::mat4 flip = glm::scale(glm::mat4(1), glm::vec3(1, 1, -1));
    return flip * glm::inverse(world);
}

glm::mat4 ViewMath::projection(const CameraPose& cam, float aspect) {
    float nearClip = cam.nearClip > 0 ? cam.nearClip : 0.01f;
    // The far plane must lie beyond the near one, or the depth range would be empty.
    float farClip = cam.farClip > nearClip ? cam.farClip : nearClip + 1000.0f;
    aspect = aspect > 0 ? aspect : 1.0f;
    if (cam.frameTop > cam.frameBottom) {
        // Tangents times the near distance give the edges on the near plane: a top of 0.5 at near
        // 0.3 is 0.15.
        const float half = (cam.frameTop - cam.frameBottom) * 0.5f * aspect * nearClip;
        return glm::frustum(-half, half, cam.frameBottom * nearClip, cam.frameTop * nearClip, nearClip,
                            farClip);
    }
    float fov = glm::clamp(cam.fieldOfView, 1.0f, 179.0f);
    return glm::perspective(glm::radians(fov), aspect, nearClip, farClip);
}

bool ViewMath::worldToScreen(const glm::mat4& viewProj, glm::vec3 p, float width, float height,
                             glm::vec3& out) {
    glm::vec4 clip = viewProj * glm::vec4(p, 1);
    // Points behind or level with the camera would divide by zero or come out mirrored.
    if (clip.w <= 1e-6f) return false;
    glm::vec3 ndc = glm::vec3(clip) / clip.w;
    out = {(ndc.x * 0.5f + 0.5f) * width, (0.5f - ndc.y * 0.5f) * height, ndc.z * 0.5f + 0.5f};
    return true;
}

}  // namespace render
