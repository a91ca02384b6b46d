// A call of the popup bridge as the game's popups (or a device) hand it over: the method and
// its text arguments, one a line, after a first byte that picks the button to press. The
// bridge shows the popup or refuses the call; the press comes back as an answer between
// frames. The address check and the answer's index are read here too.

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzWorld.h"
#include "popups/BridgeCalls.h"
#include "services/PopupBridge.h"
#include "services/Registry.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1)
        lines.push_back(text.substr(from, at - from));
    lines.push_back(text.substr(from));
    return lines;
}

// A web address the bridge would open holds no space or control character and names its
// scheme first (in any case, as addresses may).
void CheckAddress(const std::string& text) {
    if (!Services::IsWebAddress(text)) return;
    std::string scheme = text.substr(0, text.find(':'));
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https") std::abort();
    for (unsigned char c : text)
        if (c <= ' ' || c == 0x7f) std::abort();
}

void CheckAnswer(const std::string& text) {
    const auto index = TrevikAds::AnswerIndex(text);
    if (index && TrevikAds::AnswerIndex(std::to_string(*index)) != index) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    Engine::Runtime& runtime = FuzzWorld::Runtime();
    Services::PopupBridge& bridge = Services::Registry::Get().Popups();
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    CheckAddress(text);
    CheckAnswer(text);
    std::vector<std::string> lines = Lines(text);
    const std::string method = lines.front();
    lines.erase(lines.begin());
    bridge.Call(method, lines);
    runtime.StepFrames(1);
    // Every popup the call put up goes again with a press, as a player's would take it away.
    for (int presses = 0; bridge.AnyOpen() && presses < 8; ++presses) {
        if (!bridge.Press(data[0] % 3)) bridge.Press(0);
        runtime.StepFrames(1);
    }
    if (bridge.AnyOpen()) std::abort();  // a popup no press takes away
    return 0;
}
