#pragma once
// The mother's letter: reading it shows line 44 full screen in the player's language and
// locks the player; after half a second Space, Return or a tap closes it again. The first
// closing makes the fridge interactable; later readings leave the fridge alone.

#include "game/world/InteractObject.h"
#include "game/world/ReaderFonts.h"
#include "platform/ui/TextLabel.h"

namespace Dusklore {

class Note : public Engine::Component, public ReaderFonts {
public:
    static constexpr int kLetterLine = 44;
    static constexpr float kGuardSeconds = 0.5f;
    // Told when the letter opens: its line id and the text shown.
    static inline Engine::Event<int, const std::string&> lineShown;

    Engine::Ref<InteractObject> noteInter;
    Engine::Ref<Engine::SceneObject> note;  // the full-screen panel
    Engine::Ref<Engine::TextLabel> text;
    Engine::Ref<InteractObject> fridge;

    void Start() override { UpdateTextFont(); }
    void Update() override;

    void Read();
    void UpdateTextFont();

    bool Reading() const { return _reading; }

private:
    Engine::Routine Opening();

    bool _reading = false;
    bool _first = false;
};

}  // namespace Dusklore
