/*
 * Checks how world positions become on-screen markers, first through NavigationKit::Project alone
 * and then through Place on a live scene. The Project tests pass the camera's position and
 * rotation by hand, so they need no runtime; their pixels follow from the view WideView builds,
 * with y growing upward from the bottom of the screen. The scene tests start a Runtime on a
 * temporary directory, add marker and indicator components in code or from JSON, and compare what
 * Place returns. Place needs a camera marker in the scene and measures distances from the player
 * marker when there is one.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/core/CoreTypes.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavIndicator.h"
#include "platform/nav/NavMarker.h"
#include "platform/nav/NavTypes.h"
#include "platform/nav/NavigationKit.h"

using namespace Engine;

namespace {

// 90 degrees high and twice as wide: at depth 2 the view spans x -4..4 and y -2..2.
NavView WideView(float margin = 0) {
    // Half the view's height equals the depth, because the tangent of 45 degrees is 1, and the
    // aspect doubles that for the width. One unit at depth 2 is therefore 100 pixels both ways:
    // 400 / 4 across and 200 / 2 up.
    NavView v;
    v.fieldOfView = 90;
    v.aspect = 2;
    v.screenWidth = 800;
    v.screenHeight = 400;
    v.edgeMargin = margin;
    return v;
}

// A pixel is the centre (400, 200) plus the target's offset as a share of the half view. For
// rightAndUp, 2 / 4 * 400 gives 200 to the right and 0.5 / 2 * 200 gives 50 up, hence (600, 250).
// The border itself counts as in view: onTheEdge lands on exactly x 800.
TEST(NavigationKitTest, TargetsInViewLandWhereTheCameraSeesThem) {
    struct Case {
        const char* name;
        Vec3 target;
        Vec2 pixel;
    };
    for (Case c :
         {Case{"ahead", {0, 0, 5}, {400, 200}}, Case{"rightAndUp", {2, 0.5f, 2}, {600, 250}},
          Case{"leftAndDown", {-3, -1.5f, 2}, {100, 50}},
          Case{"onTheEdge", {4, 0, 2}, {800, 200}}}) {
        NavPlacement p = NavigationKit::Project(c.target, {0, 0, 0}, Identity(), WideView());
        EXPECT_TRUE(p.onScreen) << c.name;
        EXPECT_NEAR(p.screenPosition.x, c.pixel.x, 1e-2) << c.name;
        EXPECT_NEAR(p.screenPosition.y, c.pixel.y, 1e-2) << c.name;
    }
    // The camera's own pose counts: turned right and raised, a target there is dead ahead.
    NavPlacement p = NavigationKit::Project({10, 3, 0}, {0, 3, 0}, Euler(0, 90, 0), WideView());
    // A yaw of 90 degrees swings the forward axis from +z to +x, so a target 10 along x lies on
    // the view axis at depth 10. Without the rotation its depth would be 0.
    EXPECT_TRUE(p.onScreen);
    EXPECT_NEAR(p.screenPosition.x, 400, 1e-2);
    EXPECT_NEAR(p.screenPosition.y, 200, 1e-2);
    EXPECT_NEAR(p.depth, 10, 1e-4);
}

// Targets behind the camera must keep their own side: x 3 at depth -5 belongs on the right, though
// dividing by the negative depth would flip it to the left. Straight behind there is no sideways
// bearing at all, and the bottom edge is expected.
TEST(NavigationKitTest, TargetsOutOfViewSitOnTheEdgePointingTheWayToTurn) {
    struct Case {
        const char* name;
        Vec3 target;
        Vec2 pixel;
        // Degrees counterclockwise from screen right, so 90 points up and -90 down.
        float angle;
    };
    // Margin 20: edge markers stay within x 20..780, y 20..380.
    for (Case c : {Case{"farRight", {10, 0, 2}, {780, 200}, 0},
                   Case{"behindRight", {3, 0, -5}, {780, 200}, 0},
                   Case{"behindLeft", {-3, 0, -5}, {20, 200}, 180},
                   Case{"overhead", {0, 9, 1}, {400, 380}, 90},
                   Case{"straightBehind", {0, 0, -5}, {400, 20}, -90},
                   // The bearing of the view's top-right corner: along the line from the centre to
                   // that corner, stopped by the margin at the top first.
                   Case{"behindUpRight", {4, 2, -1}, {760, 380}, 26.5650512f}}) {
        // The margin leaves 380 by 180 around the centre, and the marker goes out along the
        // target's bearing to the nearer limit. For behindUpRight the slope is 2 / 4, so 180 up is
        // reached at 360 across, which gives (760, 380).
        NavPlacement p = NavigationKit::Project(c.target, {0, 0, 0}, Identity(), WideView(20));
        EXPECT_FALSE(p.onScreen) << c.name;
        EXPECT_NEAR(p.screenPosition.x, c.pixel.x, 1e-2) << c.name;
        EXPECT_NEAR(p.screenPosition.y, c.pixel.y, 1e-2) << c.name;
        EXPECT_NEAR(p.angle, c.angle, 1e-3) << c.name;
        // Holds for straightBehind too, where normalising a zero sideways offset would give NaN.
        EXPECT_NEAR(glm::length(p.direction), 1, 1e-5) << c.name;
    }
}

class NavigationKitSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep test processes running side by side out of each
        // other's files.
        root_ = std::filesystem::temp_directory_path() /
                ("dusk-nav-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "assets" / "scenes");
        std::filesystem::create_directories(root_ / "assets" / "resources");
        // Scene files name components by type, such as "NavIndicator", so the types must be
        // registered before a scene loads.
        RegisterCoreTypes(Registry::Global());
        RegisterNavTypes(Registry::Global());
        RuntimeOptions o;
        o.configDir = root_ / "config";
        o.stateDir = root_ / "state";
        o.assetsDir = root_ / "assets";
        o.runStartHooks = false;
        runtime = std::make_unique<Runtime>(std::move(o));
    }
    void TearDown() override {
        // The runtime goes first, while the directories it was given still exist.
        runtime.reset();
        std::filesystem::remove_all(root_);
    }
    std::filesystem::path root_;
    std::unique_ptr<Runtime> runtime;
};

TEST_F(NavigationKitSceneTest, ShownIndicatorsArePlacedForTheCameraMarkerWithTheirPlayerDistance) {
    EXPECT_TRUE(NavigationKit::Place(WideView()).empty()) << "no camera marker, nothing to place";

    SceneObject& body = runtime->CreateObject("Player");
    body.GetTransform().SetPosition({0, 0, -4});
    SceneObject& view = runtime->CreateObject("Main Camera");
    view.GetTransform().SetPosition({0, 1.5f, -4});
    NavPlayerMarker& player = NavigationKit::AttachPlayerMarker(body);
    EXPECT_EQ(&NavigationKit::AttachPlayerMarker(body), &player)
        << "attaching twice keeps one marker";
    NavigationKit::AttachCameraMarker(view);

    SceneObject& door = runtime->CreateObject("Door");
    door.GetTransform().SetPosition({0, 0, 4});
    auto& doorMark = door.AddComponent<NavIndicator>();
    doorMark.offset = {0, 1.5f, 0};  // at eye height, so dead ahead
    doorMark.icon = "Hint";
    SceneObject& closet = runtime->CreateObject("Closet");
    // Seen from the player this is (6, 0, -8), exactly 10 away, and it lies behind a camera
    // looking along +z.
    closet.GetTransform().SetPosition({6, 0, -12});
    closet.AddComponent<NavIndicator>();
    SceneObject& hidden = runtime->CreateObject("Hidden");
    // An invisible indicator gets no placement, so three components yield two results.
    hidden.AddComponent<NavIndicator>().visible = false;

    auto placed = NavigationKit::Place(WideView());
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].indicator, &doorMark);
    EXPECT_TRUE(placed[0].onScreen);
    EXPECT_NEAR(placed[0].screenPosition.x, 400, 1e-2);
    EXPECT_NEAR(placed[0].screenPosition.y, 200, 1e-2);
    // The door's target is about 8.14 from the player but exactly 8 from the camera, so measuring
    // from the wrong one fails.
    EXPECT_NEAR(placed[0].distance, glm::length(Vec3{0, 1.5f, 8}), 1e-4)
        << "measured from the player, not the camera";
    EXPECT_FALSE(placed[1].onScreen);
    EXPECT_NEAR(placed[1].screenPosition.x, 800, 1e-2) << "behind and to the right";
    EXPECT_NEAR(placed[1].distance, 10, 1e-4);

    // Deactivating the object drops its indicator, though nothing on the component changed.
    door.SetActive(false);  // the hint is cleared
    placed = NavigationKit::Place(WideView());
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].indicator->Owner().name, "Closet");

    // With the player's marker disabled the camera takes over as origin, 1.5 higher: the closet's
    // distance goes from 10 to about 10.11.
    player.SetEnabled(false);
    placed = NavigationKit::Place(WideView());
    EXPECT_NEAR(placed[0].distance, glm::length(Vec3{6, -1.5f, -8}), 1e-4)
        << "from the camera without a player marker";
}

TEST_F(NavigationKitSceneTest, IndicatorsAreAuthoredInScenes) {
    std::ofstream(root_ / "assets" / "scenes" / "Room.json") << R"({"objects": [
        {"name": "Fridge", "position": [1, 0, 1], "components": [{"type": "NavIndicator",
            "fields": {"visible": true, "icon": "Star", "color": "#FF800080", "offset": [0, 2, 0]}}]},
        {"name": "Eye", "components": [{"type": "NavCameraMarker"}]}
      ]})";
    runtime->LoadSceneNow("Room");
    auto* mark = runtime->Find("Fridge")->GetComponent<NavIndicator>();
    EXPECT_EQ(mark->icon, "Star");
    // The second byte of the colour is green: hex 80 is 128, held as a share of 255.
    EXPECT_NEAR(mark->color.y, 128 / 255.0f, 1e-3);
    EXPECT_NEAR(mark->TargetPosition().y, 2, 1e-5);
    EXPECT_EQ(NavCameraMarker::Current(), runtime->Find("Eye")->GetComponent<NavCameraMarker>());
    EXPECT_EQ(NavigationKit::Place(WideView()).size(), 1u);
}

}  // namespace
