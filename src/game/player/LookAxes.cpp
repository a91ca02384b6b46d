/*
 * Asks for the setting on each call and negates "Mouse Y" when it is on; PlayerMovement subtracts
 * the result, so positive values turn the view up.
 */
#include "game/player/LookAxes.h"

#include "game/framework/DesktopSettings.h"
#include "game/framework/SettingsKeys.h"
#include "platform/input/Input.h"

namespace Dusklore {

float LookAxisY() {
    const float y = Engine::Input::GetAxis("Mouse Y");
    return DesktopSettings::Flag(SettingsKeys::InvertMouseY, SettingsKeys::InvertMouseYDefault) ? -y
                                                                                                : y;
}

}  // namespace Dusklore
