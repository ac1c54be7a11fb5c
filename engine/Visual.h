// The visual model the front end draws: meshes, trails, particle effects, sprites, floating texts,
// animations, the camera and the light. Data only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/MathUtil.h"

namespace engine {

class MeshRenderer : public Component {
public:
    std::string mesh;     // a mesh id the front end knows how to build
    std::string texture;  // optional texture id
    Vec4 color{1, 1, 1, 1};
    Vec3 emission{0, 0, 0};
    bool unlit = false;
    // Presentation only (colliders and poses stay as they are): drawn this many times larger about
    // the object's origin, children included, so a small model reads on screen; and a light edge
    // (rim colour) with a dark outline of this colour (alpha 0: none) that part it from any ground.
    float drawScale = 1.0f;
    Vec3 rim{0, 0, 0};
    Vec4 outline{0, 0, 0, 0};
};

class TrailRenderer : public Component {
public:
    float time = 1.0f;  // seconds a point stays
    float width = 0.3f;
    Vec4 color{1, 1, 1, 0.8f};
    bool emitting = true;
    void clear() { ++clearSerial_; }
    std::uint64_t clearSerial() const { return clearSerial_; }

private:
    std::uint64_t clearSerial_ = 0;
};

class ParticleEffect : public Component {
public:
    enum class Kind { Smoke, Fire, Explosion, Fireworks, Sparks, Ring };
    Kind kind = Kind::Smoke;
    Vec4 color{1, 1, 1, 1};
    float size = 1.0f;
    float duration = 1.0f;  // one cycle, seconds
    bool loop = true;
    bool playOnAwake = true;

    void awake() override;
    void play();
    void stop() { playing_ = false; }
    bool isPlaying() const;
    std::uint64_t playSerial() const { return serial_; }
    double startedAt() const { return startedAt_; }

private:
    bool playing_ = false;
    double startedAt_ = 0;
    std::uint64_t serial_ = 0;
};

// A flat picture in the world (markers, pointers, rings), optionally facing the camera.
class SpriteRenderer : public Component {
public:
    std::string sprite;
    Vec4 color{1, 1, 1, 1};
    Vec2 size{1, 1};
    bool billboard = false;
    // Below 1, only that share of a round sprite is drawn, clockwise from its top (a timer ring).
    float fill = 1.0f;
    // Above 0, a soft light of the sprite's colour behind it, this many times its size.
    float glow = 0.0f;
    // Presentation only: drawn this far from its object, in the object's own frame.
    Vec3 offset{0, 0, 0};
};

// Text in the world that faces the camera (names over satellites, captions).
class FloatingText : public Component {
public:
    std::string text;
    Vec4 color{1, 1, 1, 1};
    float size = 1.0f;  // world units of the line height
};

// Named animations with a current state.
class Animator : public Component {
public:
    void play(const std::string& state);
    const std::string& state() const { return state_; }
    double stateStartedAt() const { return startedAt_; }
    float speed = 1.0f;

private:
    std::string state_;
    double startedAt_ = 0;
};

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    // When the window is narrower than this width / height, the vertical angle widens so the view
    // keeps this much across (a 4:3 window still sees the sides of a 16:9 one); 0 keeps the angle
    // fixed. Windows taller than wide use the second, as their layouts are drawn for them.
    float fitAspect = 0.0f;
    float fitAspectUpright = 0.0f;
    // Upright windows only, when both are above 0: the view is at most `uprightHalf` tall either side
    // of its middle, and its top edge no higher than `uprightTop` above the look (both tangents of
    // the angle, up positive). The lens shifts, the camera does not move: a rig that looks down on a
    // globe keeps its horizon near the top of a tall screen instead of a third of sky above it.
    float uprightHalf = 0.0f;
    float uprightTop = 0.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Vec4 clearColor{0.01f, 0.01f, 0.03f, 1};
    int depth = 0;  // the highest active one draws
    // The vertical angle in degrees for a window of this width / height.
    float verticalFov(float aspect) const;
    // The view's top and bottom edges for a window of this width / height, as tangents of their angle
    // above the look (bottom negative): a lens shifted upright, else symmetric about the look.
    struct Frame {
        float top = 0, bottom = 0;
        float half() const { return (top - bottom) * 0.5f; }
    };
    Frame frame(float aspect) const;
};

class Light : public Component {
public:
    Vec3 color{1, 1, 1};
    float intensity = 1.0f;
    float ambient = 0.25f;
};

}  // namespace engine
