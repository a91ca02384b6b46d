#pragma once
// The words the HUD's controls card shows, by key, in one place until they move into the
// game's keyed text table.

#include <string>
#include <string_view>

namespace Dusklore {

std::string ControlText(std::string_view key);

}  // namespace Dusklore
