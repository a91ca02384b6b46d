#pragma once
// The sandbox's own screens, drawn by the game's UI over everything else: a full-screen ad
// (interstitial, rewarded, rewarded interstitial, app-open) with its close button, and a
// countdown for the rewarded kinds (closing before it ends earns nothing); a banner; a medium
// rectangle; the consent form. Each is labelled as a sandbox screen of its network and
// format, in the player's language where the words are the game's.
//
// Input: the mouse and touch press the buttons; Return / Space / gamepad South press the
// focused button, Escape / gamepad East the close (or dismiss) button, arrows / the stick
// and the d-pad move the focus between the consent form's buttons.
//
// Headless there is nobody to press: each full-screen screen and the consent form answer on
// their own after the configured time. They are built of ordinary UI objects in the kept
// scene, so the autoplay can also press their buttons like a player; `Current` tells it
// where they are.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/ScreenRect.h"
#include "services/AdNetwork.h"

namespace Engine {
class TextLabel;
}

namespace Services {

// Puts the text of an interface key, with its {placeholders} filled, on a label in the
// player's language and font. The game gives the screens its own text table through this;
// without one they speak English.
using ScreenWords = std::function<void(Engine::TextLabel& label, std::string key,
                                       std::vector<std::pair<std::string, std::string>> args)>;

enum class ScreenKind { None, FullScreenAd, Banner, MediumRectangle, ConsentForm };

struct ScreenButton {
    std::string name;         // "Close", "Consent", "Decline", "Dismiss"
    Engine::ScreenRect rect;  // window pixels, origin bottom-left, like the UI
    bool enabled = true;      // the close button of a rewarded ad counts down first
};

struct ScreenInfo {
    ScreenKind kind = ScreenKind::None;
    NetworkId network = NetworkId::Aurora;
    AdFormat format = AdFormat::Interstitial;
    std::string title;  // the label drawn on the screen
    std::vector<ScreenButton> buttons;
    // Where a banner or a medium rectangle sits (window pixels, origin bottom-left), so the
    // game can keep what a player needs out from under it. Full-screen screens cover all.
    Engine::ScreenRect rect;
};

class SandboxScreens {
public:
    virtual ~SandboxScreens() = default;
    // The topmost modal screen (full-screen ad or consent form), or kind None.
    virtual ScreenInfo Current() const = 0;
    // Banners and rectangles up now.
    virtual std::vector<ScreenInfo> Banners() const = 0;
    // Presses a button of the current screen by name, as a click on it would; false if
    // there is no such button or it is not enabled yet.
    virtual bool Press(const std::string& buttonName) = 0;
    // The words of every screen put up from now on (keys "sandbox.*" of the game's text).
    virtual void SetWords(ScreenWords words) = 0;
};

}  // namespace Services
