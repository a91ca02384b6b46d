// The front end's packaged data: the links, the four filter profiles, the picker's list and
// its button template.

#include "../player/ShippedAssetsFixture.h"
#include "game/menus/FilterButton.h"
#include "game/menus/FilterData.h"
#include "game/menus/GameLinks.h"
#include "platform/core/Log.h"
#include "platform/render/PostProfileAsset.h"

using namespace Engine;
using namespace Dusklore;

namespace {

// An empty subclass, so these tests get their own suite name on top of the shared fixture.
class ShippedMenuAssetsTest : public GameTest::ShippedAssetsFixture {};

TEST_F(ShippedMenuAssetsTest, TheLinksArePackagedWebAddresses) {
    auto links = GameLinks::Packaged();
    ASSERT_NE(links, nullptr);
    // A search pinned to position 0 matches a prefix or nothing, so an empty link gives npos and
    // fails too.
    for (const std::string* link : {&links->community, &links->store, &links->privacyPolicy})
        EXPECT_EQ(link->rfind("https://", 0), 0u) << *link;
}

TEST_F(ShippedMenuAssetsTest, ThePickerListHasFourProfilesAndOnlyTheFirstIsFree) {
    // Capturing starts before the load, so the final count includes messages logged while the list
    // loads.
    LogCapture log;
    auto list = Resources::Load<CameraFilterList>("Filters/CameraFilterList");
    ASSERT_NE(list, nullptr);
    // Asserted rather than expected, because both loops index entries 0 to 3.
    ASSERT_EQ(list->Count(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        FilterData entry = list->Item_Get(i);
        ASSERT_NE(entry.m_Profile, nullptr);
        // The order is part of the check: entry 2 has to point at PostProfiles/Filter2.
        EXPECT_EQ(entry.m_Profile->path, "PostProfiles/Filter" + std::to_string(i));
        EXPECT_EQ(entry.Default, i == 0);
    }
    // Four different looks.
    for (int i = 1; i < 4; ++i) {
        // These references bind to the profile behind m_Profile, not to the entry Item_Get
        // returns.
        const PostProfile& a = list->Item_Get(i - 1).m_Profile->profile;
        const PostProfile& b = list->Item_Get(i).m_Profile->profile;
        // One differing field is enough, so two profiles may share a saturation if their color
        // filters differ.
        EXPECT_TRUE(a.saturation != b.saturation || a.colorFilter != b.colorFilter) << i;
    }
    EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0);
}

TEST_F(ShippedMenuAssetsTest, TheButtonTemplateCarriesItsPictureAndBadge) {
    LogCapture log;
    SceneObject* copy = runtime->Instantiate("Filters/FilterButton");
    ASSERT_NE(copy, nullptr);
    auto* button = copy->GetComponent<FilterButton>();
    ASSERT_NE(button, nullptr);
    EXPECT_NE(button->m_Image, nullptr);
    ASSERT_NE(button->AdIcon, nullptr);
    // The badge reference has to resolve inside this copy, since an icon elsewhere in the scene
    // would not follow the button.
    EXPECT_TRUE(button->AdIcon->GetTransform().IsChildOf(copy->GetTransform()));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

}  // namespace
