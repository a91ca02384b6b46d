#include "game/player/HintIndicatorOverlay.h"

#include <cmath>

#include "game/dialogue/LocalizedText.h"
#include "game/player/GameControlManager.h"
#include "platform/core/AppServices.h"
#include "platform/nav/NavigationKit.h"

namespace Dusklore {

namespace {

// The distance label, in canvas units: its box's height, and how far its middle sits from
// the marker's edge (a few units of its box overlap the marker, where the text has none).
constexpr float kLabelHeight = 40;
constexpr float kLabelOffset = 26;
constexpr float kLabelGap = kLabelOffset - kLabelHeight / 2;

}  // namespace

HintIndicatorOverlay::Marker& HintIndicatorOverlay::MarkerAt(size_t index) {
    while (markers_.size() <= index) {
        Engine::Runtime& rt = Engine::Runtime::Current();
        Engine::SceneObject& o = rt.CreateObject("IndicatorMarker", &layer->GetTransform());
        auto& rect = o.AddComponent<Engine::RectTransform>();
        rect.SetAnchor({0, 0});
        rect.sizeDelta = {56, 56};
        auto& image = o.AddComponent<Engine::Image>();
        image.color = color;
        image.raycastTarget = false;
        Engine::SceneObject& label = rt.CreateObject("Distance", &o.GetTransform());
        auto& labelRect = label.AddComponent<Engine::RectTransform>();
        labelRect.sizeDelta = {160, kLabelHeight};
        auto& text = label.AddComponent<Engine::TextLabel>();
        text.SetFontSize(26);
        text.SetAlignment(Engine::HorizontalAlign::Center, Engine::VerticalAlign::Middle);
        text.color = color;
        text.raycastTarget = false;
        markers_.push_back({&o, &rect, &text});
    }
    return markers_[index];
}

void HintIndicatorOverlay::LateUpdate() {
    if (!canvas || !layer) return;
    Engine::AppServices& screen = Engine::Application::Services();
    Engine::NavView view;
    view.fieldOfView = fieldOfView;
    view.screenWidth = static_cast<float>(screen.ScreenWidth());
    view.screenHeight = static_cast<float>(screen.ScreenHeight());
    view.aspect = view.screenWidth / std::max(1.0f, view.screenHeight);
    view.edgeMargin = 48 * canvas->ScaleFactor();
    std::vector<Engine::NavPlacement> placements = Engine::NavigationKit::Place(view);
    // The markers belong to the play view: while the pause menu or the options are open
    // (the HUD's group is put away) they go too, as their layer is drawn over those panels.
    GameControlManager* hud = GameControlManager::Instance();
    if (hud && hud->Hud && !hud->Hud->Owner().ActiveInHierarchy()) placements.clear();
    const float scale = std::max(1e-3f, canvas->ScaleFactor());
    shown_ = static_cast<int>(placements.size());
    for (size_t i = 0; i < placements.size(); ++i) {
        Marker& m = MarkerAt(i);
        const Engine::NavPlacement& p = placements[i];
        m.object->SetActive(true);
        m.rect->anchoredPosition = p.screenPosition / scale;
        // In view: a round marker; off screen: a narrow arrow turned toward the target.
        m.rect->sizeDelta = p.onScreen ? Engine::Vec2{44, 44} : Engine::Vec2{64, 28};
        // The distance sits under the marker, or over it where under would leave the screen
        // (a target low in the view, or one the bottom edge points at).
        const bool roomBelow =
            m.rect->anchoredPosition.y - m.rect->sizeDelta.y / 2 >= kLabelGap + kLabelHeight;
        auto* labelRect = m.distance->Owner().GetComponent<Engine::RectTransform>();
        labelRect->SetAnchor({0.5f, roomBelow ? 0.0f : 1.0f});
        labelRect->anchoredPosition = {0, roomBelow ? -kLabelOffset : kLabelOffset};
        LocalizedText::Show(
            *m.distance, "hud.distance",
            {{"meters", std::to_string(static_cast<int>(std::lround(p.distance)))}});
    }
    for (size_t i = placements.size(); i < markers_.size(); ++i) {
        if (markers_[i].object) markers_[i].object->SetActive(false);
    }
}

}  // namespace Dusklore
