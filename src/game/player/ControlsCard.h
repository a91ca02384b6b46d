#pragma once
// The controls card: how to move, look around, use, run, ask for the hint, switch the view
// and pause, each with the glyph of the device in use (the gamepad's while a pad is played,
// the keyboard's and mouse's otherwise). It is small and takes no presses, so play goes on
// under it.
//
// Two copies use it:
//  - the HUD's (`firstPlay`): the first time free play begins, once per install (the setting
//    "ControlsCardShown"), it shows for `seconds` seconds of free play (a cutscene or a
//    dialogue hides it with the HUD and leaves it its time). Free play must have lasted a
//    moment first, so a cutscene taking the screen in the frames after a chapter starts
//    does not flash it. A player on a touch screen has the on-screen controls instead: for them
//    it waits, and goes away should they take up the touch screen while it shows.
//  - the pause menu's, shown and hidden by its Controls entry (Toggle); it closes with the
//    menu, so the menu opens without it.
//
// The rows are built under `rows` when the card wakes; the glyphs follow the device, and
// every text the language, while the card is on screen. The title is the authored label's.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"

namespace Dusklore {

class ControlsCard : public Engine::Component {
public:
    // How long free play must last before the card first shows, game seconds.
    static constexpr double kSettleSeconds = 0.1;

    struct Action {
        std::string_view name;      // text key of what it does
        std::string_view keyboard;  // its glyph on the keyboard and mouse
        std::string_view gamepad;   // and on a gamepad
    };
    // Glyphs that begin "controls." are text keys (words such as "Mouse"); others are the
    // letters printed on the key or the button. They name the controls of Input's pad
    // binding; running is the left stick pressed in, as on most pads (the left shoulder
    // runs as well, for players who reach for it).
    static constexpr std::array<Action, 7> kActions{{
        {"controls.move", "W A S D", "controls.pad.left_stick"},
        {"controls.look", "controls.key.mouse", "controls.pad.right_stick"},
        {"controls.use", "E", "A"},
        {"controls.run", "controls.key.shift", "controls.pad.left_stick_press"},
        {"controls.hint", "H", "X"},
        {"controls.view", "V", "Y"},
        {"controls.pause", "controls.key.escape", "controls.pad.start"},
    }};

    Engine::Ref<Engine::SceneObject> panel;  // what shows and hides
    Engine::Ref<Engine::RectTransform> rows;
    bool firstPlay = false;
    float seconds = 12;
    float rowHeight = 50;
    float glyphWidth = 200;
    float fontSize = 28;
    // A text too wide for its column in some language is set smaller, down to this share.
    static constexpr float kMinTextScale = 0.75f;
    // Whether a row's text stands on one line inside its column.
    static bool FitsOneLine(Engine::TextLabel& label);

    void Awake() override;
    void Update() override;
    void OnDisable() override;

    void Show();
    void Hide();
    void Toggle();

    bool Shown() const { return panel && panel->ActiveSelf(); }
    // The device whose glyphs are on the card: Gamepad or KeyboardMouse.
    Engine::InputDevice ShownDevice() const { return shownDevice_; }
    const std::vector<Engine::Ref<Engine::TextLabel>>& GlyphLabels() const { return glyphs_; }
    const std::vector<Engine::Ref<Engine::TextLabel>>& NameLabels() const { return names_; }

private:
    void BuildRows();
    void Refresh();
    void FirstPlayStep();

    std::vector<Engine::Ref<Engine::TextLabel>> glyphs_;
    std::vector<Engine::Ref<Engine::TextLabel>> names_;
    Engine::InputDevice shownDevice_ = Engine::InputDevice::KeyboardMouse;
    int shownLanguage_ = -1;
    double freeSince_ = -1;  // game time free play began, -1 when not in it
    bool showingFirst_ = false;
    float left_ = 0;  // seconds of free play the first-play card has left
};

}  // namespace Dusklore
