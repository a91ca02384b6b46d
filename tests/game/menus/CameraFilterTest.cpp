// The filter picker: buttons built from the list, badges, the rewarded-ad request and the
// analytics text of a choice, rebinding, and the volume it works on.

#include "MenuFixture.h"
#include "game/menus/CameraFilter.h"
#include "game/menus/CameraFilterManager.h"
#include "game/menus/FilterPreview.h"
#include "platform/core/Log.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/ui/Image.h"

using namespace Engine;
using namespace Dusklore;
using GameTest::Json;

namespace {

// Writes the profiles, the filter list and the button prefab as asset files, then loads a scene
// that uses them, so the tests cover the path from authored data to a click on screen.
class CameraFilterTest : public GameTest::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // Saturation falls from 1 through 0.7 and 0.4 to 0.1, so every profile has a different
        // look and their preview pictures can be told apart.
        for (int i = 0; i < 4; ++i)
            WriteJson("assets/resources/PostProfiles/P" + std::to_string(i) + ".json",
                      {{"name", "P" + std::to_string(i)}, {"saturation", 1 - 0.3 * i}});
        WriteJson("assets/resources/PostProfiles/Start.json", {{"name", "Start"}});
        WriteList("Filters/List", {true, false, false, false});
        // The prefab refers to itself by id: the click handler calls Select on the FilterButton of
        // the same object, and the badge is its child. The badge takes no raycasts, so it cannot
        // catch a click meant for the button. The anchored position is where the first button
        // stands; later ones are shifted from it by buttonSpacing.
        WriteFile("assets/resources/Filters/Button.json", R"({"object": {
            "id": "button", "name": "FilterButton",
            "components": [
              {"type": "RectTransform", "fields": {"anchoredPosition": [-450, 100], "sizeDelta": [200, 120]}},
              {"type": "Image"},
              {"type": "Button", "fields": {"onClick": [{"target": {"ref": "button"}, "component": "FilterButton", "method": "Select"}]}},
              {"type": "FilterButton", "fields": {"m_Image": {"ref": "button"}, "AdIcon": {"ref": "badge"}}}],
            "children": [{"id": "badge", "name": "AdIcon", "components": [
              {"type": "RectTransform", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1], "sizeDelta": [40, 30]}},
              {"type": "Image", "fields": {"raycastTarget": false}}]}]}})");
    }
    // A list of filters on the profiles P0.., the given ones free.
    void WriteList(const std::string& path, std::vector<bool> free, int firstProfile = 0) {
        // Profile numbers wrap at 4, the number of profiles SetUp writes, so a list of four
        // starting at 1 ends on P0.
        Json data = Json::array();
        for (size_t i = 0; i < free.size(); ++i)
            data.push_back(
                {{"m_Profile", "PostProfiles/P" + std::to_string((firstProfile + i) % 4)},
                 {"Default", bool(free[i])}});
        WriteJson("assets/resources/" + path + ".json",
                  {{"asset", "CameraFilterList"}, {"fields", {{"Data", data}}}});
    }
    // The picker and its panel, and the filter volume; the manager first or after the volume.
    void WriteChapter(bool withManager = true) {
        // The manager's entry goes in ahead of the volume's, so it comes first in the scene when
        // it is present.
        Json objects = Json::array();
        if (withManager)
            objects.push_back({{"name", "Filters"},
                               {"components", Json::array({{{"type", "CameraFilterManager"},
                                                            {"fields",
                                                             {{"Container", Id("container")},
                                                              {"FilterPanel", Id("panel")},
                                                              {"m_FilterButton", "Filters/Button"},
                                                              {"m_FilterList", "Filters/List"},
                                                              {"buttonSpacing", {300, 0}}}}}})}});
        objects.push_back(
            {{"name", "PP"},
             {"components", Json::array({{{"type", "PostProcessVolume"},
                                          {"fields", {{"profile", "PostProfiles/Start"}}}},
                                         {{"type", "CameraFilter"}}})}});
        // The container sits inside the panel and both carry the Stretch component. The names
        // matter, because the tests find these objects by the path Canvas/Panel/Container.
        objects.push_back(Canvas(
            "Canvas",
            Json::array(
                {{{"id", "panel"},
                  {"name", "Panel"},
                  {"components", Json::array({Stretch()})},
                  {"children", Json::array({{{"id", "container"},
                                             {"name", "Container"},
                                             {"components", Json::array({Stretch()})}}})}}})));
        WriteScene("Chapter", objects);
        LoadScene("Chapter");
        // The lookup has to wait for the load, since the manager is one of the scene's objects.
        manager = CameraFilterManager::Instance();
    }
    // Gives the asset path of the profile in use, or "none" when the volume has no profile. The
    // chapter must be loaded, because the PP object is used without a check.
    std::string VolumeProfile() {
        auto* volume = runtime->Find("PP")->GetComponent<PostProcessVolume>();
        return volume->Profile() ? volume->Profile()->path : "none";
    }
    Transform& Container() { return runtime->Find("Canvas/Panel/Container")->GetTransform(); }
    // Buttons are reached by their place among the container's children, so the index equals the
    // list index as long as they are created in list order. The child must exist.
    FilterButton& Button(int i) {
        return *Container().GetChild(i)->Owner().GetComponent<FilterButton>();
    }
    // Sends a click to the middle of the button on screen rather than calling Select, so hit
    // testing and the prefab's click binding are exercised too. The button must be visible, and
    // the frame afterwards lets the click take effect.
    void PressButton(int i) {
        Script().Now().Click(ScreenCenterOf(*Button(i).Owner().GetComponent<RectTransform>()));
        Frames(1);
    }

    CameraFilterManager* manager = nullptr;
};

TEST_F(CameraFilterTest, OneButtonPerEntryInListOrderWithTheBadgeOnPaidFilters) {
    WriteChapter();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(Container().ChildCount(), 4);
    ASSERT_EQ(manager->m_Buttons.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        FilterButton& button = Button(i);
        EXPECT_EQ(manager->m_Buttons[i].Get(), &button);
        EXPECT_EQ(button.m_Data.Index, i);
        EXPECT_EQ(button.m_Data.m_Profile->path, "PostProfiles/P" + std::to_string(i));
        EXPECT_EQ(button.AdIcon->ActiveSelf(), i != 0) << "only the default filter is free";
        ASSERT_NE(button.m_Image->sprite, nullptr) << "a picture made from its profile";
        // The button shows the very sprite stored in its data, not a second picture with equal
        // pixels.
        EXPECT_EQ(button.m_Image->sprite, button.m_Data.m_Sprite);
        // With a spacing of 300 the four buttons stand at x = -450, -150, 150 and 450, all at the
        // prefab's height of 100.
        EXPECT_EQ(button.Owner().GetComponent<RectTransform>()->anchoredPosition,
                  Vec2(-450 + 300 * i, 100));
    }
    // The first and last profiles are furthest apart, with saturation 1 against 0.1, so their
    // pixels have to differ.
    EXPECT_NE(Button(0).m_Image->sprite->rgba, Button(3).m_Image->sprite->rgba)
        << "each picture shows its own look";
}

// One choice and what it should cause: rewardedAds is the number of ad requests expected, whether
// they reach the ad service or end as a log message.
struct ChoiceCase {
    const char* name;
    int button;
    bool services;
    int rewardedAds;
};

// The test library finds this by argument type and prints the case name in failure messages in
// place of the struct's raw bytes.
void PrintTo(const ChoiceCase& c, std::ostream* out) {
    *out << c.name;
}

class CameraFilterChoiceTest : public CameraFilterTest,
                               public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(CameraFilterChoiceTest, AChoiceAppliesAtOnceClosesThePanelAndIsReported) {
    const ChoiceCase& c = GetParam();
    if (c.services) UseServices();
    LogCapture log;
    WriteChapter();
    PressButton(c.button);

    // The profile is in place one frame after the click, whether or not the filter asks for an ad,
    // so the change does not wait for the ad's outcome.
    EXPECT_EQ(VolumeProfile(), "PostProfiles/P" + std::to_string(c.button));
    EXPECT_EQ(runtime->Find("Canvas/Panel"), nullptr) << "the picker closes";
    // With services on, the request is counted by the ad service and the choice is reported with
    // its list index, so button 2 gives "Filter Selected 2". Without them the log message is the
    // visible sign that a paid filter asked for an ad.
    if (c.services) {
        EXPECT_EQ(ads.Count("rewarded"), c.rewardedAds);
        EXPECT_EQ(analytics.events,
                  std::vector<std::string>{"Filter Selected " + std::to_string(c.button)});
    } else {
        EXPECT_EQ(log.CountContaining("No Rewarded Ad"), c.rewardedAds)
            << "the filter is on all the same";
    }
}

// The cases cover a free filter, a paid one with services and a paid one without. The case name
// becomes part of the test name, so it must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(Choices, CameraFilterChoiceTest,
                         ::testing::Values(ChoiceCase{"DefaultIsFree", 0, true, 0},
                                           ChoiceCase{"ThirdAsksForARewardedAd", 2, true, 1},
                                           ChoiceCase{"LastWithoutAds", 3, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraFilterTest, RefreshRebindsTheButtonsToAChangedListWithoutAddingAny) {
    UseServices();
    WriteChapter();
    // Another list: only the last filter free, on the profiles P1, P2, P3, P0.
    WriteList("Filters/Other", {false, false, false, true}, 1);
    // Replacing the list alone is not enough; RefreshButtons then binds the existing buttons to
    // the new entries. The child count staying at 4 shows that they were reused and not added to.
    manager->m_FilterList = Resources::Load<CameraFilterList>("Filters/Other");
    manager->RefreshButtons();
    Frames(1);
    ASSERT_EQ(Container().ChildCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Button(i).AdIcon->ActiveSelf(), i != 3) << i;
    // The entries of the new list need pictures as well, so rebinding has to replace the sprite
    // along with the badge.
    EXPECT_EQ(Button(2).m_Image->sprite, manager->m_FilterList->Item_Get(2).m_Sprite);

    // Button 3 was paid and used P3 in the first list. It is now free and uses P0, so this press
    // shows that the click follows the new data: other profile, no ad request, same index in the
    // report.
    PressButton(3);
    EXPECT_EQ(VolumeProfile(), "PostProfiles/P0");
    EXPECT_EQ(ads.Count("rewarded"), 0);
    EXPECT_EQ(analytics.events, std::vector<std::string>{"Filter Selected 3"});
}

TEST_F(CameraFilterTest, WithoutAPickerTheVolumeHasNoTargetAndSaysSo) {
    LogCapture log;
    // The capture must exist before the chapter loads, because the message is expected during
    // loading.
    WriteChapter(/*withManager=*/false);
    EXPECT_TRUE(log.Contains("no CameraFilterManager"));
    EXPECT_EQ(VolumeProfile(), "PostProfiles/Start");
}

TEST_F(CameraFilterTest, TheVolumeIsTheOneOnItsOwnObjectUnlessAuthored) {
    WriteChapter();
    // The scene sets neither this link nor the filter's volume, so both must have been filled in
    // at run time, the volume from the component beside the filter.
    ASSERT_NE(manager->m_CurrentCameraFilter, nullptr);
    EXPECT_EQ(manager->m_CurrentCameraFilter->m_Volume.Get(),
              runtime->Find("PP")->GetComponent<PostProcessVolume>());
}

// Compares pictures by measured colour instead of stored images. A null profile gives the plain
// picture that serves as the reference.
TEST(FilterPreviewTest, ThePictureFollowsTheProfile) {
    PostProfile grey;
    grey.saturation = 0;
    PostProfile dark;
    dark.exposure = -2;
    auto plain = MakeFilterPreview(nullptr);
    auto greyPicture = MakeFilterPreview(PostProfileAsset::Make(grey).get());
    auto darkPicture = MakeFilterPreview(PostProfileAsset::Make(dark).get());
    ASSERT_EQ(plain->width, kFilterPreviewWidth);
    ASSERT_EQ(plain->rgba.size(), size_t(kFilterPreviewWidth * kFilterPreviewHeight * 4));
    // Adds up brightness and colourfulness over the picture, stepping four bytes per pixel and
    // leaving the fourth out. A pixel of 200, 100, 50 adds 350 to the sum and 150 to the spread,
    // while a grey pixel adds nothing to the spread.
    auto stats = [](const Sprite& s) {
        double sum = 0, spread = 0;
        for (size_t p = 0; p < s.rgba.size(); p += 4) {
            const uint8_t* c = &s.rgba[p];
            sum += c[0] + c[1] + c[2];
            spread += std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]});
        }
        return std::pair(sum, spread);
    };
    // The reference must have some colour of its own, or the zero spread expected of the grey
    // picture would prove nothing.
    EXPECT_GT(stats(*plain).second, 0);
    EXPECT_EQ(stats(*greyPicture).second, 0) << "no colour left";
    EXPECT_LT(stats(*darkPicture).first, stats(*plain).first * 0.5);
    EXPECT_EQ(MakeFilterPreview(nullptr)->rgba, plain->rgba) << "the same look, the same pixels";
}

}  // namespace
