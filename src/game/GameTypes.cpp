/*
 * Tells the engine's registry which game classes there are, under which names, and which of their
 * fields and methods those names reach. RegisterGameTypes is the way in: it hands one registry to
 * a series of group functions, four of them defined here for dialogue, the player's controls and
 * HUD, the player's body and camera, and the world. A group opens a builder for a type and chains
 * fields and methods onto it. Where a plain member address will not do, a lambda takes the JSON
 * and the load context and stores the value itself.
 */
#include "game/GameTypes.h"

#include "game/autoplay/AutoplayRoute.h"
#include "game/chapters/ChapterTypes.h"
#include "game/dialogue/DialogueSystem.h"
#include "game/dialogue/LocalizedText.h"
#include "game/dialogue/Talker.h"
#include "game/framework/FrameworkTypes.h"
#include "game/menus/MenuTypes.h"
#include "game/player/CameraManager.h"
#include "game/player/ControlsCard.h"
#include "game/player/GameControlManager.h"
#include "game/player/GameControllerModeManager.h"
#include "game/player/GameHints.h"
#include "game/player/HintBanner.h"
#include "game/player/HintIndicatorOverlay.h"
#include "game/player/InteractionCue.h"
#include "game/player/PlayerInteract.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMovement.h"
#include "game/player/WatchAdController.h"
#include "game/world/Door.h"
#include "game/world/InteractObject.h"
#include "game/world/Item.h"
#include "game/world/Note.h"
#include "game/world/Spell.h"
#include "game/world/TriggerCol.h"
#include "game/world/TriggerColLook.h"
#include "game/world/TriggerOnLook.h"

namespace Dusklore {
namespace {

// The string is the name the registry gets, and the member address is the C++ side of it. Renaming
// a member therefore leaves its registered name alone until the string is changed as well.
void RegisterDialogue(Engine::Registry& r) {
    // This name doubles as the mark that RegisterGameTypes looks for to tell whether it has
    // already run. If it changes here, it must change there too, or a second call would register
    // everything again.
    r.Component<DialogueSystem>("DialogueSystem")
        .Field("background", &DialogueSystem::background)
        .Field("source", &DialogueSystem::source)
        .Field("loadSpeed", &DialogueSystem::loadSpeed)
        .Field("_text", &DialogueSystem::_text);
    r.Component<Talker>("Talker")
        .Field("speaker", &Talker::speaker)
        .Field("animator", &Talker::animator)
        .Field("layer", &Talker::layer)
        .Field("restStates", &Talker::restStates);
    // The content check finds labels by this component and passes over those with an empty `key`.
    // It also writes hint keys into the hint panel's `key` for a while to try them there.
    r.Component<LocalizedText>("LocalizedText")
        .Field("key", &LocalizedText::key)
        .Field("gamepadKey", &LocalizedText::gamepadKey)
        .Field("label", &LocalizedText::label)
        .Field("minScale", &LocalizedText::minScale)
        .Method("Refresh", &LocalizedText::Refresh);
}

// Besides filling `r`, this adds a start hook to Engine::Runtime, so its effect reaches beyond the
// registry it is given.
void RegisterPlayer(Engine::Registry& r) {
    // The strings repeat the members letter for letter, mixed capitals included: `isActive` but
    // `ForceAdTime`, `TimerPanel` but `m_TimerTxt`. Tidying the case of a string would change the
    // registered name.
    r.Component<WatchAdController>("WatchAdController")
        .Field("isActive", &WatchAdController::isActive)
        .Field("ForceAdTime", &WatchAdController::ForceAdTime)
        .Field("BannerRefreshAdTime", &WatchAdController::BannerRefreshAdTime)
        .Field("TimerPanel", &WatchAdController::TimerPanel)
        .Field("m_TimerTxt", &WatchAdController::m_TimerTxt)
        .Field("RewardedBannerRemoveTime", &WatchAdController::RewardedBannerRemoveTime)
        .Field("RewardedBannerImage", &WatchAdController::RewardedBannerImage)
        .Field("RewardedBannerButton", &WatchAdController::RewardedBannerButton)
        .Field("TextRemoveBannerAd", &WatchAdController::TextRemoveBannerAd)
        .Method("Activate", &WatchAdController::Activate)
        .Method("ForceTimerAd", &WatchAdController::ForceTimerAd)
        .Method("ResetTimer", &WatchAdController::ResetTimer)
        .Method("BannerAdRemove", &WatchAdController::BannerAdRemove);

    r.Component<GameControlManager>("GameControlManager")
        .Field("container", &GameControlManager::container)
        .Field("Cfg", &GameControlManager::Cfg)
        .Field("Controls", &GameControlManager::Controls)
        .Field("Hud", &GameControlManager::Hud)
        .Field("ControlsMovement", &GameControlManager::ControlsMovement)
        .Field("NextBtn", &GameControlManager::NextBtn)
        .Field("Actionbtn", &GameControlManager::Actionbtn)
        .Field("adController", &GameControlManager::adController)
        .Field("isTimelinePlaying", &GameControlManager::isTimelinePlaying)
        .Method("GameControlsStatus", &GameControlManager::GameControlsStatus)
        .Method("ControlsStatus", &GameControlManager::ControlsStatus)
        .Method("NextbtnStatus", &GameControlManager::NextbtnStatus)
        .Method("CheckOptionsPanelStatus", &GameControlManager::CheckOptionsPanelStatus)
        .Method("Analytics", &GameControlManager::Analytics)
        .Method("ShowAds", &GameControlManager::ShowAds)
        .Method("RewardedAds", &GameControlManager::RewardedAds)
        .Method("BannerRefresh", &GameControlManager::BannerRefresh);
    // Registered by name alone: the type is known to the registry, but none of its fields or
    // methods can be reached through it.
    r.Component<OptionsPanelController>("OptionsPanelController");

    // A plain struct rather than a component: it is an element of a hint list and does not sit on
    // an object by itself. A hint with an empty `key` is neither tried nor counted by the content
    // check.
    r.Struct<GameHintData>("GameHintData")
        .Field("Index", &GameHintData::Index)
        .Field("hint", &GameHintData::hint)
        .Field("m_Indicator", &GameHintData::m_Indicator)
        .Field("key", &GameHintData::key);
    // `m_Hints` is dereferenced, so the hints are read into the list it already points to and the
    // pointer itself stays the same. The list must exist before the field is read, and other
    // holders of that pointer see the loaded hints.
    r.Component<GameHints>("GameHints")
        .FieldFn("m_Hints", [](GameHints& h, const Engine::Json& j, Engine::LoadContext& ctx) {
            Engine::FieldCodec<HintList>::Read(*h.m_Hints, j, ctx);
        });
    // The content check needs `m_HintText` set, with a LocalizedText on the same object, to try
    // hints at all. The list it walks, `m_CurrentHintList`, is not among these fields, so it has
    // to be set by code and not through this table.
    r.Component<GameHintManager>("GameHintManager")
        .Field("HintContainer", &GameHintManager::HintContainer)
        .Field("m_HintText", &GameHintManager::m_HintText)
        .Field("m_HintButton", &GameHintManager::m_HintButton)
        .Method("SetHint", &GameHintManager::SetHint)
        .Method("ResetHint", &GameHintManager::ResetHint)
        .Method("ShowHintRewarded", &GameHintManager::ShowHintRewarded)
        .Method("CloseIndicator", &GameHintManager::CloseIndicator);
    r.Component<HintIndicatorOverlay>("HintIndicatorOverlay")
        .Field("canvas", &HintIndicatorOverlay::canvas)
        .Field("layer", &HintIndicatorOverlay::layer)
        .Field("fieldOfView", &HintIndicatorOverlay::fieldOfView)
        .Field("color", &HintIndicatorOverlay::color);
    // `SetHint` is registered on GameHintManager as well. Each goes onto its own type's builder,
    // so the two names stand apart and lead to different methods.
    r.Component<SingleGameHintCall>("SingleGameHintCall")
        .Field("Used", &SingleGameHintCall::Used)
        .Method("SetHint", &SingleGameHintCall::SetHint);

    // The desktop face of the HUD: the banner of a new hint, the cue on what can be used and
    // the controls card.
    r.Component<HintBanner>("HintBanner")
        .Field("banner", &HintBanner::banner)
        .Field("text", &HintBanner::text)
        .Field("seconds", &HintBanner::seconds);
    r.Component<InteractionCue>("InteractionCue")
        .Field("canvas", &InteractionCue::canvas)
        .Field("cue", &InteractionCue::cue);
    // `seconds` here is separate from the field of that name on HintBanner; setting one leaves the
    // other alone.
    r.Component<ControlsCard>("ControlsCard")
        .Field("panel", &ControlsCard::panel)
        .Field("rows", &ControlsCard::rows)
        .Field("firstPlay", &ControlsCard::firstPlay)
        .Field("seconds", &ControlsCard::seconds)
        .Field("rowHeight", &ControlsCard::rowHeight)
        .Field("glyphWidth", &ControlsCard::glyphWidth)
        .Field("fontSize", &ControlsCard::fontSize)
        .Method("Show", &ControlsCard::Show)
        .Method("Hide", &ControlsCard::Hide)
        .Method("Toggle", &ControlsCard::Toggle);

    // A static call that needs no runtime, so the hook can be in place before one exists:
    // CreateGameRuntime registers the types first and builds the runtime after. The early return
    // in RegisterGameTypes keeps a repeated registration from reaching this line and adding the
    // hook again.
    Engine::Runtime::AddStartHook("GameControlsSpawner",
                                  &GameControlsSpawner::OnRuntimeInitialized);
}

// The player's body, facade and interaction, and the camera and controller mode.
void RegisterPlayerMovementTypes(Engine::Registry& r) {
    r.Component<PlayerMovement>("PlayerMovement")
        .Field("cam", &PlayerMovement::cam)
        .Field("rb", &PlayerMovement::rb)
        .Field("source", &PlayerMovement::source)
        .Field("camOffset", &PlayerMovement::camOffset)
        .Field("footstep", &PlayerMovement::footstep)
        .Field("mouseSpeed", &PlayerMovement::mouseSpeed)
        .Field("walkSpeed", &PlayerMovement::walkSpeed)
        .Field("walkCycleSpeed", &PlayerMovement::walkCycleSpeed)
        .Method("LockCam", &PlayerMovement::LockCam)
        .Method("LockMovement", &PlayerMovement::LockMovement)
        .Method("Sprint", &PlayerMovement::Sprint)
        .Method("SetMouseSen", &PlayerMovement::SetMouseSen);

    r.Component<PlayerInteract>("PlayerInteract")
        .Field("cam", &PlayerInteract::cam)
        .Field("cursorIcon", &PlayerInteract::cursorIcon)
        .Field("distance", &PlayerInteract::distance)
        .Method("Interactable", &PlayerInteract::Interactable);

    // `LockMovement` and `SetMouseSen` are registered on PlayerMovement too, from different C++
    // methods. Which one a name means depends on the component it is looked up on, so a change to
    // one does not carry over to the other.
    r.Component<PlayerManager>("PlayerManager")
        .Field("movement", &PlayerManager::movement)
        .Field("interact", &PlayerManager::interact)
        .Field("cam", &PlayerManager::cam)
        .Field("arrPos", &PlayerManager::arrPos)
        .Field("arrEye", &PlayerManager::arrEye)
        .Field("arrLookDir", &PlayerManager::arrLookDir)
        .Method("LockAll", &PlayerManager::LockAll)
        .Method("LockMovement", &PlayerManager::LockMovement)
        .Method("LockInteract", &PlayerManager::LockInteract)
        .Method("UnlockAll", &PlayerManager::UnlockAll)
        .Method("AddItem", &PlayerManager::AddItem)
        .Method("RemoveItem", &PlayerManager::RemoveItem)
        .Method("InteractDistance", &PlayerManager::InteractDistance)
        .Method("SetMouseSen", &PlayerManager::SetMouseSen)
        .Method("ArrangePlayer", &PlayerManager::ArrangePlayer);

    // The registered name `GameControllerMode` stands for the C++ method
    // SetGameControllerModeIndex, unlike the two below it, whose names match. A search for the
    // registered name alone will not lead to the method's definition.
    r.Component<GameControllerModeManager>("GameControllerModeManager")
        .Field("ronPrefab", &GameControllerModeManager::ronPrefab)
        .Method("GameControllerMode", &GameControllerModeManager::SetGameControllerModeIndex)
        .Method("ToggleGameControllerMode", &GameControllerModeManager::ToggleGameControllerMode)
        .Method("ControllerModeChanged", &GameControllerModeManager::ControllerModeChanged);

    r.Component<CameraManager>("CameraManager")
        .Field("thirdPersonCameraPrefab", &CameraManager::thirdPersonCameraPrefab)
        .Field("followTargetOffset", &CameraManager::followTargetOffset)
        .Field("turnSpeed", &CameraManager::turnSpeed)
        .Field("turnSmoothing", &CameraManager::turnSmoothing)
        .Field("clampNormalMin", &CameraManager::clampNormalMin)
        .Field("clampNormalMax", &CameraManager::clampNormalMax)
        .Method("CameraResetBack", &CameraManager::CameraResetBack);
}

// Adds the font fields that Note and Spell share, so a font added here reaches both. The addresses
// are members of ReaderFonts, so `T` must derive from it. The builder comes back by reference,
// which lets the caller carry on the chain with its methods.
template <class T>
Engine::Registry::TypeBuilder<T>& ReaderFontFields(Engine::Registry::TypeBuilder<T>& builder) {
    return builder.Field("latin", &ReaderFonts::latin)
        .Field("arabic", &ReaderFonts::arabic)
        .Field("korean", &ReaderFonts::korean)
        .Field("japanese", &ReaderFonts::japanese)
        .Field("chinese", &ReaderFonts::chinese)
        .Field("russian", &ReaderFonts::russian)
        .Field("thai", &ReaderFonts::thai)
        .Field("persian", &ReaderFonts::persian)
        .Field("greek", &ReaderFonts::greek)
        .Field("hindi", &ReaderFonts::hindi)
        .Field("mongol", &ReaderFonts::mongol)
        .Field("bulgarian", &ReaderFonts::bulgarian);
}

// Interactables and items, doors, notes and spells, trigger volumes.
void RegisterWorldTypes(Engine::Registry& r) {
    // `requiredItem` is read into a local string and handed to ChangeRequiredItem, the same method
    // that is registered below for calls by name. Data holding `Key` thus ends in
    // ChangeRequiredItem("Key"), and whatever that method does on a change also happens on
    // loading. It must therefore work on an object that is still being loaded, when fields such as
    // `action` may not have been read yet.
    r.Component<InteractObject>("InteractObject")
        .FieldFn("requiredItem",
                 [](InteractObject& o, const Engine::Json& j, Engine::LoadContext& ctx) {
                     std::string name;
                     Engine::FieldCodec<std::string>::Read(name, j, ctx);
                     o.ChangeRequiredItem(name);
                 })
        .Field("interactable", &InteractObject::interactable)
        .Field("action", &InteractObject::action)
        .Field("warning", &InteractObject::warning)
        .Method("InvokeEvent", &InteractObject::InvokeEvent)
        .Method("ChangeRequiredItem", &InteractObject::ChangeRequiredItem);

    r.Component<Item>("Item")
        .Field("itemName", &Item::itemName)
        .Field("ronHand", &Item::ronHand)
        .Field("positionOffset", &Item::positionOffset)
        .Field("rotationOffset", &Item::rotationOffset)
        .Field("viewOffset", &Item::viewOffset)
        .Method("Unparent", &Item::Unparent);

    r.Component<Door>("Door")
        .Field("interactObject", &Door::interactObject)
        .Field("anim", &Door::anim)
        .Method("Open", &Door::Open);

    // The builder is kept in a variable because ReaderFontFields takes it by non-const reference
    // and the chain is split over two statements: the note's own fields first, then the shared
    // fonts and the methods.
    auto note = r.Component<Note>("Note");
    note.Field("noteInter", &Note::noteInter)
        .Field("note", &Note::note)
        .Field("text", &Note::text)
        .Field("fridge", &Note::fridge);
    ReaderFontFields(note)
        .Method("Read", &Note::Read)
        .Method("UpdateTextFont", &Note::UpdateTextFont);

    // Follows the same steps as Note. `Read` and `UpdateTextFont` are registered here again
    // because the shared helper covers only the font fields, and each type has its own address for
    // them.
    auto spell = r.Component<Spell>("Spell");
    spell.Field("spell", &Spell::spell).Field("text", &Spell::text);
    ReaderFontFields(spell)
        .Method("Read", &Spell::Read)
        .Method("UpdateTextFont", &Spell::UpdateTextFont);

    r.Component<TriggerCol>("TriggerCol")
        .Field("destroy", &TriggerCol::destroy)
        .Field("action", &TriggerCol::action);
    r.Component<TriggerColLook>("TriggerColLook")
        .Field("destroy", &TriggerColLook::destroy)
        .Field("action", &TriggerColLook::action);
    // Has no `destroy` field, unlike the two triggers above, so data for it can set the action
    // only.
    r.Component<TriggerOnLook>("TriggerOnLook").Field("action", &TriggerOnLook::action);
}

}  // namespace

// Safe to repeat on the same registry: the first call registers all groups and later ones return
// at once. That matters because each CreateGameRuntime comes through here with the global
// registry. The test is all or nothing, as one name answers for every group, so a new group
// belongs below it with the others. A type registered under that name by other code beforehand
// would make this function skip the whole game.
void RegisterGameTypes(Engine::Registry& r) {
    if (r.Find("DialogueSystem")) return;
    RegisterFrameworkTypes(r);
    RegisterDialogue(r);
    RegisterPlayer(r);
    RegisterPlayerMovementTypes(r);
    RegisterWorldTypes(r);
    RegisterMenuTypes(r);
    RegisterChapterTypes(r);
    RegisterAutoplayTypes(r);
}

}  // namespace Dusklore
