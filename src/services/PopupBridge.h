#pragma once
// The popup bridge: the device's own dialogs and links, asked for by method name with text
// arguments, the way a phone's native popups are. The game's popup classes speak only this
// protocol:
//
//   method               arguments, in order                          answer goes to
//   "ShowDialogPopup"    title, message, first button, second button   "AndroidDialogPopup"
//   "ShowMessagePopup"   title, message, button                        "AndroidMessagePopup"
//   "ShowRatePopup"      title, message, first button, second button   "AndroidRateUsPopUp"
//   "OpenWebPage"        address
//   "OpenAppRatingPage"  the store address of the application
//
// The pressed button's index ("0" the first, "1" the second) is handed, as decimal text, to
// the answer handler ("OnDialogPopUpCallBack", "OnMessagePopUpCallBack",
// "OnRatePopUpCallBack") on the active scene object of the popup's name, between frames: a
// press made during a frame is delivered at the start of the next one. An object that went
// with its scene hears nothing; one log line says the answer was lost.
//
// On this platform each popup is a modal dialog drawn by the game's UI on a canvas over every
// other (the game, the sandbox's ads and the consent form), in the style of the game's menus.
// Mouse and touch press its buttons; the keys and the pad reach them through the UI's focus
// (arrows or Tab move it, Enter or the pad's A press, Escape or the pad's B press the last
// button: "No", "Later", or the only one). Popups stack, the newest on top and the only one
// shown. While one is up the game hears no input (Engine::Input::SetCaptured) and the cursor
// is free; it is locked again when the last one closes if the game had locked it.
//
// Addresses open through the device's services, and only http and https ones: anything else
// (a file, a custom scheme, text with spaces or control characters) is refused with one
// warning and never reaches a program. A malformed call (an unknown method, the wrong number
// of arguments) is refused with one error line and shows nothing.
//
// Headless nobody is there to press: a popup stays up until something presses a button
// (the autoplay, a test), unless the sandbox's `popups.headlessAnswer` says otherwise.
// Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ScreenRect.h"
#include "services/SandboxConfig.h"

namespace Engine {
class AppServices;
class Runtime;
}  // namespace Engine

namespace Services {

// The store's page of the application `applicationId`, where a player rates it.
std::string StorePage(const std::string& applicationId);

// Whether the bridge opens `address`: an http or https address with a host, and no spaces or
// control characters.
bool IsWebAddress(const std::string& address);

struct PopupButtonInfo {
    std::string caption;
    Engine::ScreenRect rect;  // window pixels, origin bottom-left, as laid out last
};

struct PopupInfo {
    std::string method;      // "ShowDialogPopup", "ShowMessagePopup", "ShowRatePopup"
    std::string objectName;  // where the answer goes
    std::string title, message;
    std::vector<PopupButtonInfo> buttons;  // by index
};

class PopupBridge {
public:
    // `answer` is delivered once it reached (or missed) its object.
    using AnswerObserver =
        std::function<void(const std::string& objectName, const std::string& answer)>;

    PopupBridge(Engine::Runtime& runtime, Engine::AppServices& device, const SandboxConfig& config,
                bool headless);
    ~PopupBridge();
    PopupBridge(const PopupBridge&) = delete;
    PopupBridge& operator=(const PopupBridge&) = delete;

    // One call of the bridge. False (and one log line) when it was refused: an unknown
    // method, the wrong number of arguments, or an address that is not a web address.
    bool Call(const std::string& method, const std::vector<std::string>& arguments);

    // The popups up now, the topmost last.
    std::vector<PopupInfo> Open() const;
    bool AnyOpen() const;
    // Presses button `index` of the topmost popup, as a click on it would; false when no
    // popup is up or it has no such button.
    bool Press(int index);
    // Told of every answer as it is delivered (the autoplay prints them).
    int AddAnswerObserver(AnswerObserver observer);
    void RemoveAnswerObserver(int id);

    // Each frame, after the game's UI work: headless answers, the cursor, building the UI.
    void Update();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace Services
