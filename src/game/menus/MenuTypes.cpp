/*
 * Gives the engine's registry the string names of the front end's classes, together with member
 * pointers to the fields a scene or asset can fill in and the methods it can call. One entry point
 * runs three groups in turn (screens, options, filters) and then adds the start hook that makes
 * the loading card. The strings are independent of the C++ names: renaming a member leaves the
 * authored name as it was, while changing a string cuts off data that still uses the old one.
 */
#include "game/menus/MenuTypes.h"

#include "game/dialogue/LocalizedText.h"
#include "game/menus/CameraFilter.h"
#include "game/menus/CameraFilterManager.h"
#include "game/menus/Credit.h"
#include "game/menus/CreditRoll.h"
#include "game/menus/DesktopOptions.h"
#include "game/menus/Fade.h"
#include "game/menus/FilterButton.h"
#include "game/menus/FilterData.h"
#include "game/menus/Gallery.h"
#include "game/menus/GameLinks.h"
#include "game/menus/GameModeSelection.h"
#include "game/menus/GraBlit.h"
#include "game/menus/LoadFailureReturn.h"
#include "game/menus/LoadingCard.h"
#include "game/menus/MainMenuManager.h"
#include "game/menus/Options.h"
#include "game/menus/SplashScreenManager.h"
#include "game/player/PlayerManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/TextLabel.h"

namespace Dusklore {
namespace {

// What every screen that loads scenes offers the scene: the authored SceneLoad takes the
// scene's name and loads it at once.
template <class T>
void ScreenMethods(Engine::Registry::TypeBuilder<T>& builder) {
    // The name "SceneLoad" leads to the one-argument SceneLoadNow, not to the C++ SceneLoad that
    // also takes a delay. SceneLoadNow is inherited from MenuScreen, so its pointer has the base
    // class's type; the cast turns it into a pointer to a member of T.
    builder.Method("SceneLoad", static_cast<void (T::*)(const std::string&)>(&T::SceneLoadNow));
}

// A builder is kept in a local where ScreenMethods follows, since that takes it by non-const
// reference; the other types are registered in one chained expression.
void RegisterFrontEnd(Engine::Registry& r) {
    auto splash = r.Component<SplashScreenManager>("SplashScreenManager");
    ScreenMethods(splash);

    // The first five references are used by the menu without a test, so a scene has to fill them
    // in. The last three are tested before use and may stay empty. The waits are compile-time
    // constants and so are not fields a scene can change.
    auto menu = r.Component<MainMenuManager>("MainMenuManager");
    menu.Field("continueButton", &MainMenuManager::continueButton)
        .Field("mainMenu", &MainMenuManager::mainMenu)
        .Field("optionsMenu", &MainMenuManager::optionsMenu)
        .Field("black", &MainMenuManager::black)
        .Field("sfxManager", &MainMenuManager::sfxManager)
        .Field("confirmNewGame", &MainMenuManager::confirmNewGame)
        .Field("linkNotice", &MainMenuManager::linkNotice)
        .Field("linkNoticeText", &MainMenuManager::linkNoticeText)
        .Method("Continue", &MainMenuManager::Continue)
        .Method("Play", &MainMenuManager::Play)
        .Method("ConfirmNewGame", &MainMenuManager::ConfirmNewGame)
        .Method("CancelNewGame", &MainMenuManager::CancelNewGame)
        .Method("CloseLinkNotice", &MainMenuManager::CloseLinkNotice)
        .Method("Options", &MainMenuManager::Options)
        .Method("Back", &MainMenuManager::Back)
        .Method("Gallery", &MainMenuManager::Gallery)
        .Method("Privacy", &MainMenuManager::Privacy)
        .Method("DiscordOpen", &MainMenuManager::DiscordOpen)
        .Method("Exit", &MainMenuManager::Exit)
        .Method("ShowAd", &MainMenuManager::ShowAd)
        .Method("ShowRewardedAd", &MainMenuManager::ShowRewardedAd)
        .Method("Analytics", &MainMenuManager::Analytics);
    // A load asked for by this name still shows `black`, because LoadingScene calls the overridden
    // ShowCover first, but it skips the one-second LoadWait and does not look at _playing.
    ScreenMethods(menu);

    auto modes = r.Component<GameModeSelection>("GameModeSelection");
    modes.Field("sfxManager", &GameModeSelection::sfxManager)
        .Field("loading", &GameModeSelection::loading)
        .Method("SelectMode", &GameModeSelection::SelectMode)
        .Method("ShowAd", &GameModeSelection::ShowAd)
        .Method("Analytics", &GameModeSelection::Analytics);
    ScreenMethods(modes);

    r.Component<Gallery>("Gallery")
        .Field("playerManager", &Gallery::playerManager)
        .Method("Analytics", &Gallery::Analytics);

    r.Component<Credit>("Credit")
        .Field("scrollRect", &Credit::scrollRect)
        .Field("position", &Credit::position);
    r.Component<CreditRoll>("CreditRoll").Field("seconds", &CreditRoll::seconds);

    r.Component<Fade>("Fade").Field("fade", &Fade::fade).Field("render", &Fade::render);

    // An asset, not a component: data that belongs to no scene object. The main menu picks a link
    // by member pointer, community for the community button and privacyPolicy when there is no ads
    // instance to open the policy.
    r.Asset<GameLinks>("GameLinks")
        .Field("community", &GameLinks::community)
        .Field("store", &GameLinks::store)
        .Field("privacyPolicy", &GameLinks::privacyPolicy);
}

// The font fields from latin to bulgarian match the font names in the language table. DialogueFont
// compares those names one by one, so a row whose font is "thai" gets the `thai` field, and a name
// it does not know gets `latin`. A further font needs a member, a field here and a branch there.
// The order of `filters` matters too, because the stored choice is an index into it: a stored 2
// selects filters[2] and is shown to the player as 3.
void RegisterOptions(Engine::Registry& r) {
    auto options = r.Component<Options>("Options");
    options.Field("optionsPanel", &Options::optionsPanel)
        .Field("active", &Options::active)
        .Field("canvas", &Options::canvas)
        .Field("langDrop", &Options::langDrop)
        .Field("latin", &Options::latin)
        .Field("arabic", &Options::arabic)
        .Field("korean", &Options::korean)
        .Field("japanese", &Options::japanese)
        .Field("chinese", &Options::chinese)
        .Field("russian", &Options::russian)
        .Field("thai", &Options::thai)
        .Field("persian", &Options::persian)
        .Field("greek", &Options::greek)
        .Field("hindi", &Options::hindi)
        .Field("mongol", &Options::mongol)
        .Field("bulgarian", &Options::bulgarian)
        .Field("langChangedCallback", &Options::langChangedCallback)
        .Field("filter", &Options::filter)
        .Field("filters", &Options::filters)
        .Field("sensitivityValue", &Options::sensitivityValue)
        .Field("brightnessValue", &Options::brightnessValue)
        .Field("filterValue", &Options::filterValue)
        .Method("Resume", &Options::Resume)
        .Method("Home", &Options::Home)
        .Method("Exit", &Options::Exit)
        .Method("HandleDropDown", &Options::HandleDropDown)
        .Method("UpdateTextFont", &Options::UpdateTextFont)
        .Method("UpdateBrightness", &Options::UpdateBrightness)
        .Method("UpdateFilter", &Options::UpdateFilter)
        .Method("FindPP", &Options::FindPP)
        .Method("SensitivityDown", &Options::SensitivityDown)
        .Method("SensitivityUp", &Options::SensitivityUp)
        .Method("BrightnessDown", &Options::BrightnessDown)
        .Method("BrightnessUp", &Options::BrightnessUp)
        .Method("NextFilter", &Options::NextFilter)
        .Method("TogglePause", &Options::TogglePause);
    // The zero delay matters here: the pause panel holds the time scale at 0, where a wait in game
    // time would not run out.
    ScreenMethods(options);

    r.Component<DesktopOptions>("DesktopOptions")
        .Field("masterValue", &DesktopOptions::masterValue)
        .Field("musicValue", &DesktopOptions::musicValue)
        .Field("effectsValue", &DesktopOptions::effectsValue)
        .Field("fullScreenValue", &DesktopOptions::fullScreenValue)
        .Field("vsyncValue", &DesktopOptions::vsyncValue)
        .Field("invertYValue", &DesktopOptions::invertYValue)
        .Method("MasterDown", &DesktopOptions::MasterDown)
        .Method("MasterUp", &DesktopOptions::MasterUp)
        .Method("MusicDown", &DesktopOptions::MusicDown)
        .Method("MusicUp", &DesktopOptions::MusicUp)
        .Method("EffectsDown", &DesktopOptions::EffectsDown)
        .Method("EffectsUp", &DesktopOptions::EffectsUp)
        .Method("ToggleFullScreen", &DesktopOptions::ToggleFullScreen)
        .Method("ToggleVsync", &DesktopOptions::ToggleVsync)
        .Method("ToggleInvertY", &DesktopOptions::ToggleInvertY);

    r.Component<LoadFailureNotice>("LoadFailureNotice")
        .Field("seconds", &LoadFailureNotice::seconds);
    // Only the authored part is registered; the load and fade state stays private to the class.
    // The two times start at 0.6 and 0.35 in the class.
    r.Component<LoadingCard>("LoadingCard")
        .Field("card", &LoadingCard::card)
        .Field("group", &LoadingCard::group)
        .Field("chapter", &LoadingCard::chapter)
        .Field("dots", &LoadingCard::dots)
        .Field("shownAtLeast", &LoadingCard::shownAtLeast)
        .Field("fadeSeconds", &LoadingCard::fadeSeconds);
}

// FilterData is a struct, neither a component nor an asset of its own: it is the element type of
// the CameraFilterList registered after it.
void RegisterFilters(Engine::Registry& r) {
    r.Struct<FilterData>("FilterData")
        .Field("m_Sprite", &FilterData::m_Sprite)
        .Field("m_Profile", &FilterData::m_Profile)
        .Field("Index", &FilterData::Index)
        .Field("Default", &FilterData::Default);
    ScriptableList<FilterData>::RegisterAs<CameraFilterList>(r, "CameraFilterList");

    r.Component<CameraFilter>("CameraFilter").Field("m_Volume", &CameraFilter::m_Volume);
    r.Component<FilterButton>("FilterButton")
        .Field("m_Image", &FilterButton::m_Image)
        .Field("AdIcon", &FilterButton::AdIcon)
        .Method("Select", &FilterButton::Select);
    r.Component<CameraFilterManager>("CameraFilterManager")
        .Field("Container", &CameraFilterManager::Container)
        .Field("FilterPanel", &CameraFilterManager::FilterPanel)
        .Field("m_FilterButton", &CameraFilterManager::m_FilterButton)
        .Field("m_FilterList", &CameraFilterManager::m_FilterList)
        .Field("buttonSpacing", &CameraFilterManager::buttonSpacing)
        .Method("SelectFilter", &CameraFilterManager::SelectFilter)
        .Method("RefreshButtons", &CameraFilterManager::RefreshButtons);

    // The authored name is "mat", but the value lands in `material`, a member GraBlit has from
    // Engine::CameraEffect.
    r.Component<GraBlit>("GraBlit").Field("mat", &Engine::CameraEffect::material);
}

}  // namespace

void RegisterMenuTypes(Engine::Registry& r) {
    // One name stands for the whole set. RegisterFrontEnd adds "MainMenuManager", so a second call
    // with the same registry returns here, before it registers a type or adds the start hook
    // again. If that component is renamed or dropped, this check has to change with it.
    if (r.Find("MainMenuManager")) return;
    RegisterFrontEnd(r);
    RegisterOptions(r);
    RegisterFilters(r);
    // Added after the types, so LoadingCard is already known to the registry when the hook makes
    // the card's object from its template.
    Engine::Runtime::AddStartHook("LoadingCard", &LoadingCard::OnRuntimeInitialized);
}

}  // namespace Dusklore
