/*
 * Turns rich text into positioned, coloured glyph quads for a box. Layout takes one paragraph at a
 * time: it cuts it into words and space runs, shapes those through a cache, breaks the resulting
 * clusters into lines and, for bidi text, shapes each finished line again as a whole. Only after
 * the last paragraph, when the total height is known, are the lines aligned and their glyphs
 * fetched from the atlas. Recolour runs last, and can run alone when only colours changed. Calls
 * share the caches and work buffers, so a TextLayout serves one call at a time.
 */
#include "platform/ui/TextLayout.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <unordered_map>

#include "platform/ui/TextChars.h"
#include "platform/ui/TextShaper.h"
#include "platform/ui/ThaiBreaks.h"
#include "platform/ui/Utf8.h"

namespace Engine {
namespace {

// Cached shaping is dropped wholesale past these sizes; a game's worth of text is far below.
constexpr size_t kMaxSegments = 50000;
constexpr size_t kMaxLines = 4000;
// Tolerance in pixels for rounding in summed advances: with a box of 200, a line of 200.004 still
// fits, one of 200.02 does not.
constexpr float kFitSlack = 0.01f;

// The smallest piece of a word, which wrapping does not split. Offsets count from the word's
// start, not the text's, because the same cached word serves wherever it occurs.
struct SegmentCluster {
    uint32_t begin = 0, end = 0;  // bytes, relative to the segment
    float advance = 0;
    uint32_t glyphBegin = 0, glyphEnd = 0;
    char32_t first = 0, last = 0;
};

// A word (or a run of spaces) shaped on its own. Words shape the same alone as in a
// sentence for every script we have (Arabic joining stops at spaces too), which is what lets
// a typed line reuse all but its last word.
struct ShapedSegment {
    std::vector<ShapedGlyph> glyphs;       // visual order
    std::vector<SegmentCluster> clusters;  // logical order
    int missing = 0;
    bool logicalOrder = true;  // glyphs are in logical order too (always, left to right)
};

// A SegmentCluster moved to its place in the text. Layout rebuilds the list for each paragraph, so
// the cluster indexes in a Line mean something only while its own paragraph is being worked on.
struct Cluster {
    uint32_t begin = 0, end = 0;  // bytes in the whole text
    float advance = 0;
    uint32_t glyphBegin = 0, glyphEnd = 0;  // into paragraphGlyphs, for left-to-right paragraphs
    char32_t first = 0, last = 0;
    bool space = false;
    bool breakBefore = false;
};

struct Line {
    // Clusters up to contentEnd are drawn; those from there to clusterEnd are spaces that hang
    // past the edge and take no part in the width.
    size_t clusterBegin = 0, contentEnd = 0, clusterEnd = 0;
    float width = 0;
    bool lastInParagraph = false;
    bool rightToLeft = false;
    uint32_t byteBegin = 0, byteEnd = 0;
    size_t glyphBegin = 0, glyphEnd = 0;  // into lineGlyphs
};

struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

template <typename Value>
using StringMap = std::unordered_map<std::string, Value, StringHash, std::equal_to<>>;

bool IsSpaceAt(std::string_view text, uint32_t at) {
    return at < text.size() && text[at] == ' ';
}

char32_t DecodeAt(std::string_view text, size_t pos) {
    size_t len = 1;
    return Utf8::Decode(text, pos, len);
}

// Controls and format characters keep whatever glyph the font gave them out of sight.
void HideInvisible(std::string_view text, std::vector<ShapedGlyph>& glyphs) {
    // A hidden glyph stays in the list, since BuildClusters needs its cluster value; glyph 0 is
    // what Layout skips when it makes quads.
    for (size_t i = 0; i < glyphs.size(); ++i) {
        ShapedGlyph& g = glyphs[i];
        const size_t at = g.cluster;
        if (at >= text.size()) continue;
        size_t len = 1;
        const char32_t cp = Utf8::Decode(text, at, len);
        if (!TextChars::IsInvisible(cp)) continue;
        const bool alone = i + 1 >= glyphs.size() || glyphs[i + 1].cluster != g.cluster;
        if (alone) {
            g.glyph = 0;
            g.advance = 0;
        }
    }
}

// Groups glyphs by the byte they came from. Glyph clusters 0, 0, 3 in a 5 byte word give the
// ranges 0 to 3 and 3 to 5, the first with the advances of two glyphs. With no glyphs, one cluster
// of zero width covers the whole word.
void BuildClusters(std::string_view text, ShapedSegment& seg) {
    std::vector<uint32_t> starts;
    starts.reserve(seg.glyphs.size() + 1);
    for (const ShapedGlyph& g : seg.glyphs) starts.push_back(g.cluster);
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    // Characters with no glyph of their own belong to the cluster before them; leading
    // ones to the first cluster.
    if (starts.empty())
        starts.push_back(0);
    else
        starts[0] = 0;
    // The last start at or before the byte. starts[0] is 0, so there is one for any byte and the
    // subtraction cannot wrap.
    const auto clusterOf = [&](uint32_t byte) {
        return static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), byte) -
                                   starts.begin() - 1);
    };
    seg.clusters.resize(starts.size());
    for (size_t k = 0; k < starts.size(); ++k) {
        SegmentCluster& c = seg.clusters[k];
        c.begin = starts[k];
        c.end = k + 1 < starts.size() ? starts[k + 1] : static_cast<uint32_t>(text.size());
        c.first = DecodeAt(text, c.begin);
        c.last = DecodeAt(text, Utf8::PreviousStart(text, c.end));
    }
    // Right-to-left glyphs come with falling cluster values. Their glyph ranges are left at zero,
    // because Layout reads the ranges only in paragraphs without bidi.
    for (size_t i = 1; i < seg.glyphs.size(); ++i)
        if (seg.glyphs[i].cluster < seg.glyphs[i - 1].cluster) seg.logicalOrder = false;
    for (size_t i = 0; i < seg.glyphs.size(); ++i) {
        SegmentCluster& c = seg.clusters[clusterOf(seg.glyphs[i].cluster)];
        c.advance += seg.glyphs[i].advance;
        if (seg.logicalOrder) {
            // An end of 0 means no glyph yet, since a filled end is at least 1.
            if (c.glyphEnd == 0) c.glyphBegin = static_cast<uint32_t>(i);
            c.glyphEnd = static_cast<uint32_t>(i + 1);
        }
    }
}

}  // namespace

// Gives both sides the same colour before comparing, so a colour-only change answers false and can
// be met by Recolour.
bool TextSettings::LayoutDiffers(const TextSettings& other) const {
    TextSettings a = *this;
    a.color = other.color;
    return !(a == other);
}

// One word or space run of the paragraph being laid out.
struct SegmentRef {
    uint32_t begin = 0, end = 0;  // bytes in the whole text
    int chain = 0;
    bool space = false;
    // Points into the segment cache. Adding entries leaves it valid, as unordered_map does not
    // move its elements; clearing the cache does not, which is why Layout clears only before it
    // looks a paragraph's words up.
    const ShapedSegment* shaped = nullptr;
    std::string key;
};

// True once a character with a direction of its own turns up. Digits and punctuation have none, so
// "123" answers false.
bool HasStrongLetter(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t len = 1;
        const FriBidiCharType type = fribidi_get_bidi_type(Utf8::Decode(text, pos, len));
        if (FRIBIDI_IS_LETTER(type)) return true;
        pos += len;
    }
    return false;
}

// Two caches, segments for words and lines for bidi lines, and then scratch buffers kept between
// calls for their capacity. The next use overwrites the buffers, so nothing in them may be relied
// on after another Layout call.
struct TextLayout::Impl {
    StringMap<ShapedSegment> segments;
    // Glyph clusters here count from the line's start, so the same line elsewhere in a text is a
    // hit.
    StringMap<std::vector<ShapedGlyph>> lines;
    size_t hits = 0, misses = 0;

    std::string key;
    std::vector<FaceRun> runs, segmentRuns;
    std::vector<SegmentRef> refs;
    std::vector<int> refMissing;
    std::vector<ShapedGlyph> batchGlyphs;
    std::vector<Cluster> clusters;
    std::vector<ShapedGlyph> paragraphGlyphs;
    std::vector<Line> lineList;
    std::vector<ShapedGlyph> lineGlyphs;
    std::vector<uint32_t> charIndex;

    static void SegmentKey(std::string& key, std::string_view text, int chain, int px);
    const ShapedSegment* Store(std::string key, ShapedSegment segment);
    const ShapedSegment& ShapeAlone(FontLibrary& fonts, const SegmentRef& ref,
                                    std::string_view text, int px);
    void ShapeTogether(FontLibrary& fonts, std::string_view text, size_t paragraphBegin,
                       size_t paragraphEnd, bool bidi, int px);
    void LineGlyphs(FontLibrary& fonts, const RichText& rich, const Line& line, int chain,
                    int boldChain, bool anyBold, int px);
};

void TextLayout::Impl::SegmentKey(std::string& key, std::string_view text, int chain, int px) {
    key.clear();
    key.push_back('w');
    key.push_back(static_cast<char>(chain));
    key.append(reinterpret_cast<const char*>(&px), sizeof px);
    key.append(text);
}

// A key already present gets the new value in the same element, so refs that took its address
// earlier, for a repeated word, still point at a live segment.
const ShapedSegment* TextLayout::Impl::Store(std::string segmentKey, ShapedSegment segment) {
    return &segments.insert_or_assign(std::move(segmentKey), std::move(segment)).first->second;
}

// The fallback for one word. Glyph clusters come out relative to the word, as the cache needs,
// because only its own text is passed to the shaper.
const ShapedSegment& TextLayout::Impl::ShapeAlone(FontLibrary& fonts, const SegmentRef& ref,
                                                  std::string_view text, int px) {
    ++misses;
    const std::string_view segText = text.substr(ref.begin, ref.end - ref.begin);
    ShapedSegment seg;
    seg.missing = fonts.SplitRuns(segText, ref.chain, runs);
    TextShaper::Shape(fonts, segText, runs, px, TextDirection::Default, seg.glyphs);
    HideInvisible(segText, seg.glyphs);
    BuildClusters(segText, seg);
    return *Store(ref.key, std::move(seg));
}

// A paragraph seen for the first time has most of its words missing from the cache, and
// raqm's cost is mostly per call, so the whole paragraph is shaped once and cut into words.
// Each word gets the faces it would get alone, and words meet only at spaces, which none of
// our fonts shape across; a word whose glyphs do not start exactly at its first byte (or, in
// bidi text, one with no letter of its own to fix its direction) is shaped alone instead.
void TextLayout::Impl::ShapeTogether(FontLibrary& fonts, std::string_view text,
                                     size_t paragraphBegin, size_t paragraphEnd, bool bidi,
                                     int px) {
    const std::string_view paragraph = text.substr(paragraphBegin, paragraphEnd - paragraphBegin);
    runs.clear();
    refMissing.assign(refs.size(), 0);
    for (size_t k = 0; k < refs.size(); ++k) {
        const SegmentRef& ref = refs[k];
        refMissing[k] =
            fonts.SplitRuns(text.substr(ref.begin, ref.end - ref.begin), ref.chain, segmentRuns);
        for (FaceRun run : segmentRuns) {
            // From word bytes to paragraph bytes: with the paragraph at 10 and the word at 14, a
            // run at 0 moves to 4.
            run.begin += ref.begin - static_cast<uint32_t>(paragraphBegin);
            if (!runs.empty() && runs.back().face == run.face &&
                runs.back().begin + runs.back().length == run.begin)
                runs.back().length += run.length;
            else
                runs.push_back(run);
        }
    }
    batchGlyphs.clear();
    // Runs must cover the paragraph; a segment with no face at all leaves a hole.
    uint32_t covered = 0;
    for (const FaceRun& run : runs) {
        // Returning here leaves the missing words unshaped, and Layout then shapes them alone.
        if (run.begin != covered) return;
        covered += run.length;
    }
    if (covered != paragraph.size()) return;
    // The offset makes the glyph clusters count from the start of the text, which HideInvisible
    // and the search over refs below both expect.
    if (!TextShaper::Shape(fonts, paragraph, runs, px, TextDirection::Default, batchGlyphs,
                           static_cast<uint32_t>(paragraphBegin)))
        return;
    ++misses;
    HideInvisible(text, batchGlyphs);

    std::vector<ShapedSegment> cut(refs.size());
    std::vector<bool> startsClean(refs.size(), false);
    for (const ShapedGlyph& g : batchGlyphs) {
        // Finds the word holding the glyph's byte: with words starting at 0, 5 and 6, byte 5 stops
        // the search at 6 and the step back gives the second word. A byte before the first word
        // would wrap k round to a huge value, which the size check catches.
        const auto it =
            std::upper_bound(refs.begin(), refs.end(), g.cluster,
                             [](uint32_t c, const SegmentRef& r) { return c < r.begin; });
        const size_t k = static_cast<size_t>(it - refs.begin()) - 1;
        if (k >= refs.size() || refs[k].shaped) continue;
        ShapedGlyph local = g;
        local.cluster -= refs[k].begin;
        cut[k].glyphs.push_back(local);
        if (local.cluster == 0) startsClean[k] = true;
    }
    for (size_t k = 0; k < refs.size(); ++k) {
        SegmentRef& ref = refs[k];
        if (ref.shaped || !startsClean[k]) continue;
        const std::string_view segText = text.substr(ref.begin, ref.end - ref.begin);
        if (bidi && !HasStrongLetter(segText)) continue;
        cut[k].missing = refMissing[k];
        BuildClusters(segText, cut[k]);
        ref.shaped = Store(ref.key, std::move(cut[k]));
    }
}

void TextLayout::Impl::LineGlyphs(FontLibrary& fonts, const RichText& rich, const Line& line,
                                  int chain, int boldChain, bool anyBold, int px) {
    const std::string& text = rich.Text();
    const uint32_t begin = line.byteBegin;
    // Stops at the content, without trailing spaces. The caller must pass a line with content, or
    // contentEnd - 1 would name a cluster outside it.
    const uint32_t end = clusters[line.contentEnd - 1].end;
    const std::string_view lineText(text.data() + begin, end - begin);

    key.clear();
    key.push_back(line.rightToLeft ? 'r' : 'l');
    key.push_back(static_cast<char>(chain));
    key.push_back(static_cast<char>(boldChain));
    key.append(reinterpret_cast<const char*>(&px), sizeof px);
    // Bold ranges inside the line, counted first so the key reads back one way only.
    const size_t countAt = key.size();
    uint32_t count = 0;
    key.append(reinterpret_cast<const char*>(&count), sizeof count);
    if (anyBold) {
        for (const ByteRange& r : rich.BoldRuns()) {
            if (r.end <= begin || r.begin >= end) continue;
            // Cut to the line and counted from its start: bold 8 to 20 in a line of bytes 10 to 30
            // is stored as 0 to 10.
            const uint32_t range[2] = {std::max(r.begin, begin) - begin,
                                       std::min(r.end, end) - begin};
            key.append(reinterpret_cast<const char*>(range), sizeof range);
            ++count;
        }
    }
    std::memcpy(key.data() + countAt, &count, sizeof count);
    key.append(lineText);

    if (auto it = lines.find(std::string_view(key)); it != lines.end()) {
        ++hits;
        for (ShapedGlyph g : it->second) {
            g.cluster += begin;
            lineGlyphs.push_back(g);
        }
        return;
    }
    ++misses;
    std::vector<ShapedGlyph> shaped;
    const auto isBold = [&](uint32_t at) { return anyBold && rich.IsBoldAt(at + begin); };
    // The returned count of missing glyphs is ignored because Layout has already added it word by
    // word.
    fonts.SplitRuns(lineText, chain, boldChain, isBold, runs);
    TextShaper::Shape(fonts, lineText, runs, px,
                      line.rightToLeft ? TextDirection::RightToLeft : TextDirection::LeftToRight,
                      shaped);
    HideInvisible(lineText, shaped);
    for (ShapedGlyph g : shaped) {
        g.cluster += begin;
        lineGlyphs.push_back(g);
    }
    if (lines.size() >= kMaxLines) lines.clear();
    lines.emplace(key, std::move(shaped));
}

// Built on first use and shared by its callers. The atlas is declared first because the layout is
// built on it, and so it is also destroyed after the layout.
TextLayout& TextLayout::Default() {
    static GlyphAtlas atlas(FontLibrary::Default());
    static TextLayout layout(FontLibrary::Default(), atlas);
    return layout;
}

TextLayout::TextLayout(FontLibrary& fonts, GlyphAtlas& atlas)
    : fonts_(fonts), atlas_(atlas), impl_(std::make_unique<Impl>()) {}

TextLayout::~TextLayout() = default;

TextLayout::CacheStats TextLayout::ShapeCacheStats() const {
    return CacheStats{impl_->segments.size() + impl_->lines.size(), impl_->hits, impl_->misses};
}

void TextLayout::ClearCaches() {
    impl_->segments.clear();
    impl_->lines.clear();
}

LayoutResult TextLayout::Layout(std::string_view markup, const TextSettings& settings) {
    LayoutResult result;
    Layout(RichText::Parse(markup), settings, result);
    return result;
}

// The text must have the same plain characters as the one laid out, because each quad finds its
// colour by sourceByte. Where one glyph stands for several characters, the colour at its cluster's
// first byte is used for the whole glyph.
void TextLayout::Recolour(const RichText& text, Rgba8 base, LayoutResult& out) {
    for (GlyphQuad& q : out.quads) q.color = text.ResolveColor(q.sourceByte, base);
}

void TextLayout::Layout(const RichText& rich, const TextSettings& settings, LayoutResult& out) {
    Impl& im = *impl_;
    const std::string& text = rich.Text();
    out.text = text;
    out.quads.clear();
    out.lines.clear();
    out.usedWidth = out.usedHeight = 0;
    out.overflowsVertically = out.overflowsHorizontally = false;
    out.missingGlyphs = 0;

    const int px = std::clamp(settings.sizePx, 1, 4096);
    const int chain = fonts_.ChainId(settings.font, settings.style);
    const int boldChain = fonts_.ChainId(settings.font, FontStyle::Bold);
    const bool allBold = settings.style == FontStyle::Bold;
    const bool anyBold = !allBold && !rich.BoldRuns().empty();
    // A box width of zero or less means no limit, so each paragraph stays on one line.
    const bool wrap = settings.wordWrap && settings.boxWidth > 0;
    const float maxWidth = settings.boxWidth + kFitSlack;

    // Vertical metrics come from the font's own face, not from whichever fallback drew.
    out.ascent = px * 0.8f;
    out.descent = px * 0.2f;
    float lineHeight = px * 1.2f;
    // FreeType gives these in 1/64 pixel, with the descender negative below the baseline, so it is
    // negated to a depth. Without a face the estimates above stand: a size of 40 gives 32, 8 and a
    // line height of 48.
    if (FT_Face face = fonts_.Sized(fonts_.PrimaryFace(chain), px)) {
        out.ascent = face->size->metrics.ascender / 64.0f;
        out.descent = -face->size->metrics.descender / 64.0f;
        lineHeight = face->size->metrics.height / 64.0f;
    }
    out.lineAdvance = lineHeight * settings.lineSpacing;

    im.lineList.clear();
    im.lineGlyphs.clear();

    // An empty text has no lines at all; otherwise each '\n' starts a paragraph, empty or not.
    size_t paragraphBegin = text.empty() ? 1 : 0;
    // The comparison must include the size: for "a" and a newline, 2 bytes, the second pass starts
    // at 2 and adds the empty last line.
    while (paragraphBegin <= text.size()) {
        size_t paragraphEnd = text.find('\n', paragraphBegin);
        if (paragraphEnd == std::string::npos) paragraphEnd = text.size();
        const std::string_view paragraph(text.data() + paragraphBegin,
                                         paragraphEnd - paragraphBegin);

        const bool bidi = TextShaper::NeedsBidi(paragraph);
        const bool rtl = bidi && TextShaper::IsRightToLeft(paragraph);

        // Words and space runs, shaped through the cache, give the clusters to wrap.
        im.refs.clear();
        // A ref ends where spaces give way to other characters or the reverse, and where bold
        // starts or stops, so that each has a single chain.
        size_t pos = paragraphBegin;
        while (pos < paragraphEnd) {
            SegmentRef& ref = im.refs.emplace_back();
            ref.begin = static_cast<uint32_t>(pos);
            size_t len = 1;
            ref.space = TextChars::IsBreakSpace(Utf8::Decode(text, pos, len));
            const bool bold = allBold || (anyBold && rich.IsBoldAt(static_cast<uint32_t>(pos)));
            ref.chain = bold ? boldChain : chain;
            pos += len;
            while (pos < paragraphEnd) {
                const char32_t next = Utf8::Decode(text, pos, len);
                if (TextChars::IsBreakSpace(next) != ref.space) break;
                if (anyBold && rich.IsBoldAt(static_cast<uint32_t>(pos)) != bold) break;
                pos += len;
            }
            ref.end = static_cast<uint32_t>(pos);
        }
        // Dropping the cache mid-paragraph would leave dangling words behind.
        if (im.segments.size() + im.refs.size() > kMaxSegments) im.segments.clear();
        size_t missed = 0;
        for (SegmentRef& ref : im.refs) {
            Impl::SegmentKey(ref.key, std::string_view(text).substr(ref.begin, ref.end - ref.begin),
                             ref.chain, px);
            if (auto it = im.segments.find(std::string_view(ref.key)); it != im.segments.end()) {
                ref.shaped = &it->second;
                ++im.hits;
            } else {
                ++missed;
            }
        }
        // A single missing word, as when a line is typed out, leaves nothing to batch and goes
        // straight to ShapeAlone.
        if (missed > 1) im.ShapeTogether(fonts_, text, paragraphBegin, paragraphEnd, bidi, px);
        for (SegmentRef& ref : im.refs) {
            if (ref.shaped) continue;
            // The same word may already have been shaped earlier in this paragraph.
            auto it = im.segments.find(std::string_view(ref.key));
            ref.shaped =
                it != im.segments.end() ? &it->second : &im.ShapeAlone(fonts_, ref, text, px);
        }

        im.clusters.clear();
        im.paragraphGlyphs.clear();
        // Joins the words into paragraph-wide lists, shifting bytes and glyph indexes to match.
        // Bidi paragraphs skip the glyphs, as LineGlyphs will shape their lines again; their
        // clusters serve to find the breaks.
        for (const SegmentRef& ref : im.refs) {
            const ShapedSegment& seg = *ref.shaped;
            out.missingGlyphs += seg.missing;
            const auto glyphBase = static_cast<uint32_t>(im.paragraphGlyphs.size());
            if (!bidi) {
                for (ShapedGlyph g : seg.glyphs) {
                    g.cluster += ref.begin;
                    im.paragraphGlyphs.push_back(g);
                }
            }
            for (const SegmentCluster& c : seg.clusters) {
                Cluster& cl = im.clusters.emplace_back();
                cl.begin = ref.begin + c.begin;
                cl.end = ref.begin + c.end;
                cl.advance = c.advance;
                cl.glyphBegin = glyphBase + c.glyphBegin;
                cl.glyphEnd = glyphBase + c.glyphEnd;
                cl.first = c.first;
                cl.last = c.last;
                cl.space = ref.space;
            }
        }

        const size_t n = im.clusters.size();
        const std::vector<uint32_t> thaiWords = ThaiBreaks::WordStarts(paragraph);
        for (size_t k = 1; k < n; ++k) {
            const Cluster& prev = im.clusters[k - 1];
            Cluster& cur = im.clusters[k];
            if (cur.space) continue;
            const bool thaiWord = TextChars::IsThai(prev.last) && TextChars::IsThai(cur.first) &&
                                  std::binary_search(thaiWords.begin(), thaiWords.end(),
                                                     cur.begin - uint32_t(paragraphBegin));
            // After a space or a zero width space a break is allowed whatever follows; beside an
            // ideograph the punctuation rules may still forbid it, so the full stop 0x3002 stays
            // with the ideograph before it.
            cur.breakBefore =
                prev.space || prev.last == 0x200B ||
                ((TextChars::IsCjk(prev.last) || TextChars::IsCjk(cur.first)) &&
                 !TextChars::NoBreakBefore(cur.first) && !TextChars::NoBreakAfter(prev.last)) ||
                thaiWord;
        }

        // Greedy wrapping: a line takes clusters until the next would cross the box, then
        // goes back to its last break opportunity. Trailing spaces hang past the edge.
        size_t i = 0;
        // Runs at least once, so an empty paragraph still gets its line.
        do {
            const size_t lineBegin = i;
            float width = 0, trailing = 0, widthAtBreak = 0;
            size_t lastBreak = 0;
            size_t j = i;
            while (j < n) {
                const Cluster& c = im.clusters[j];
                if (c.space) {
                    // Held apart until another word follows, so that spaces at the end do not
                    // count towards the width.
                    trailing += c.advance;
                    ++j;
                    continue;
                }
                if (j > lineBegin && c.breakBefore) {
                    lastBreak = j;
                    widthAtBreak = width;
                }
                const float w = width + trailing + c.advance;
                // With a box of 100, a word of 60, a space of 5 and a word of 50 reach 115: the
                // line ends at the break before the second word, with width 60. A word too long
                // for the box has no earlier break on its line and runs past the edge.
                if (wrap && w > maxWidth && lastBreak > lineBegin) break;
                width = w;
                trailing = 0;
                ++j;
            }
            Line line;
            line.clusterBegin = lineBegin;
            // True only after the break above, where lastBreak lies past lineBegin; so each such
            // line takes at least one cluster and the outer loop moves on.
            if (j < n) {
                line.clusterEnd = lastBreak;
                line.width = widthAtBreak;
            } else {
                line.clusterEnd = n;
                line.width = width;
            }
            size_t contentEnd = line.clusterEnd;
            while (contentEnd > lineBegin && im.clusters[contentEnd - 1].space) --contentEnd;
            line.contentEnd = contentEnd;
            if (contentEnd == lineBegin) line.width = 0;
            line.rightToLeft = rtl;
            line.byteBegin =
                n ? im.clusters[lineBegin].begin : static_cast<uint32_t>(paragraphBegin);
            line.byteEnd =
                line.clusterEnd > lineBegin ? im.clusters[line.clusterEnd - 1].end : line.byteBegin;
            line.glyphBegin = im.lineGlyphs.size();
            if (contentEnd > lineBegin) {
                if (!bidi) {
                    for (size_t k = lineBegin; k < contentEnd; ++k) {
                        const Cluster& c = im.clusters[k];
                        im.lineGlyphs.insert(im.lineGlyphs.end(),
                                             im.paragraphGlyphs.begin() + c.glyphBegin,
                                             im.paragraphGlyphs.begin() + c.glyphEnd);
                    }
                } else {
                    // Bidi reorders within a line, so each line is shaped as a whole in the
                    // paragraph's direction.
                    im.LineGlyphs(fonts_, rich, line, chain, boldChain, anyBold, px);
                    float shapedWidth = 0;
                    for (size_t k = line.glyphBegin; k < im.lineGlyphs.size(); ++k)
                        shapedWidth += im.lineGlyphs[k].advance;
                    // The widths of the separate words chose the break, but alignment must use the
                    // line as shaped, since those are the glyphs drawn.
                    line.width = shapedWidth;
                }
            }
            line.glyphEnd = im.lineGlyphs.size();
            im.lineList.push_back(line);
            i = line.clusterEnd;
        } while (i < n);
        im.lineList.back().lastInParagraph = true;

        paragraphBegin = paragraphEnd + 1;
    }

    // Place the lines in the box.
    const size_t lineCount = im.lineList.size();
    // Line spacing counts only between lines: ascent 30, descent 10 and advance 48 make 136 for
    // three lines.
    if (lineCount > 0)
        out.usedHeight = out.ascent + (lineCount - 1) * out.lineAdvance + out.descent;
    // Negative when the text is taller than the box: 136 in a box of 100 gives -18 for Middle,
    // spilling both ways, and -36 for Bottom, spilling over the top.
    float dy = 0;
    if (settings.verticalAlign == VerticalAlign::Middle)
        dy = std::round((settings.boxHeight - out.usedHeight) * 0.5f);
    else if (settings.verticalAlign == VerticalAlign::Bottom)
        dy = std::round(settings.boxHeight - out.usedHeight);
    out.overflowsVertically =
        settings.boxHeight > 0 && out.usedHeight > settings.boxHeight + kFitSlack;

    // Maps each byte to its character's index, with one extra entry for the end. A one byte
    // character followed by a two byte one gives 0, 1, 1, 2.
    im.charIndex.assign(text.size() + 1, 0);
    {
        uint32_t index = 0;
        size_t pos = 0;
        while (pos < text.size()) {
            size_t len = 1;
            Utf8::Decode(text, pos, len);
            for (size_t b = 0; b < len; ++b) im.charIndex[pos + b] = index;
            pos += len;
            ++index;
        }
        im.charIndex[text.size()] = index;
    }

    out.lines.reserve(lineCount);
    for (size_t k = 0; k < lineCount; ++k) {
        const Line& line = im.lineList[k];
        HorizontalAlign align = settings.horizontalAlign;
        const HorizontalAlign natural =
            line.rightToLeft ? HorizontalAlign::Right : HorizontalAlign::Left;
        if (align == HorizontalAlign::Start) align = natural;
        size_t spaces = 0;
        if (align == HorizontalAlign::Justified) {
            // Only a wrapped line with room to spare is stretched. Its glyph range leaves out the
            // hanging spaces, so they take no share.
            if (wrap && !line.lastInParagraph && line.width < settings.boxWidth) {
                for (size_t g = line.glyphBegin; g < line.glyphEnd; ++g)
                    if (IsSpaceAt(text, im.lineGlyphs[g].cluster)) ++spaces;
            }
            if (spaces == 0) align = natural;
        }
        float x = 0;
        if (align == HorizontalAlign::Right)
            x = settings.boxWidth - line.width;
        else if (align == HorizontalAlign::Center)
            x = (settings.boxWidth - line.width) * 0.5f;
        x = std::round(x);
        // A line of 270 in a box of 300 with three spaces gives each 10 more.
        const float extra = spaces ? (settings.boxWidth - line.width) / spaces : 0.0f;

        LineInfo& info = out.lines.emplace_back();
        info.x = x;
        info.width = spaces ? settings.boxWidth : line.width;
        // Rounded from the full product for each line, so errors do not add up: ascent 30 and
        // advance 45.6, with dy 0, give 30, 76, 121 and 167.
        info.baseline = std::round(dy + out.ascent + k * out.lineAdvance);
        info.byteBegin = line.byteBegin;
        info.byteEnd = line.byteEnd;
        info.rightToLeft = line.rightToLeft;
        out.usedWidth = std::max(out.usedWidth, info.width);
        if (settings.boxWidth > 0 && info.width > maxWidth) out.overflowsHorizontally = true;

        // The pen keeps its fractions and only the quads are rounded, so small errors do not build
        // up along the line.
        float pen = x;
        for (size_t g = line.glyphBegin; g < line.glyphEnd; ++g) {
            const ShapedGlyph& sg = im.lineGlyphs[g];
            // Glyph 0 and glyphs without a face make no quad, yet the pen still moves by their
            // advance, which is 0 for hidden ones.
            if (sg.glyph != 0 && sg.face >= 0) {
                const AtlasGlyph& a = atlas_.Glyph(sg.face, sg.glyph, px);
                if (a.page >= 0) {
                    GlyphQuad& q = out.quads.emplace_back();
                    q.x = std::round(pen + sg.xOffset) + a.left;
                    q.y = info.baseline - std::round(sg.yOffset) - a.top;
                    q.width = static_cast<float>(a.width);
                    q.height = static_cast<float>(a.height);
                    q.u0 = a.u0;
                    q.v0 = a.v0;
                    q.u1 = a.u1;
                    q.v1 = a.v1;
                    q.page = a.page;
                    q.sourceByte = sg.cluster;
                    q.charIndex = im.charIndex[std::min<size_t>(sg.cluster, text.size())];
                    q.line = static_cast<int>(k);
                    q.face = sg.face;
                    q.glyph = sg.glyph;
                }
            }
            pen += sg.advance;
            if (spaces && IsSpaceAt(text, sg.cluster)) pen += extra;
        }
    }
    // Colours come last, from the same pass that serves colour-only changes, so both ways give the
    // same result.
    Recolour(rich, settings.color, out);
}

}  // namespace Engine
