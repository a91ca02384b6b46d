#pragma once
// A rectangle on the screen in pixels, origin at the bottom-left and y up: the space the
// window reports pointer and touch positions in and the renderer draws UI quads in.

#include <algorithm>

#include "platform/core/Math.h"

namespace Engine {

struct ScreenRect {
    float x = 0, y = 0;  // bottom-left corner
    float width = 0, height = 0;

    float Right() const { return x + width; }
    float Top() const { return y + height; }
    Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Half-open, so a point on an edge shared by two neighbours belongs to exactly one.
    bool Contains(Vec2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    // The overlap; empty (zero size) when there is none.
    ScreenRect Intersect(const ScreenRect& o) const {
        float l = std::max(x, o.x), b = std::max(y, o.y);
        float r = std::min(Right(), o.Right()), t = std::min(Top(), o.Top());
        return {l, b, std::max(0.0f, r - l), std::max(0.0f, t - b)};
    }
    bool operator==(const ScreenRect&) const = default;
};

}  // namespace Engine
