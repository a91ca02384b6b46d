#pragma once
// The options a player on a computer looks for beside the story's own language, brightness,
// sensitivity and filter: master, music and effects volumes (steps of 10%), full screen,
// vertical sync, and a mouse look turned upside down. It serves the main menu's options panel
// and the pause menu alike; each row is made of buttons like the other options, so the keys
// and the pad reach them, and what it shows is what is stored (F11 in a menu shows at once).
//
// It only writes the settings; the sound (PlayerVolumes), the window (DisplaySettings) and
// the look (LookAxisY) follow them from the same frame.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace Engine {
class TextLabel;
}

namespace Dusklore {

class DesktopOptions : public Engine::Component {
public:
    // Authored: the labels that show the values.
    Engine::Ref<Engine::TextLabel> masterValue;
    Engine::Ref<Engine::TextLabel> musicValue;
    Engine::Ref<Engine::TextLabel> effectsValue;
    Engine::Ref<Engine::TextLabel> fullScreenValue;
    Engine::Ref<Engine::TextLabel> vsyncValue;
    Engine::Ref<Engine::TextLabel> invertYValue;

    void OnEnable() override;
    void Update() override;

    void MasterDown();
    void MasterUp();
    void MusicDown();
    void MusicUp();
    void EffectsDown();
    void EffectsUp();
    void ToggleFullScreen();
    void ToggleVsync();
    void ToggleInvertY();

private:
    struct Shown {
        long master = -1, music = -1, effects = -1;
        int fullScreen = -1, vsync = -1, invertY = -1;
        int language = -1;
        bool operator==(const Shown&) const = default;
    };
    static Shown Stored();
    void ShowValues();

    Shown shown_;
};

}  // namespace Dusklore
