// The camera maths of the left-handed world: view = diag(1, 1, −1) · inverse(camera world pose), so the
// camera's +x is screen right and it looks along its +z; projection is OpenGL's.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace render {

struct CameraPose {
    glm::vec3 position{0, 0, 0};
    glm::quat rotation{1, 0, 0, 0};
    float fieldOfView = 60.0f;  // vertical, degrees
    // The top and bottom edges as tangents above the look, when the lens is shifted (both 0: the
    // field of view, symmetric).
    float frameTop = 0.0f, frameBottom = 0.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
};

class ViewMath {
public:
    static glm::mat4 view(const CameraPose& cam);
    static glm::mat4 projection(const CameraPose& cam, float aspect);
    // World point to window pixels (origin top left); z is the depth in [0, 1]. False behind the camera.
    static bool worldToScreen(const glm::mat4& viewProj, glm::vec3 p, float width, float height,
                              glm::vec3& out);
};

}  // namespace render
