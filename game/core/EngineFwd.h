// The engine's classes as the game's headers name them: declared once here, so a header that only
// holds pointers or references to them needs no engine header of its own.
#pragma once

namespace engine {
class Animator;
class AudioSource;
class Collider;
class Component;
class Engine;
class FixedJoint;
class FloatingText;
class GameObject;
class MeshRenderer;
class Random;
class Rigidbody;
class SpriteRenderer;
class StateDump;
class TrailRenderer;
class Transform;
class UIButton;
class UIImage;
class UIInputField;
class UIText;
}  // namespace engine
