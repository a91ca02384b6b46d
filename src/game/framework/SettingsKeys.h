#pragma once
// Every key the game keeps in the settings store, with its type and the default each reader
// uses. No other key is ever written. The keys at the end are the desktop game's own.

namespace Dusklore::SettingsKeys {

// text: the chapter scene to resume ("GameScene1".."GameScene9"). Written by each chapter as
// it starts; deleted by a new game and by the ending. Mode selection reads it with the
// default below; the main menu only tests whether it exists.
inline constexpr const char* GameProgress = "GameProgress";
inline constexpr const char* GameProgressDefault = "GameScene1";

// int: row of the story table, 0..32 (0 English). Default 0 at every read.
inline constexpr const char* Language = "language";
inline constexpr int LanguageDefault = 0;

// float: extra screen brightness, 0..0.1 in steps of 0.01. Default 0.
inline constexpr const char* Brightness = "brightness";
inline constexpr float BrightnessDefault = 0.0f;

// float: look sensitivity, 0..100. The options screen starts from 7 when the key is absent,
// player movement from 3.
inline constexpr const char* Mouse = "mouse";
inline constexpr float MouseDefaultOptions = 7.0f;
inline constexpr float MouseDefaultMovement = 3.0f;

// int: camera filter profile, 0..3. Default 0.
inline constexpr const char* Filter = "filter";
inline constexpr int FilterDefault = 0;

// int: how many times the game has started. Default 0.
inline constexpr const char* Session = "Session";

// int: present once the first interstitial request has been skipped (presence only).
inline constexpr const char* FirstAdMiss = "FirstAdMiss";

// int 0/1: the ads start-up sequence has finished. Default 0.
inline constexpr const char* EnableAds = "EnableAds";

// int: the game has started before (the rate-us popup then opens). Default 0.
inline constexpr const char* RateFirstTime = "RateFirstTime";

// int 1: the controls card has shown itself once at the start of free play (presence only).
inline constexpr const char* ControlsCardShown = "ControlsCardShown";

// float: loudness of everything, of the music and of the other sounds, 0..1 in steps of 0.1.
// The music and effects volumes are heard times the master volume. Default 1 each.
inline constexpr const char* MasterVolume = "masterVolume";
inline constexpr const char* MusicVolume = "musicVolume";
inline constexpr const char* EffectsVolume = "effectsVolume";
inline constexpr float VolumeDefault = 1.0f;

// int 0/1: the window fills the screen (F11 switches it too). Default 0.
inline constexpr const char* FullScreen = "fullScreen";
inline constexpr int FullScreenDefault = 0;

// int 0/1: frames wait for the display (--no-vsync overrides it for a run). Default 1.
inline constexpr const char* Vsync = "vsync";
inline constexpr int VsyncDefault = 1;

// int 0/1: moving the mouse up looks down (the pad's right stick too). Default 0.
inline constexpr const char* InvertMouseY = "invertMouseY";
inline constexpr int InvertMouseYDefault = 0;

}  // namespace Dusklore::SettingsKeys
