// The shipped pause menu in the shipped scenes, played through the player's devices: it lies
// over everything the chapter draws (the dialogue box among them), and a filter chosen in
// the picker stays on whichever way the game is resumed, with the panel's label saying so.

#include "../player/ShippedAssetsFixture.h"
#include "game/menus/CameraFilterManager.h"
#include "platform/core/Log.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"

using namespace Engine;

namespace {

class PauseMenuShippedTest : public GameTest::ShippedAssetsFixture {
protected:
    SceneObject& Object(const std::string& path) {
        SceneObject* found = SceneObject::Find(path);
        if (!found) throw std::runtime_error("missing object " + path);
        return *found;
    }
    Vec2 CenterOf(const std::string& path) {
        return ScreenCenterOf(*Object(path).GetComponent<RectTransform>());
    }
    void Click(const std::string& path) {
        Script().Now().Click(CenterOf(path));
        Frames(2);
    }
    void Tap(KeyCode key) {
        Script().Now().Tap(key);
        Frames(2);
    }
    // Where in the frame's drawing the quads made under `path` fall: first and last index.
    std::pair<int, int> DrawnAt(const std::string& path) {
        Transform& root = Object(path).GetTransform();
        const auto& quads = UiSystem::Instance()->DrawList().quads;
        std::pair<int, int> span{-1, -1};
        for (int i = 0; i < static_cast<int>(quads.size()); ++i) {
            Transform& t = quads[i].source->Owner().GetTransform();
            if (&t != &root && !t.IsChildOf(root)) continue;
            if (span.first < 0) span.first = i;
            span.second = i;
        }
        return span;
    }
    // The object whose press a click at the middle of `path` would reach.
    std::string TopmostAt(const std::string& path) {
        Graphic* hit = UiSystem::Instance()->RaycastAt(CenterOf(path));
        return hit ? hit->Owner().name : "nothing";
    }

    static constexpr const char* kPanel = "PauseMenu/OptionsPanel/Panel/";
};

TEST_F(PauseMenuShippedTest, ThePauseMenuLiesOverTheDialogueBox) {
    runtime->LoadSceneNow("GameScene1");
    // The opening stops for its first lines.
    auto talking = [] {
        SceneObject* text = SceneObject::Find("Dialogue/Box/Text");
        return text && !text->GetComponent<TextLabel>()->Text().empty();
    };
    for (int frame = 0; frame < 60 * 40 && !talking(); ++frame) Frames(1);
    ASSERT_TRUE(talking()) << "the opening shows its dialogue";

    Tap(KeyCode::Escape);
    ASSERT_TRUE(Object("PauseMenu/OptionsPanel").ActiveInHierarchy());
    const int dialogueEnds = DrawnAt("Dialogue").second;
    ASSERT_GE(dialogueEnds, 0);
    for (const char* button : {"Resume", "Home", "Exit", "Filters"}) {
        EXPECT_EQ(TopmostAt(std::string(kPanel) + button), button);
        EXPECT_GT(DrawnAt(std::string(kPanel) + button).first, dialogueEnds)
            << button << " is drawn over the dialogue box";
    }

    // The picker it opens lies over the pause menu in turn.
    Click(std::string(kPanel) + "Filters");
    EXPECT_EQ(TopmostAt("FilterPicker/FilterPanel/Panel/Close"), "Close");
    EXPECT_GT(DrawnAt("FilterPicker/FilterPanel").first, DrawnAt("PauseMenu/OptionsPanel").second);
}

TEST_F(PauseMenuShippedTest, AFilterFromThePickerStaysOnWhenEscapeResumes) {
    LogCapture log;
    runtime->LoadSceneNow("Gallery");
    Frames(5);
    SceneObject& pp = Object("PP");  // hidden while paused, so found now
    auto Volume = [&]() -> PostProcessVolume& { return *pp.GetComponent<PostProcessVolume>(); };
    Tap(KeyCode::Escape);
    Click(std::string(kPanel) + "Filters");
    ASSERT_TRUE(Object("FilterPicker/FilterPanel").ActiveInHierarchy());

    // The third filter's button, where the player sees it.
    auto* picker = Dusklore::CameraFilterManager::Instance();
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->m_Buttons.size(), 4u);
    Script().Now().Click(
        ScreenCenterOf(*picker->m_Buttons[2]->Owner().GetComponent<RectTransform>()));
    Frames(2);
    EXPECT_FALSE(picker->FilterPanel->ActiveSelf()) << "the choice closes it";
    ASSERT_NE(Volume().Profile(), nullptr);
    EXPECT_EQ(Volume().Profile()->path, "PostProfiles/Filter2");
    EXPECT_EQ(Object(std::string(kPanel) + "Filter/Value").GetComponent<TextLabel>()->Text(), "3")
        << "the pause menu's label follows the picker";

    Tap(KeyCode::Escape);
    EXPECT_EQ(SceneObject::Find("PauseMenu/OptionsPanel"), nullptr) << "closed";
    EXPECT_TRUE(pp.ActiveInHierarchy()) << "Escape brings the filter back";
    EXPECT_EQ(Volume().Profile()->path, "PostProfiles/Filter2");
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

}  // namespace
