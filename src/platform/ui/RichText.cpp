/*
 * Parses markup in one pass, copying plain bytes to the text and recording colour and bold runs as
 * offsets into that output, not into the markup. A run being built is the last in its list and
 * ends at UINT32_MAX until its tag closes or the input ends. Nested colours are split into
 * consecutive runs, which keeps the lists sorted and free of overlap. The lookups depend on that
 * order for their binary search.
 */
#include "platform/ui/RichText.h"

#include <algorithm>
#include <cstdint>

#include "platform/ui/Utf8.h"

namespace Engine {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool StartsWithNoCase(std::string_view text, size_t pos, std::string_view word) {
    // The subtraction is unsigned, so pos must not exceed the text's size. Only the text is
    // lowered below, so word must be given in lower case.
    if (text.size() - pos < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        char c = text[pos + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

// "<color=#RRGGBB[AA]>" or with the value in quotes; returns the tag length, 0 if malformed.
size_t MatchColorOpen(std::string_view s, size_t pos, Rgba8& color) {
    if (!StartsWithNoCase(s, pos, "<color=")) return 0;
    size_t i = pos + 7;
    char quote = 0;
    if (i < s.size() && (s[i] == '"' || s[i] == '\'')) quote = s[i++];
    if (i >= s.size() || s[i] != '#') return 0;
    ++i;
    // Counting goes up to nine, one past the longest valid value, so an overlong run of digits is
    // rejected instead of being cut to eight.
    size_t digits = 0;
    while (i + digits < s.size() && HexValue(s[i + digits]) >= 0 && digits < 9) ++digits;
    if (digits != 6 && digits != 8) return 0;
    // Each component is two hex digits: "80" gives 8 * 16 + 0 = 128.
    const auto component = [&](size_t k) {
        return static_cast<uint8_t>(HexValue(s[i + 2 * k]) * 16 + HexValue(s[i + 2 * k + 1]));
    };
    // The colour is written before the closing quote and bracket are checked, so the caller may
    // use it only when the returned length is not zero.
    color =
        Rgba8{component(0), component(1), component(2), digits == 8 ? component(3) : uint8_t{255}};
    i += digits;
    if (quote) {
        if (i >= s.size() || s[i] != quote) return 0;
        ++i;
    }
    if (i >= s.size() || s[i] != '>') return 0;
    return i + 1 - pos;
}

}  // namespace

RichText RichText::Parse(std::string_view markup) {
    RichText parsed;
    parsed.Assign(markup);
    return parsed;
}

void RichText::Assign(std::string_view s) {
    text_.clear();
    colorRuns_.clear();
    boldRuns_.clear();
    text_.reserve(s.size());

    std::vector<Rgba8> colorStack;  // usually empty or one deep; small
    int boldDepth = 0;
    const auto at = [&] { return static_cast<uint32_t>(text_.size()); };
    // Needs an open run at the back of the list, which a non-empty colorStack guarantees. A run
    // that covered no text is removed, so empty tags leave nothing behind.
    const auto closeColor = [&] {
        ColorRun& run = colorRuns_.back();
        run.range.end = at();
        if (run.range.end == run.range.begin) colorRuns_.pop_back();
    };
    const auto openColor = [&](Rgba8 c) {
        // Same colour straight after a run closed: extend that run instead.
        if (!colorRuns_.empty() && colorRuns_.back().range.end == at() &&
            colorRuns_.back().color == c) {
            colorRuns_.back().range.end = UINT32_MAX;
            return;
        }
        colorRuns_.push_back(ColorRun{{at(), UINT32_MAX}, c});
    };

    size_t pos = 0;
    while (pos < s.size()) {
        const char c = s[pos];
        if (c == '<') {
            Rgba8 color;
            if (size_t len = MatchColorOpen(s, pos, color)) {
                // The outer run ends where the inner one starts and is reopened when the inner tag
                // closes. Red around "abc" with green on "b" gives red 0..1, green 1..2 and red
                // 2..3.
                if (!colorStack.empty()) closeColor();
                colorStack.push_back(color);
                openColor(color);
                pos += len;
                continue;
            }
            // A closing tag with nothing open fails this test and falls through to be copied as
            // literal text.
            if (!colorStack.empty() && StartsWithNoCase(s, pos, "</color>")) {
                closeColor();
                colorStack.pop_back();
                if (!colorStack.empty()) openColor(colorStack.back());
                pos += 8;
                continue;
            }
            if (StartsWithNoCase(s, pos, "<b>")) {
                // Only the outermost pair opens and closes a run; inner pairs just change the
                // depth.
                if (boldDepth++ == 0) {
                    if (!boldRuns_.empty() && boldRuns_.back().end == at())
                        boldRuns_.back().end = UINT32_MAX;
                    else
                        boldRuns_.push_back(ByteRange{at(), UINT32_MAX});
                }
                pos += 3;
                continue;
            }
            if (boldDepth > 0 && StartsWithNoCase(s, pos, "</b>")) {
                if (--boldDepth == 0) {
                    boldRuns_.back().end = at();
                    if (boldRuns_.back().end == boldRuns_.back().begin) boldRuns_.pop_back();
                }
                pos += 4;
                continue;
            }
        }
        if (c == '\0') {
            ++pos;
            continue;
        }
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            text_.push_back(c);
            ++pos;
            continue;
        }
        size_t len = 1;
        bool valid = true;
        const char32_t cp = Utf8::Decode(s, pos, len, valid);
        // Valid sequences are copied byte for byte; for a malformed one the code point from the
        // decoder is encoded instead.
        if (valid)
            text_.append(s.substr(pos, len));
        else
            Utf8::Append(text_, cp);
        pos += len;
    }
    // One close is enough at any depth, because the outer colours' runs were already ended when
    // the inner tags opened.
    if (!colorStack.empty()) closeColor();
    if (boldDepth > 0) {
        boldRuns_.back().end = at();
        if (boldRuns_.back().end == boldRuns_.back().begin) boldRuns_.pop_back();
    }
}

std::optional<Rgba8> RichText::ColorAt(uint32_t offset) const {
    // Finds the first run that begins after offset, so the one before it is the only candidate.
    // The end check then rejects offsets in a gap between runs.
    auto it = std::upper_bound(colorRuns_.begin(), colorRuns_.end(), offset,
                               [](uint32_t o, const ColorRun& r) { return o < r.range.begin; });
    if (it == colorRuns_.begin()) return std::nullopt;
    --it;
    if (offset < it->range.end) return it->color;
    return std::nullopt;
}

bool RichText::IsBoldAt(uint32_t offset) const {
    auto it = std::upper_bound(boldRuns_.begin(), boldRuns_.end(), offset,
                               [](uint32_t o, const ByteRange& r) { return o < r.begin; });
    if (it == boldRuns_.begin()) return false;
    --it;
    return offset < it->end;
}

Rgba8 RichText::ResolveColor(uint32_t offset, Rgba8 base) const {
    if (colorRuns_.empty()) return base;
    const std::optional<Rgba8> tag = ColorAt(offset);
    if (!tag) return base;
    Rgba8 out = *tag;
    // Adding 127 rounds to nearest: alphas 128 and 127 give 64, where plain division would give
    // 63.
    out.a = static_cast<uint8_t>((unsigned(tag->a) * base.a + 127) / 255);
    return out;
}

}  // namespace Engine
