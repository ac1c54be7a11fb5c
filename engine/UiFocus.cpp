#include "engine/UiFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Ui.h"

namespace engine {

namespace {

Vec2 centre(const UIRect::Rect& r) {
    return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

UIRect::Rect rectOf(const GameObject& g) {
    const auto* r = g.getComponent<UIRect>();
    return r ? r->screenRect() : UIRect::Rect{};
}

Vec2 middle(const Input& in) {
    return {static_cast<float>(in.screenWidth) * 0.5f, static_cast<float>(in.screenHeight) * 0.5f};
}

}  // namespace

namespace {

// Pressable, and a finger at its centre would reach it; `targets` are the UI's hit targets.
bool reachable(const Ui& ui, const GameObject& g, const std::vector<Ui::HitTarget>& targets,
               const Input& in) {
    if (g.isDestroyed() || !Ui::visible(g)) return false;
    const auto* b = g.getComponent<UIButton>();
    const auto* f = g.getComponent<UIInputField>();
    if (!((b && b->enabled && b->interactable) || (f && f->enabled && f->interactable))) return false;
    const auto mine =
        std::find_if(targets.begin(), targets.end(), [&](const auto& t) { return t.object == &g; });
    if (mine == targets.end() || mine->rect.w <= 0 || mine->rect.h <= 0) return false;
    const Vec2 c = centre(mine->rect);
    if (c.x < 0 || c.y < 0 || c.x > static_cast<float>(in.screenWidth) ||
        c.y > static_cast<float>(in.screenHeight))
        return false;
    // Under a modal shade or another element, a finger could not press it either.
    for (auto it = targets.rbegin(); it != targets.rend(); ++it)
        if (it->rect.contains(c)) return ui.receiver(it->object) == &g;
    return false;
}

}  // namespace

bool UiFocus::focusable(const GameObject& g) const {
    return reachable(ui_, g, ui_.hitTargets(), ui_.engine_.input());
}

std::vector<GameObject*> UiFocus::candidates() const {
    // One walk of the tree for all of them: this runs every frame a controller is in use.
    const std::vector<Ui::HitTarget> targets = ui_.hitTargets();
    std::vector<GameObject*> out;
    for (const Ui::HitTarget& t : targets)
        if ((t.object->getComponent<UIButton>() || t.object->getComponent<UIInputField>()) &&
            reachable(ui_, *t.object, targets, ui_.engine_.input()))
            out.push_back(t.object);
    return out;
}

GameObject* UiFocus::neighbour(const GameObject& from, Direction d) const {
    const UIRect::Rect a = rectOf(from);
    const Vec2 ca = centre(a);
    const bool horizontal = d == Direction::Left || d == Direction::Right;
    const float sign = (d == Direction::Right || d == Direction::Down) ? 1.0f : -1.0f;
    GameObject* best = nullptr;
    bool bestLevel = false;
    float bestScore = std::numeric_limits<float>::max(), bestAcross = bestScore;
    for (GameObject* g : candidates()) {
        if (g == &from) continue;
        const UIRect::Rect b = rectOf(*g);
        const Vec2 cb = centre(b);
        const float along = ((horizontal ? cb.x - ca.x : cb.y - ca.y)) * sign;
        if (along < 0.5f) continue;  // not that way (or level with it)
        const float across = horizontal ? cb.y - ca.y : cb.x - ca.x;
        // Level: the two overlap across the direction, like buttons in a row for left and right.
        const bool level = horizontal ? std::min(a.y + a.h, b.y + b.h) > std::max(a.y, b.y)
                                      : std::min(a.x + a.w, b.x + b.w) > std::max(a.x, b.x);
        float gap = 0;
        if (horizontal)
            gap = sign > 0 ? b.x - (a.x + a.w) : a.x - (b.x + b.w);
        else
            gap = sign > 0 ? b.y - (a.y + a.h) : a.y - (b.y + b.h);
        const float score = level ? std::max(gap, 0.0f) : along + 2.0f * std::abs(across);
        // Between equals (a row below a wide button), the one most in line.
        const bool better =
            level != bestLevel
                ? level
                : (score < bestScore - 0.5f || (score <= bestScore + 0.5f && std::abs(across) < bestAcross));
        if (better) {
            best = g;
            bestLevel = level;
            bestScore = score;
            bestAcross = std::abs(across);
        }
    }
    return best;
}

GameObject* UiFocus::initial(const std::vector<GameObject*>& among) const {
    const Input& in = ui_.engine_.input();
    const Vec2 mid(static_cast<float>(in.screenWidth) * 0.5f, static_cast<float>(in.screenHeight) * 0.5f);
    GameObject* best = nullptr;
    bool bestFirst = false;
    float bestDistance = std::numeric_limits<float>::max();
    for (GameObject* g : among) {
        const auto* b = g->getComponent<UIButton>();
        const bool first = b && b->focusFirst;
        const Vec2 c = centre(rectOf(*g));
        const float dist = (c.x - mid.x) * (c.x - mid.x) + (c.y - mid.y) * (c.y - mid.y);
        if ((first && !bestFirst) || (first == bestFirst && dist < bestDistance)) {
            best = g;
            bestFirst = first;
            bestDistance = dist;
        }
    }
    return best;
}

GameObject* UiFocus::current() const {
    return current_;
}

bool UiFocus::shown() const {
    return padInUse_ && !steering_ && current_ && Ui::visible(*current_);
}

void UiFocus::move(Direction d) {
    if (!current_) return;
    if (GameObject* next = neighbour(*current_, d)) current_ = next;
}

void UiFocus::repeat(const Input& in) {
    std::optional<Direction> held;
    const std::pair<PadButton, Direction> pad[] = {{PadButton::DpadUp, Direction::Up},
                                                   {PadButton::DpadDown, Direction::Down},
                                                   {PadButton::DpadLeft, Direction::Left},
                                                   {PadButton::DpadRight, Direction::Right}};
    int count = 0;
    for (const auto& [b, d] : pad)
        if (in.getPadButton(b)) {
            held = d;
            ++count;
        }
    if (count > 1) held.reset();  // a rocked d-pad: no way to tell
    if (!held && stickOut_) {
        const float ax = std::abs(in.padStick.x), ay = std::abs(in.padStick.y);
        held = ax >= ay ? (in.padStick.x > 0 ? Direction::Right : Direction::Left)
                        : (in.padStick.y > 0 ? Direction::Down : Direction::Up);
    }
    if (held != held_) {
        // Just pressed (the press itself moved it), let go, or turned: the wait starts again.
        held_ = held;
        heldFor_ = 0;
        return;
    }
    if (!held_) return;
    heldFor_ += ui_.engine_.time().unscaledDeltaTime;
    for (int guard = 0; heldFor_ >= kRepeatDelay && guard < 8; ++guard) {
        move(*held_);
        heldFor_ -= kRepeatEvery;
    }
}

void UiFocus::forget(const GameObject* g) {
    if (current_ == g) current_ = nullptr;
    if (pressed_ == g) pressed_ = nullptr;
    if (steering_ == g) steering_ = nullptr;
}

void UiFocus::processInput(const Input& in) {
    // A finger or the mouse takes over: their users never see the focus.
    if (in.getMouseButtonDown(0) || in.touchCount > 0 || !in.padConnected) padInUse_ = false;

    std::optional<Direction> stick;
    const float ax = std::abs(in.padStick.x), ay = std::abs(in.padStick.y);
    if (!stickOut_ && std::max(ax, ay) >= kStickPress) {
        stickOut_ = true;
        stick = ax >= ay ? (in.padStick.x > 0 ? Direction::Right : Direction::Left)
                         : (in.padStick.y > 0 ? Direction::Down : Direction::Up);
    } else if (stickOut_ && std::max(ax, ay) < kStickRelease) {
        stickOut_ = false;
    }
    bool used = stick.has_value();
    for (int b = 0; b < static_cast<int>(PadButton::Count); ++b)
        used = used || in.getPadButtonDown(static_cast<PadButton>(b));

    // Only a focus the player has seen may be acted on.
    const bool wasShown = padInUse_ && !steering_ && current_ && focusable(*current_);
    if (used) padInUse_ = true;
    if (steering_ || !padInUse_) {
        // A press the steering (or the mouse) took over is let go without a click.
        if (pressed_) ui_.release(std::exchange(pressed_, nullptr), false);
        known_.clear();
        held_.reset();
        return;
    }
    // A panel that opens moves the focus into it, even when it leaves the rest pressable; one that
    // closes hands it to what is in front again.
    const std::vector<GameObject*> now = candidates();
    std::vector<GameObject*> fresh;
    if (!known_.empty())
        for (GameObject* g : now)
            if (std::find(known_.begin(), known_.end(), g->instanceId()) == known_.end()) fresh.push_back(g);
    known_.clear();
    for (GameObject* g : now) known_.push_back(g->instanceId());
    if (current_ && std::find(now.begin(), now.end(), current_) == now.end()) current_ = nullptr;
    if (!fresh.empty()) current_ = initial(fresh);
    if (!current_) current_ = initial(now);
    // The first press only shows where the focus is (with nothing to focus, there is nothing to show).
    if (!wasShown && current_) {
        held_.reset();
        return;
    }

    if (in.getPadButtonDown(PadButton::DpadUp)) move(Direction::Up);
    if (in.getPadButtonDown(PadButton::DpadDown)) move(Direction::Down);
    if (in.getPadButtonDown(PadButton::DpadLeft)) move(Direction::Left);
    if (in.getPadButtonDown(PadButton::DpadRight)) move(Direction::Right);
    if (stick) move(*stick);
    repeat(in);

    if (in.getPadButtonDown(PadButton::South) && !pressed_) {
        // Nothing to focus (a "tap the screen to go on" shade over everything): south is a tap on
        // the middle of the screen.
        GameObject* target = current_ ? current_ : ui_.receiver(ui_.hitTest(middle(in)));
        if (target) {
            pressed_ = target;
            ui_.press(target);
        }
    }
    if (pressed_ && !in.getPadButton(PadButton::South) && !in.getPadButtonUp(PadButton::South)) {
        // Let go without a release (the controller went): no click.
        ui_.release(std::exchange(pressed_, nullptr), false);
    } else if (in.getPadButtonUp(PadButton::South) && pressed_) {
        GameObject* target = std::exchange(pressed_, nullptr);
        const bool over = target == current_ ? focusable(*target)
                                             : !current_ && ui_.receiver(ui_.hitTest(middle(in))) == target;
        ui_.release(target, over);
    }
}

}  // namespace engine
