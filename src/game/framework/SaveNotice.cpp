/*
 * Builds a hidden panel with a localized line of text, then watches the data folder's lock and the
 * settings' save state. Update either counts down the notice on screen or looks for a new problem,
 * never both in one frame, so one notice cannot cut another short. A non-empty shown_ is what
 * marks a notice as showing.
 */
#include "game/framework/SaveNotice.h"

#include "game/dialogue/LocalizedText.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace Dusklore {

void SaveNotice::OnRuntimeInitialized(Engine::Runtime& runtime) {
    Engine::SceneObject& root = runtime.CreateObject("SaveNotice");
    runtime.KeepAcrossLoads(root);
    root.AddComponent<Engine::RectTransform>();
    auto& canvas = root.AddComponent<Engine::Canvas>();
    canvas.referenceResolution = {1920, 1080};
    canvas.matchWidthOrHeight = 0.5f;
    canvas.sortingOrder = kSortingOrder;
    auto& notice = root.AddComponent<SaveNotice>();

    Engine::SceneObject& panel = runtime.CreateObject("Panel", &root.GetTransform());
    auto& rect = panel.AddComponent<Engine::RectTransform>();
    // At the top, where no screen of the game keeps a button.
    rect.SetAnchor({0.5f, 1});
    rect.pivot = {0.5f, 1};
    // Anchor and pivot are both at the top centre, so the panel hangs 20 units below the top edge.
    rect.anchoredPosition = {0, -20};
    rect.sizeDelta = {1400, 60};
    auto& shade = panel.AddComponent<Engine::Image>();
    shade.color = {0, 0, 0, 0.7f};
    // Neither the shade nor the label takes the pointer, so interface elements underneath still
    // get their clicks.
    shade.raycastTarget = false;
    Engine::SceneObject& line = runtime.CreateObject("Text", &panel.GetTransform());
    auto& lineRect = line.AddComponent<Engine::RectTransform>();
    lineRect.anchorMin = {0, 0};
    lineRect.anchorMax = {1, 1};
    // The anchors stretch over the panel, so this is relative to its size: 1400 - 40 leaves the
    // text 1360 units wide.
    lineRect.sizeDelta = {-40, 0};
    auto& label = line.AddComponent<Engine::TextLabel>();
    label.SetFontSize(30);
    label.SetAlignment(Engine::HorizontalAlign::Center, Engine::VerticalAlign::Middle);
    label.color = {1, 0.92f, 0.8f, 1};
    label.raycastTarget = false;
    notice.text_ = &line.AddComponent<LocalizedText>();
    notice.panel_ = &panel;
    // Only the panel is hidden; the root stays active, so Update keeps running.
    panel.SetActive(false);
}

void SaveNotice::Update() {
    if (!shown_.empty()) {
        left_ -= Engine::Time::UnscaledDeltaTime();
        if (left_ <= 0) {
            shown_.clear();
            if (panel_) panel_->SetActive(false);
        }
        return;
    }
    Engine::Runtime& runtime = Engine::Runtime::Current();
    const auto& lock = runtime.Options().folderLock;
    // While another copy holds the lock, this branch is taken even after its notice was shown, so
    // a save problem is not reported as well.
    if (lock && !lock->Owned()) {
        if (!secondCopyShown_) Show(kSecondCopy);
        secondCopyShown_ = true;
    } else if (!runtime.SettingsData().SaveProblem().empty() && !notSavedShown_) {
        notSavedShown_ = true;
        Show(kNotSaved);
    }
}

void SaveNotice::Show(const char* key) {
    shown_ = key;
    left_ = shownSeconds;
    if (panel_) panel_->SetActive(true);
    if (text_) text_->SetKey(key);
}

}  // namespace Dusklore
