#include "platform/ui/ThaiBreaks.h"

#include <thai/thbrk.h>
#include <thai/thwbrk.h>

#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/ui/TextChars.h"
#include "platform/ui/Utf8.h"

namespace Engine::ThaiBreaks {

namespace {

struct BreakerDeleter {
    void operator()(ThBrk* brk) const { th_brk_delete(brk); }
};

// The breaker with libthai's own dictionary, loaded on first use; none if that failed. Only
// the main thread lays text out, so one breaker serves the whole run.
ThBrk* Breaker() {
    static const std::unique_ptr<ThBrk, BreakerDeleter> breaker = [] {
        std::unique_ptr<ThBrk, BreakerDeleter> b(th_brk_new(nullptr));
        if (!b)
            Log::Warning(
                "text: the Thai word breaker could not be loaded; Thai breaks only at spaces");
        return b;
    }();
    return breaker.get();
}

}  // namespace

std::vector<uint32_t> WordStarts(std::string_view text) {
    std::vector<uint32_t> starts;
    std::wstring wide;
    std::vector<uint32_t> offsets;  // byte offset of each character of `wide`
    bool thai = false;
    for (size_t pos = 0; pos < text.size();) {
        size_t len = 1;
        const char32_t c = Utf8::Decode(text, pos, len);
        thai = thai || TextChars::IsThai(c);
        wide.push_back(static_cast<wchar_t>(c));
        offsets.push_back(static_cast<uint32_t>(pos));
        pos += len;
    }
    ThBrk* breaker = thai ? Breaker() : nullptr;
    if (!breaker) return starts;
    std::vector<int> positions(wide.size() + 1);
    const int found =
        th_brk_wc_find_breaks(breaker, wide.c_str(), positions.data(), positions.size());
    for (int i = 0; i < found; ++i) {
        const int at = positions[i];
        if (at > 0 && at < static_cast<int>(offsets.size())) starts.push_back(offsets[at]);
    }
    return starts;
}

}  // namespace Engine::ThaiBreaks
