#pragma once
// Draws the navigation kit's indicators on the HUD: a marker over each shown target that is
// in view, or an arrow at the screen edge pointing toward one that is not, with the distance
// in metres. The hint manager only shows and hides the indicators' objects; this is what the
// player sees of them.

#include <vector>

#include "platform/core/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"

namespace Dusklore {

class HintIndicatorOverlay : public Engine::Component {
public:
    Engine::Ref<Engine::Canvas> canvas;           // the HUD canvas the markers live on
    Engine::Ref<Engine::RectTransform> layer;     // a full-screen rect under it
    float fieldOfView = 60;                       // of the view camera, degrees
    Engine::Color color{1.0f, 0.82f, 0.45f, 0.9f};

    void LateUpdate() override;

    struct Marker {
        Engine::Ref<Engine::SceneObject> object;
        Engine::Ref<Engine::RectTransform> rect;
        Engine::Ref<Engine::TextLabel> distance;
    };
    const std::vector<Marker>& Markers() const { return markers_; }
    int ShownCount() const { return shown_; }

private:
    Marker& MarkerAt(size_t index);
    std::vector<Marker> markers_;
    int shown_ = 0;
};

}  // namespace Dusklore
