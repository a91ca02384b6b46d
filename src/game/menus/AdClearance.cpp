/*
 * Keeps a panel clear of banner ads by moving it and, where no gap is large enough, shrinking it.
 * Start records the authored placement; each LateUpdate goes back to it, measures the panel and
 * applies what ClearOfAds returns. ClearOfAds works purely in screen pixels: it cuts the screen
 * into ad-free rectangles and picks the one that keeps the panel largest.
 */
#include "game/menus/AdClearance.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "services/Registry.h"

namespace Dusklore {

using Engine::ScreenRect;
using Engine::Vec2;

namespace {

ScreenRect Inflate(const ScreenRect& r, float by) {
    return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

// Rectangles that merely touch do not overlap, so a panel may sit right against an ad's margin.
bool Overlaps(const ScreenRect& a, const ScreenRect& b) {
    const ScreenRect o = a.Intersect(b);
    return o.width > 0 && o.height > 0;
}

// The parts of `free` left around `ad`: the strips to its left, right, below and above,
// each as wide as `free` allows (they overlap at the corners, so each is as large as it can
// be).
void SplitAround(const ScreenRect& free, const ScreenRect& ad, std::vector<ScreenRect>& out) {
    if (!Overlaps(free, ad)) {
        out.push_back(free);
        return;
    }
    // For a free area of 100 by 100 with an ad 20 high along its whole bottom edge, the left,
    // right and lower strips come out empty and only the upper one, 100 by 80, is kept.
    const ScreenRect parts[] = {
        {free.x, free.y, ad.x - free.x, free.height},
        {ad.Right(), free.y, free.Right() - ad.Right(), free.height},
        {free.x, free.y, free.width, ad.y - free.y},
        {free.x, ad.Top(), free.width, free.Top() - ad.Top()},
    };
    for (const ScreenRect& p : parts)
        if (p.width > 0 && p.height > 0) out.push_back(p);
}

// The move along one axis that brings [lo, lo + size] inside [min, max].
float Into(float lo, float size, float min, float max) {
    // With lo 90 and size 20 in 0..100 the end is at 110, so the move is -10.
    if (lo < min) return min - lo;
    if (lo + size > max) return max - (lo + size);
    return 0;
}

std::vector<ScreenRect> AdAreas() {
    std::vector<ScreenRect> areas;
    if (!Engine::Runtime::HasCurrent()) return areas;
    Services::Registry* services = Services::Registry::Find(Engine::Runtime::Current());
    if (!services) return areas;
    // A banner without an area would still grow by the margin later and push panels away, so it is
    // dropped here.
    for (const Services::ScreenInfo& ad : services->Screens().Banners())
        if (ad.rect.width > 0 && ad.rect.height > 0) areas.push_back(ad.rect);
    return areas;
}

}  // namespace

Clearance ClearOfAds(const ScreenRect& rect, Vec2 pivot, const ScreenRect& screen,
                     const std::vector<ScreenRect>& ads, float margin) {
    std::vector<ScreenRect> kept;
    for (const ScreenRect& ad : ads) kept.push_back(Inflate(ad, margin));
    if (std::none_of(kept.begin(), kept.end(),
                     [&](const ScreenRect& ad) { return Overlaps(rect, ad); }))
        return {};

    // Each ad cuts every rectangle left by the ads before it, so what remains at the end is clear
    // of them all.
    std::vector<ScreenRect> free{screen};
    for (const ScreenRect& ad : kept) {
        std::vector<ScreenRect> next;
        for (const ScreenRect& f : free) SplitAround(f, ad, next);
        free.swap(next);
    }

    Clearance best;
    float bestScale = -1, bestMove = 0;
    const Vec2 pivotAt{rect.x + pivot.x * rect.width, rect.y + pivot.y * rect.height};
    for (const ScreenRect& f : free) {
        // Never above 1, so a panel is not enlarged: one 400 high in a gap 300 high gets 0.75. The
        // lower bound of 1 pixel keeps an empty panel from dividing by zero.
        const float scale = std::min(
            {1.0f, f.width / std::max(rect.width, 1.0f), f.height / std::max(rect.height, 1.0f)});
        const Vec2 size{rect.width * scale, rect.height * scale};
        // Scaling happens about the pivot, so the corner moves too: 400 wide from x 0 with pivot
        // 0.5 and scale 0.5 starts at 100.
        const Vec2 lo = pivotAt - pivot * size;
        const Vec2 shift{Into(lo.x, size.x, f.x, f.Right()), Into(lo.y, size.y, f.y, f.Top())};
        const float move = std::hypot(shift.x, shift.y);
        // A larger panel first (a hair's difference is no difference), then the shorter move.
        const bool larger = scale > bestScale + 1e-3f;
        const bool asLarge = std::fabs(scale - bestScale) <= 1e-3f;
        if (larger || (asLarge && move < bestMove)) {
            best = {shift, scale};
            bestScale = scale;
            bestMove = move;
        }
    }
    // bestScale is still -1 when the ads leave no free rectangle; the result is then the same as
    // for a panel that overlaps nothing.
    return bestScale > 0 ? best : Clearance{};
}

void AdClearance::Start() {
    auto* rect = GetComponent<Engine::RectTransform>();
    if (!rect) return;
    authoredPosition_ = rect->anchoredPosition;
    authoredScale_ = GetTransform().LocalScale();
    // Without a RectTransform this is not reached, and Restore and LateUpdate then do nothing.
    captured_ = true;
}

void AdClearance::Restore() {
    if (!captured_) return;
    if (auto* rect = GetComponent<Engine::RectTransform>())
        rect->anchoredPosition = authoredPosition_;
    GetTransform().SetLocalScale(authoredScale_);
}

// Leaves the authored placement behind, so no shift made for an ad outlasts the component's work.
void AdClearance::OnDisable() {
    Restore();
}

void AdClearance::LateUpdate() {
    if (!captured_) return;
    // Measuring must start from the authored placement; otherwise each frame's shift would build
    // on the last, and the panel would not return once the ad is gone.
    Restore();
    const std::vector<ScreenRect> ads = AdAreas();
    if (ads.empty()) return;
    auto* rect = GetComponent<Engine::RectTransform>();
    // Takes the panel's own scale out, since anchoredPosition is not affected by it: 3 pixels per
    // unit at scale 1.5 gives 2, so a shift of 60 pixels becomes 30 units.
    const Vec2 unit = rect->PixelsPerUnit() / Vec2{authoredScale_.x, authoredScale_.y};
    if (unit.x <= 0 || unit.y <= 0) return;
    const Vec2 screenSize = Engine::Canvas::ScreenSize();
    const Clearance c = ClearOfAds(rect->Rect(), rect->pivot, {0, 0, screenSize.x, screenSize.y},
                                   ads, margin * unit.y);
    rect->anchoredPosition = authoredPosition_ + c.shift / unit;
    GetTransform().SetLocalScale(
        {authoredScale_.x * c.scale, authoredScale_.y * c.scale, authoredScale_.z});
}

}  // namespace Dusklore
