#pragma once
// The front end's own texts that code puts on screen (the authored ones live in the scenes).

namespace Dusklore::MenuTexts {

// Shown with the address under it when a link could not be handed to a browser.
inline constexpr const char* NoBrowser = "No web browser could be opened. The address is:";

}  // namespace Dusklore::MenuTexts
