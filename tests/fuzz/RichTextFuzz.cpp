// A label's text with its rich-text tags: parsed, shaped and laid out in a box, as the
// dialogue and the menus do, with every font the game uses.

#include <string_view>

#include "FuzzWorld.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/TextLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    auto fonts = Engine::FontLibrary::FontNames();
    Engine::TextSettings settings;
    settings.font = std::string(fonts[data[0] % fonts.size()]);
    settings.sizePx = 22 + data[0] % 17;
    settings.boxWidth = 600;
    settings.boxHeight = 126;
    settings.wordWrap = (data[0] & 0x80) == 0;
    std::string_view markup(reinterpret_cast<const char*>(data + 1), size - 1);
    (void)Engine::TextLayout::Default().Layout(markup, settings);
    return 0;
}
