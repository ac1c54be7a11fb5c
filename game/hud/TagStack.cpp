// Placing the tags row by row.
#include "game/hud/TagStack.h"

#include <algorithm>
#include <numeric>

namespace game {

// Places tags greedily: each takes the spot above its anchor or the least covered row near it,
// then becomes an obstacle for the tags after it. The overlap test is strict, so rectangles that
// merely share an edge do not overlap.
bool TagStack::overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::vector<TagStack::Rect> TagStack::place(const std::vector<Tag>& tags, const Rect& bounds,
                                            const std::vector<Rect>& keepClear) {
    std::vector<std::size_t> order(tags.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Stable, so tags equal in priority and height keep the caller's order.
    std::stable_sort(order.begin(), order.end(), [&tags](std::size_t a, std::size_t b) {
        if (tags[a].priority != tags[b].priority) return tags[a].priority > tags[b].priority;
        return tags[a].anchor.y > tags[b].anchor.y;
    });
    std::vector<Rect> out(tags.size());
    std::vector<Rect> placed;
    for (std::size_t i : order) {
        const Tag& t = tags[i];
        // Capped at the bounds' size, which keeps the upper limit of each clamp below from falling
        // under its lower one.
        const float w = std::min(t.size.x, bounds.w), h = std::min(t.size.y, bounds.h);
        // Kept inside the bounds sideways; the rows keep it inside up and down.
        const float x = std::clamp(t.anchor.x - w / 2, bounds.x, bounds.x + bounds.w - w);
        const float y0 = std::clamp(t.anchor.y - h, bounds.y, bounds.y + bounds.h - h);
        const float step = h + kGap;
        auto covers = [&](const Rect& r) {
            int n = 0;
            for (const Rect& p : placed) n += overlap(r, p) ? 100 : 0;  // never on another tag
            for (const Rect& k : keepClear) n += overlap(r, k) ? 1 : 0;
            return n;
        };
        Rect best{x, y0, w, h};
        int bestCover = covers(best);
        // With h 20 the step is 24, so a tag at y 100 tries 76, 124, 52, 148 and so on.
        for (int k = 1; k <= kRows && bestCover > 0; ++k) {
            for (float dir : {-1.0f, 1.0f}) {
                const float y = y0 + dir * step * static_cast<float>(k);
                if (y < bounds.y || y + h > bounds.y + bounds.h) continue;
                const Rect r{x, y, w, h};
                const int c = covers(r);
                // Strictly less, so on equal cover the nearer row wins, and up wins over down.
                if (c < bestCover) {
                    best = r;
                    bestCover = c;
                    if (c == 0) break;
                }
            }
        }
        placed.push_back(best);
        // Stored under the tag's own index, which undoes the sorting for the caller.
        out[i] = best;
    }
    return out;
}

}  // namespace game
