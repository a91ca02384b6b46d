// The sandbox screens: what they show, and how a player (or the autoplay) answers them.

#include <gmock/gmock.h>

#include "platform/core/SceneObject.h"
#include "services/SandboxPreview.h"
#include "services/ServicesFixture.h"

namespace ServicesTest {
namespace {

class ScreensTest : public ServicesFixture {};

TEST_F(ScreensTest, TheConsentFormIsBuiltOnItsOwnCanvas) {
    Start();
    ASSERT_EQ(Services::StartPreview(Registry(), "consent"), "");
    Run(0.1f);
    Services::ScreenInfo info = Registry().Screens().Current();
    EXPECT_EQ(info.kind, Services::ScreenKind::ConsentForm);
    EXPECT_NE(Runtime().Find("SandboxScreens"), nullptr);
    ASSERT_EQ(info.buttons.size(), 3u);
}

}  // namespace
}  // namespace ServicesTest
