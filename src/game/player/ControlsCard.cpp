/*
 * Builds the card's rows once, fills them for the current device and language, and refills them
 * when either changes while the card is shown. Show builds and fills before it makes the panel
 * visible. The first-play copy also runs a small state machine from Update: it waits for settled
 * free play, shows the card, counts its time down and hides it. A stored setting keeps that from
 * happening again.
 */
#include "game/player/ControlsCard.h"

#include <cmath>

#include "game/dialogue/LocalizedText.h"
#include "game/dialogue/UiText.h"
#include "game/framework/SettingsKeys.h"
#include "game/player/FreePlay.h"
#include "platform/ui/Image.h"

namespace Dusklore {

using Engine::InputDevice;

namespace {

// Touch counts as keyboard and mouse here, so the card has just two sets of glyphs.
InputDevice GlyphDevice() {
    return Engine::Input::LastDevice() == InputDevice::Gamepad ? InputDevice::Gamepad
                                                               : InputDevice::KeyboardMouse;
}

// A label filling its parent.
Engine::TextLabel& AddLabel(Engine::SceneObject& parent, const char* name, float fontSize,
                            Engine::HorizontalAlign align) {
    Engine::SceneObject& o = Engine::Runtime::Current().CreateObject(name, &parent.GetTransform());
    auto& rect = o.AddComponent<Engine::RectTransform>();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.sizeDelta = {0, 0};
    auto& text = o.AddComponent<Engine::TextLabel>();
    text.SetFontSize(fontSize);
    text.SetAlignment(align, Engine::VerticalAlign::Middle);
    text.color = {0.95f, 0.92f, 0.85f, 1};
    text.raycastTarget = false;
    return text;
}

std::string_view GlyphOf(const ControlsCard::Action& action, InputDevice device) {
    return device == InputDevice::Gamepad ? action.gamepad : action.keyboard;
}

bool IsTextKey(std::string_view glyph) {
    return glyph.starts_with("controls.");
}

// The longer words of some languages are set smaller to stay on one line of their column.
void FitToWidth(Engine::TextLabel& label, float size) {
    // Starts from the full size each time, so a label shrunk for a long word grows back for a
    // short one. At size 28 the floor is 21: sizes 27 down to 21 are tried in turn, and 21 stays
    // even if the text is still too wide.
    label.SetFontSize(size);
    const float smallest = std::floor(size * ControlsCard::kMinTextScale);
    for (float s = size - 1; s >= smallest && !ControlsCard::FitsOneLine(label); --s)
        label.SetFontSize(s);
}

}  // namespace

// Both tests are needed: a long text that wraps overflows no edge but takes two lines, and a
// single unbreakable word stays on one line but runs past the edge.
bool ControlsCard::FitsOneLine(Engine::TextLabel& label) {
    const Engine::LayoutResult& layout = label.Layout();
    return !layout.overflowsHorizontally && layout.LineCount() <= 1;
}

void ControlsCard::Awake() {
    BuildRows();
    if (firstPlay) Hide();
}

void ControlsCard::BuildRows() {
    // Both Awake and Show call this; the check on glyphs_ keeps a second call from adding the rows
    // twice.
    if (!rows || !glyphs_.empty()) return;
    Engine::Runtime& rt = Engine::Runtime::Current();
    for (size_t i = 0; i < kActions.size(); ++i) {
        Engine::SceneObject& row = rt.CreateObject("Row", &rows->GetTransform());
        auto& rect = row.AddComponent<Engine::RectTransform>();
        rect.anchorMin = {0, 1};
        rect.anchorMax = {1, 1};
        rect.pivot = {0.5f, 1};
        // Rows hang from the top edge and run downward: with a height of 50 the third row sits at
        // -100.
        rect.anchoredPosition = {0, -rowHeight * static_cast<float>(i)};
        rect.sizeDelta = {0, rowHeight};

        // The glyph sits on a key cap: a dark box the width of the glyph column.
        Engine::SceneObject& cap = rt.CreateObject("Cap", &row.GetTransform());
        auto& capRect = cap.AddComponent<Engine::RectTransform>();
        capRect.anchorMin = {0, 0};
        capRect.anchorMax = {0, 1};
        capRect.pivot = {0, 0.5f};
        // The cap stretches with the row's height, less 8, so a row of 50 holds a cap of 42 and
        // neighbouring caps don't touch.
        capRect.sizeDelta = {glyphWidth, -8};
        auto& capImage = cap.AddComponent<Engine::Image>();
        capImage.color = {0.16f, 0.13f, 0.10f, 0.9f};
        capImage.raycastTarget = false;
        glyphs_.push_back(&AddLabel(cap, "Glyph", fontSize, Engine::HorizontalAlign::Center));

        Engine::TextLabel& name = AddLabel(row, "Name", fontSize, Engine::HorizontalAlign::Left);
        auto* nameRect = name.GetComponent<Engine::RectTransform>();
        nameRect->pivot = {1, 0.5f};
        // The name fills what the glyph column leaves, less a gap of 24. Pinned to the right edge,
        // in a row 600 wide with a glyph column of 200 it is 376 wide and starts at 224.
        nameRect->sizeDelta = {-(glyphWidth + 24), 0};
        nameRect->anchoredPosition = {0, 0};
        names_.push_back(&name);
    }
}

void ControlsCard::Refresh() {
    // The device and language are noted as the labels are filled, because Update compares against
    // them to decide on the next refill.
    shownDevice_ = GlyphDevice();
    shownLanguage_ = UiText::CurrentLanguage();
    for (size_t i = 0; i < kActions.size() && i < glyphs_.size(); ++i) {
        // Letters printed on a key or a button read the same in every language.
        const std::string_view glyph = GlyphOf(kActions[i], shownDevice_);
        if (Engine::TextLabel* label = glyphs_[i].Get()) {
            if (IsTextKey(glyph)) {
                LocalizedText::Show(*label, std::string(glyph));
            } else {
                // The same label can hold a translated word for one device and plain letters for
                // another, as the move row does, so the font is set again for the letters.
                label->SetFont("latin");
                label->SetText(std::string(glyph));
            }
            FitToWidth(*label, fontSize);
        }
        if (Engine::TextLabel* label = names_[i].Get()) {
            LocalizedText::Show(*label, std::string(kActions[i].name));
            FitToWidth(*label, fontSize);
        }
    }
}

void ControlsCard::Show() {
    BuildRows();
    Refresh();
    if (panel) panel->SetActive(true);
}

void ControlsCard::Hide() {
    if (panel) panel->SetActive(false);
    showingFirst_ = false;
}

void ControlsCard::OnDisable() {
    // The first-play copy is left alone: a cutscene that hides the HUD disables it too, and hiding
    // it here would throw away its remaining time.
    if (!firstPlay) Hide();
}

void ControlsCard::Toggle() {
    if (Shown())
        Hide();
    else
        Show();
}

void ControlsCard::Update() {
    // Runs before the Shown test, since this step is what brings the hidden first-play card up.
    if (firstPlay) FirstPlayStep();
    if (!Shown()) return;
    if (GlyphDevice() != shownDevice_ || UiText::CurrentLanguage() != shownLanguage_) Refresh();
}

void ControlsCard::FirstPlayStep() {
    const bool freePlay = InFreePlay();
    if (showingFirst_) {
        // Only play counts: a cutscene or a dialogue hides the HUD, the card with it, and
        // leaves it its time for afterwards.
        if (freePlay) left_ -= Engine::Time::DeltaTime();
        // Taking up the touch screen ends the card at once, whatever time is left, even outside
        // free play.
        if (left_ <= 0 || Engine::Input::LastDevice() == InputDevice::Touch) Hide();
        return;
    }
    // Tested only after the showing branch: the setting is written as soon as the card appears, so
    // testing it first would stop the countdown and leave the card up.
    if (Engine::Settings::HasKey(SettingsKeys::ControlsCardShown)) return;
    if (!freePlay) {
        // Any break restarts the settling time, so short spells of free play don't add up.
        freeSince_ = -1;
        return;
    }
    const double now = Engine::Time::GameTime();
    if (freeSince_ < 0) freeSince_ = now;
    // Free play begun at game time 40.0 brings the card up from 40.1. On touch the start time is
    // kept, so a later switch to a pad or keyboard can show it without a new wait.
    if (now - freeSince_ < kSettleSeconds || Engine::Input::LastDevice() == InputDevice::Touch)
        return;
    Show();
    showingFirst_ = true;
    left_ = seconds;
    // Stored when the card appears, not when it ends, so leaving the game halfway through doesn't
    // bring it back at the next start.
    Engine::Settings::SetInt(SettingsKeys::ControlsCardShown, 1);
}

}  // namespace Dusklore
