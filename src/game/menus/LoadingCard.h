#pragma once
// The card the player sees while a scene loads: the game's name, and in a chapter the
// chapter's number, over a dark screen, with three dots that pulse so the game is plainly
// still alive. It comes up the moment a scene starts loading (before the load itself, so it
// is on screen while the scene is built) and, once the new scene is in, stays a moment and
// fades out over it, so even a quick load reads as a card and not as a flicker. The screens'
// own covers and waits before a load are theirs; the card only covers the load.
//
// One object of its own, made from the template "UI/LoadingCard" at start and kept across
// scene loads. Its times are real seconds: a game paused in the pause menu goes Home through
// it at a time scale of 0.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Runtime.h"

namespace Engine {
class CanvasGroup;
class Image;
}  // namespace Engine

namespace Dusklore {

class LocalizedText;

class LoadingCard : public Engine::Component {
public:
    static constexpr const char* TemplatePath = "UI/LoadingCard";
    static constexpr const char* ChapterKey = "loading.chapter";

    Engine::Ref<Engine::SceneObject> card;   // authored: the card, hidden between loads
    Engine::Ref<Engine::CanvasGroup> group;  // authored: on the card, for the fade
    Engine::Ref<LocalizedText> chapter;      // authored: "Chapter N", shown in chapters only
    Engine::Ref<Engine::SceneObject> dots;   // authored: its child images pulse in turn
    float shownAtLeast = 0.6f;               // authored: real seconds from the load's start
    float fadeSeconds = 0.35f;               // authored

    // The start hook: makes the card's object and keeps it.
    static void OnRuntimeInitialized(Engine::Runtime& runtime);
    // The chapter a scene is, 1 to 9, or 0 for every other scene (menus, the ending).
    static int ChapterOf(const std::string& scene);

    void Awake() override;
    void Update() override;

    bool Showing() const;
    float Alpha() const;

private:
    void LoadStarted(const std::string& scene);
    void LoadEnded();
    void Hide();
    void Pulse(double now);

    std::vector<Engine::Image*> dotImages_;
    double shownAt_ = 0;
    bool loading_ = false;
    bool leaving_ = false;
    double leaveAt_ = 0;  // the fade starts here
};

}  // namespace Dusklore
