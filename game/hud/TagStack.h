// Name tags over satellites that never cover one another: each tag wants to sit centred over its
// anchor (a satellite's place on the screen); one that would cover a tag already placed, or something
// the screen must keep clear (a hint, the countdown), moves up a row at a time, then down, until it
// finds room inside the bounds. Pure geometry in canvas units (y down), so it is tested headless.
#pragma once

#include <vector>

#include "engine/Ui.h"

namespace game {

class TagStack {
public:
    using Rect = engine::UIRect::Rect;
    struct Tag {
        engine::Vec2 anchor{0, 0};  // the bottom centre the tag would like to have
        engine::Vec2 size{0, 0};
        int priority = 0;  // placed first (nearest its anchor): the player's own tag
    };

    // Room left between two tags, canvas units.
    static constexpr float kGap = 4.0f;
    // Rows tried on each side before a tag settles on the least covered one.
    static constexpr int kRows = 24;

    // One rectangle per tag, in the order given. Tags are placed by priority, then from the lowest
    // anchor up, so a clump stacks upward from the satellites.
    static std::vector<Rect> place(const std::vector<Tag>& tags, const Rect& bounds,
                                   const std::vector<Rect>& keepClear = {});

    static bool overlap(const Rect& a, const Rect& b);
};

}  // namespace game
