/*
 * Keeps the enabled canvases in order and works out each one's pixel scale, camera and place in
 * the hierarchy. The list holds raw pointers, so both disabling and destroying a canvas remove it.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"

namespace Engine {

namespace {

std::vector<Canvas*>& EnabledList() {
    static std::vector<Canvas*> list;
    return list;
}

void Forget(Canvas* canvas) {
    std::erase(EnabledList(), canvas);
}

}  // namespace

Canvas::~Canvas() {
    Forget(this);
}

void Canvas::OnEnable() {
    // Removing first prevents a duplicate entry and moves a canvas enabled again to the end.
    Forget(this);
    EnabledList().push_back(this);
}

void Canvas::OnDisable() {
    Forget(this);
}

const std::vector<Canvas*>& Canvas::Enabled() {
    return EnabledList();
}

Vec2 Canvas::ScreenSize() {
    if (!Runtime::HasCurrent()) return {1280, 720};
    AppServices& s = Runtime::Current().Services();
    return {static_cast<float>(std::max(0, s.ScreenWidth())),
            static_cast<float>(std::max(0, s.ScreenHeight()))};
}

void Canvas::AttachToCamera(SceneObject* camera) {
    renderMode = CanvasRenderMode::Camera;
    worldCamera = camera;
}

SceneObject* Canvas::CameraObject() const {
    if (renderMode != CanvasRenderMode::Camera) return nullptr;
    SceneObject* camera = worldCamera.Get();
    if (!camera && !cameraName.empty()) {
        // The search by name runs only while no found object is held, and its result is kept for
        // later calls.
        if (!foundCamera_) foundCamera_ = SceneObject::Find(cameraName);
        camera = foundCamera_.Get();
    }
    return camera && camera->ActiveInHierarchy() ? camera : nullptr;
}

float Canvas::ScaleFactorFor(Vec2 screen) const {
    if (!scaleWithScreenSize) return scaleFactor;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
        return 1.0f;
    // Blending logarithms gives a geometric mean. A 2560x720 screen against 1280x720 has logs 1
    // and 0; a match of 0.5 gives 2^0.5, about 1.41, where a plain average would give 1.5.
    const float logWidth = std::log2(screen.x / referenceResolution.x);
    const float logHeight = std::log2(screen.y / referenceResolution.y);
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

UiPlacement Canvas::RootPlacement(Vec2 screen) const {
    const float s = ScaleFactorFor(screen);
    return {{0, 0, screen.x, screen.y}, {s, s}};
}

bool Canvas::IsRoot() const {
    // The walk starts at the parent, so the canvas does not count itself, and disabled canvases
    // above are passed over.
    for (const SceneObject* o = Owner().ParentObject(); o; o = o->ParentObject()) {
        if (const Canvas* c = o->GetComponent<Canvas>(); c && c->IsEnabled()) return false;
    }
    return true;
}

}  // namespace Engine
