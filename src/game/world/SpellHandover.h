#pragma once
// Where the spell sheet hands the story over once it has been read: the chapter 4 script.
// That script implements this and names itself the instance when it is created; the newest
// one counts, and one that goes away stops being the instance.

namespace Dusklore {

class SpellHandover {
public:
    virtual ~SpellHandover();
    virtual void TriggerEvent() = 0;

    static SpellHandover* Instance();
    static void SetInstance(SpellHandover* story);
};

}  // namespace Dusklore
