#pragma once
// Rich text: a label's string with its tags taken out. Understands <color=#RRGGBB>,
// <color=#RRGGBBAA> (quotes around the value allowed) with </color>, and <b> with </b>; tags
// nest. Anything that is not one of these, well formed, is kept as literal text, and an
// unclosed tag runs to the end. The plain text is always valid UTF-8 (malformed bytes become
// U+FFFD, NUL bytes are dropped); runs are byte ranges into it, sorted and non-overlapping.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct Rgba8 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Rgba8&) const = default;
};

struct ByteRange {
    uint32_t begin = 0, end = 0;
    bool operator==(const ByteRange&) const = default;
};

struct ColorRun {
    ByteRange range;
    Rgba8 color;
    bool operator==(const ColorRun&) const = default;
};

class RichText {
public:
    static RichText Parse(std::string_view markup);
    // Parses into this object, reusing its buffers (a label re-parses every typed frame).
    void Assign(std::string_view markup);

    const std::string& Text() const { return text_; }
    const std::vector<ColorRun>& ColorRuns() const { return colorRuns_; }
    const std::vector<ByteRange>& BoldRuns() const { return boldRuns_; }

    // The tag colour over the byte at offset, if any tag covers it.
    std::optional<Rgba8> ColorAt(uint32_t offset) const;
    bool IsBoldAt(uint32_t offset) const;

    // The label's colour for the byte at offset: a tag replaces red, green and blue, and its
    // alpha multiplies the base alpha so a faded label also fades its tagged text.
    Rgba8 ResolveColor(uint32_t offset, Rgba8 base) const;

private:
    std::string text_;
    std::vector<ColorRun> colorRuns_;
    std::vector<ByteRange> boldRuns_;
};

}  // namespace Engine
