#pragma once
// The cue that something can be used: in first person a small crosshair at the centre of the
// view while the interaction ray rests on something usable; over the shoulder the same mark
// sits on the thing in reach. It shows exactly when the HUD's action button does (the
// interaction component decides that), so the two never disagree, and it hides with the
// play controls during cutscenes and dialogues.
//
// Put it on the HUD; `cue` is a small image on the HUD canvas, anchored at the bottom-left.

#include "platform/core/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace Dusklore {

class InteractionCue : public Engine::Component {
public:
    Engine::Ref<Engine::Canvas> canvas;
    Engine::Ref<Engine::RectTransform> cue;

    void LateUpdate() override;

    bool Shown() const { return cue && cue->Owner().ActiveSelf(); }

private:
    // Where the cue goes, in screen pixels (bottom-left origin); false when it should hide.
    bool Place(Engine::Vec2& at) const;
};

}  // namespace Dusklore
