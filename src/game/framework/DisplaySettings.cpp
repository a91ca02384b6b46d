/*
 * Remembers the values last applied, which tells a changed setting from a changed window. The
 * setting is checked first, so it wins when both moved in one frame, and the first call pushes it
 * because nothing is remembered yet.
 */
#include "game/framework/DisplaySettings.h"

#include "game/framework/DesktopSettings.h"
#include "game/framework/SettingsKeys.h"
#include "platform/core/Log.h"

namespace Dusklore {

DisplaySettings::DisplaySettings(Display& display, bool vsyncAllowed)
    : display_(display), vsyncAllowed_(vsyncAllowed) {}

void DisplaySettings::Apply() {
    const bool wantFull =
        DesktopSettings::Flag(SettingsKeys::FullScreen, SettingsKeys::FullScreenDefault);
    if (!fullscreen_ || wantFull != *fullscreen_) {
        if (display_.IsFullscreen() != wantFull) display_.SetFullscreen(wantFull);
        fullscreen_ = wantFull;
    } else if (const bool isFull = display_.IsFullscreen(); isFull != *fullscreen_) {
        fullscreen_ = isFull;
        DesktopSettings::SetFlag(SettingsKeys::FullScreen, isFull);
    }

    const bool wantVsync =
        vsyncAllowed_ && DesktopSettings::Flag(SettingsKeys::Vsync, SettingsKeys::VsyncDefault);
    if (!vsync_ || wantVsync != *vsync_) {
        // Remembered before the request, so a refusal is logged once and not retried until the
        // wanted value changes.
        vsync_ = wantVsync;
        if (!display_.SetVsync(wantVsync))
            Engine::Log::Warning(std::string("the display refused to turn vertical sync ") +
                                 (wantVsync ? "on" : "off"));
    }
}

}  // namespace Dusklore
