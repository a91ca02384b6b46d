/*
 * Records the chapter classes in the reflection registry under string names, so that data can set
 * their fields and call their methods without knowing the C++ types. One guarded function works in
 * order: the shared base, then chapters 1 to 9 through a template helper that adds what they have
 * in common, and last the ending, which stands outside that family. The strings are what gets
 * looked up: renaming a C++ member need not touch them, while changing a string cuts off whatever
 * still uses the old one.
 */
#include "game/chapters/ChapterTypes.h"

#include "game/chapters/GameManager.h"
#include "game/chapters/GameManager1.h"
#include "game/chapters/GameManager10.h"
#include "game/chapters/GameManager2.h"
#include "game/chapters/GameManager3.h"
#include "game/chapters/GameManager4.h"
#include "game/chapters/GameManager5.h"
#include "game/chapters/GameManager6.h"
#include "game/chapters/GameManager7.h"
#include "game/chapters/GameManager8.h"
#include "game/chapters/GameManager9.h"
#include "game/framework/SfxManager.h"
#include "game/menus/Options.h"
#include "game/world/InteractObject.h"
#include "platform/anim/Animator.h"
#include "platform/render/PostProcessVolume.h"

namespace Dusklore {
namespace {

// A chapter script answers the calls authored against the base (the cutscenes' Controls)
// as well as its own; every chapter shares these fields and methods.
template <class T>
Engine::Registry::TypeBuilder<T> RegisterChapter(Engine::Registry& r, const char* name) {
    auto builder = r.Component<T>(name);
    // These four are registered per chapter because they live in ChapterScript<T>, a different
    // class for each T, so there is no single type to hang them on. What sits in GameManager
    // itself (SetHint, Controls, the countdown flag) comes in through Inherits. The keyword
    // template is required before Inherits and Method because the builder's type depends on T.
    builder.template Inherits<GameManager>()
        .Field("director", &T::director)
        .Field("dialogueSystem", &T::dialogueSystem)
        .Method("TriggerEvent", &T::TriggerEvent)
        .template Method<const std::string&>("PlayCutscene", &T::PlayCutscene);
    // Handed back so that a chapter can chain its own fields onto the shared ones; GameManager1
    // has none to add and drops it.
    return builder;
}

}  // namespace

void RegisterChapterTypes(Engine::Registry& r) {
    // Registering again would free the type records that live components point at.
    if (r.Find("GameManager")) return;
    // Comes ahead of the chapters, which name it as their base. Its name is also the one the guard
    // tests: once it is found the whole function is skipped, so a type added below needs no guard
    // of its own.
    r.Component<GameManager>("GameManager")
        .Field("PlayForceTimerAdAtTimelineEnd", &GameManager::PlayForceTimerAdAtTimelineEnd)
        .Method("SetHint", &GameManager::SetHint)
        .Method("Controls", &GameManager::Controls);
    RegisterChapter<GameManager1>(r, "GameManager1");
    // ChangePp is the one method a chapter adds by name. Story steps go through the shared
    // TriggerEvent, which takes the row from eventIndex; RunEvent is not registered, so a call by
    // name cannot ask for a particular row.
    RegisterChapter<GameManager2>(r, "GameManager2")
        .Field("box", &GameManager2::box)
        .Field("closet", &GameManager2::closet)
        .Field("door", &GameManager2::door)
        .Field("chair", &GameManager2::chair)
        .Field("food", &GameManager2::food)
        .Field("stove", &GameManager2::stove)
        .Field("table", &GameManager2::table)
        .Field("foodTable", &GameManager2::foodTable)
        .Field("doorP", &GameManager2::doorP)
        .Field("closetParent", &GameManager2::closetParent)
        .Field("dollBed", &GameManager2::dollBed)
        .Field("radio1", &GameManager2::radio1)
        .Field("radioHolder", &GameManager2::radioHolder)
        .Field("radio2", &GameManager2::radio2)
        .Field("dollInTheBox", &GameManager2::dollInTheBox)
        .Field("dollChair", &GameManager2::dollChair)
        .Field("dollCloset", &GameManager2::dollCloset)
        .Field("dollCloset2", &GameManager2::dollCloset2)
        .Field("black", &GameManager2::black)
        .Field("closetAnim", &GameManager2::closetAnim)
        .Field("stoveAnim", &GameManager2::stoveAnim)
        .Field("closetAnim2", &GameManager2::closetAnim2)
        .Field("radioSource", &GameManager2::radioSource)
        .Field("volume", &GameManager2::volume)
        .Field("profile1", &GameManager2::profile1)
        .Field("profile2", &GameManager2::profile2)
        .Field("options", &GameManager2::options)
        .Method("ChangePp", &GameManager2::ChangePp);
    RegisterChapter<GameManager3>(r, "GameManager3")
        .Field("cat", &GameManager3::cat)
        .Field("closet", &GameManager3::closet)
        .Field("trigger", &GameManager3::trigger)
        .Field("black", &GameManager3::black)
        .Field("music", &GameManager3::music);
    RegisterChapter<GameManager4>(r, "GameManager4")
        .Field("spell", &GameManager4::spell)
        .Field("dad", &GameManager4::dad)
        .Field("black", &GameManager4::black)
        .Field("music", &GameManager4::music)
        .Field("sfxManager", &GameManager4::sfxManager)
        .Field("handAnim", &GameManager4::handAnim)
        .Field("arrAnim", &GameManager4::arrAnim);
    RegisterChapter<GameManager5>(r, "GameManager5")
        .Field("volume", &GameManager5::volume)
        .Field("pro1", &GameManager5::pro1)
        .Field("pro2", &GameManager5::pro2)
        .Field("sfxManager", &GameManager5::sfxManager)
        .Field("options", &GameManager5::options);
    RegisterChapter<GameManager6>(r, "GameManager6")
        .Field("black", &GameManager6::black)
        .Field("music", &GameManager6::music)
        .Field("doll", &GameManager6::doll);
    RegisterChapter<GameManager7>(r, "GameManager7")
        .Field("black", &GameManager7::black)
        .Field("music", &GameManager7::music)
        .Field("door", &GameManager7::door)
        .Field("cover", &GameManager7::cover)
        .Field("closet", &GameManager7::closet)
        .Field("spell", &GameManager7::spell);
    RegisterChapter<GameManager8>(r, "GameManager8")
        .Field("door", &GameManager8::door)
        .Field("doll", &GameManager8::doll)
        .Field("closet", &GameManager8::closet)
        .Field("trigger2", &GameManager8::trigger2)
        .Field("trigger3", &GameManager8::trigger3)
        .Field("doll2", &GameManager8::doll2)
        .Field("doll3", &GameManager8::doll3)
        .Field("doorAnim", &GameManager8::doorAnim);
    RegisterChapter<GameManager9>(r, "GameManager9").Field("music", &GameManager9::music);
    // Registered directly because GameManager10 derives from Component, not GameManager: it has no
    // director, dialogue system or TriggerEvent for RegisterChapter to bind.
    r.Component<GameManager10>("GameManager10")
        .Field("credits", &GameManager10::credits)
        .Method("StopTimerAd", &GameManager10::StopTimerAd)
        .Method("End", &GameManager10::End);
}

}  // namespace Dusklore
