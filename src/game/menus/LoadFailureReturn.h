#pragma once
// A scene or a cutscene that fails to load during play (a broken file, a missing one) would
// leave the old scene up for ever and the chapter would never go on. Instead the player is
// told, on a short notice, and taken back to the main menu; "GameProgress" is kept, so
// Continue offers the same chapter again once the file is mended. The log holds the loader's
// message, naming the file and the field.
//
// The reaction waits for the end of the frame: a failure may be met in the middle of
// building a scene, where nothing else may be built or loaded.

#include "platform/core/Runtime.h"

namespace Dusklore {

// The notice: a template ("UI/LoadFailureNotice") kept across loads, shown for a few seconds
// of real time (a paused game that failed still gets its notice read).
class LoadFailureNotice : public Engine::Component {
public:
    static constexpr const char* TemplatePath = "UI/LoadFailureNotice";
    static constexpr const char* TextKey = "common.load_failed";

    float seconds = 8;  // authored: how long the notice stays

    void Show();

private:
    Engine::Routine HideLater();
};

class LoadFailureReturn final : public Engine::Subsystem {
public:
    static constexpr const char* MainMenu = "MainMenu";

    explicit LoadFailureReturn(Engine::Runtime& runtime);

    void OnFrameEnd() override;

private:
    void Failed(const std::string& scene);

    Engine::Runtime& runtime_;
    Engine::Ref<LoadFailureNotice> notice_;
    bool pending_ = false;
    bool mainMenuFailed_ = false;
};

void AddLoadFailureReturn(Engine::Runtime& runtime);

}  // namespace Dusklore
