#pragma once
// Keeps a screen's panel out from under the ads: while a banner or a medium rectangle covers
// part of it, the panel moves to the nearest free side of the window, and shrinks only when
// no side has room for it whole. With no ad over it, it sits where it was authored. The
// medium rectangle at the bottom left is the one that needs it (400 x 400 on a wide window,
// larger on a tall one), over the options screens; the top banner clears most panels anyway.
//
// Put it on the panel's own object (a RectTransform that nothing else moves or scales); the
// panel's buttons, lists and labels follow it, for the pointer as for the eye.

#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/ScreenRect.h"

namespace Dusklore {

class AdClearance : public Engine::Component {
public:
    float margin = 12;  // canvas units kept between the panel and an ad

    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    void Restore();

    bool captured_ = false;
    Engine::Vec2 authoredPosition_{0, 0};
    Engine::Vec3 authoredScale_{1, 1, 1};
};

// How a rect clears the ads: moved by `shift` pixels and scaled by `scale` about its pivot.
struct Clearance {
    Engine::Vec2 shift{0, 0};
    float scale = 1;
};

// Where `rect` (pixels, its pivot a fraction of its size) goes to keep `margin` pixels from
// every rect of `ads` while staying inside `screen`: unchanged when it is clear already; else
// the free part of the screen that holds it largest, then the shortest move into it.
Clearance ClearOfAds(const Engine::ScreenRect& rect, Engine::Vec2 pivot,
                     const Engine::ScreenRect& screen, const std::vector<Engine::ScreenRect>& ads,
                     float margin);

}  // namespace Dusklore
