#pragma once
// The root of a piece of UI. A canvas covers the whole screen and gives the objects under it
// their pixels: with `scaleWithScreenSize` one canvas unit is the screen's size over the
// reference resolution, blended between matching the width (0) and the height (1) the way
// the eye expects (geometrically), so a layout authored at 1280x720 looks the same at any
// size; without it, one unit is `scaleFactor` pixels.
//
// An overlay canvas draws over the scene. A camera canvas belongs to a camera object (set
// `worldCamera`, or `cameraName` to find it by name) and covers the same screen; while its
// camera is none or inactive it is an overlay. A higher `sortingOrder` draws on top, whatever
// the kind, so one number says what covers what; at equal orders camera canvases draw under
// overlays (farther `planeDistance` first), and ties beyond that keep the order the canvases
// were enabled in. A canvas inside another canvas is part of the outer one's layout and order.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

enum class CanvasRenderMode : uint8_t { Overlay, Camera };

class Canvas final : public Component {
public:
    CanvasRenderMode renderMode = CanvasRenderMode::Overlay;
    Ref<SceneObject> worldCamera;
    std::string cameraName;  // used while `worldCamera` is none
    float planeDistance = 100;
    int sortingOrder = 0;
    bool scaleWithScreenSize = true;
    Vec2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0;  // 0 width .. 1 height
    float scaleFactor = 1;         // pixels per unit without scaleWithScreenSize
    // Off: the UI's keys and pad leave its controls alone (it answers them itself), though
    // while it has controls on screen nothing under it is reached by them either.
    bool keyboardNavigation = true;

    // Camera mode on that camera object.
    void AttachToCamera(SceneObject* camera);
    // The camera object it draws through: camera mode and a live, active camera.
    SceneObject* CameraObject() const;
    bool DrawsThroughCamera() const { return CameraObject() != nullptr; }

    float ScaleFactorFor(Vec2 screenSize) const;
    float ScaleFactor() const { return ScaleFactorFor(ScreenSize()); }
    UiPlacement RootPlacement(Vec2 screenSize) const;
    // No enabled canvas above it.
    bool IsRoot() const;

    // The screen the UI lays out on: the application's screen size.
    static Vec2 ScreenSize();
    // Every enabled canvas on an active object, in the order they were enabled.
    static const std::vector<Canvas*>& Enabled();

    ~Canvas() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    mutable Ref<SceneObject> foundCamera_;
};

}  // namespace Engine
