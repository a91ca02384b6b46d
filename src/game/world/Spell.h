#pragma once
// The spell sheet: reading it shows the sheet (its heading is line 118) and locks the
// player; after half a second Space, Return or a tap hands the story over to the chapter 4
// script and removes the sheet and the spell for good, so it is read exactly once. It does
// not unlock the player: the story goes on from there.

#include "game/world/InteractObject.h"
#include "game/world/ReaderFonts.h"
#include "platform/ui/TextLabel.h"

namespace Dusklore {

class Spell : public Engine::Component, public ReaderFonts {
public:
    static constexpr int kHeadingLine = 118;
    static constexpr float kGuardSeconds = 0.5f;
    // Told when the sheet opens: its heading's line id and the text shown.
    static inline Engine::Event<int, const std::string&> lineShown;

    Engine::Ref<Engine::SceneObject> spell;  // the full-screen panel
    Engine::Ref<Engine::TextLabel> text;

    void Start() override { UpdateTextFont(); }
    void Update() override;

    void Read();
    void UpdateTextFont();

    bool Reading() const { return _reading; }

private:
    Engine::Routine Opening();

    bool _reading = false;
};

}  // namespace Dusklore
