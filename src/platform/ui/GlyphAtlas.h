#pragma once
// The glyph atlas: every glyph any label has drawn, rasterised once by FreeType into 8-bit
// coverage pages kept on the CPU, keyed by face, glyph index and pixel size. A full page is
// never rearranged; a new page is added instead, so a glyph's place (and every quad already
// built on it) stays valid for the atlas's lifetime. Version() changes whenever pixels do:
// the renderer re-uploads the pages whose PageVersion() moved, or just their DirtyRect().

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/ui/FontLibrary.h"

namespace Engine {

struct AtlasGlyph {
    int page = -1;  // -1: the glyph draws nothing (a space, or it could not be rasterised)
    int x = 0, y = 0, width = 0, height = 0;  // pixel rectangle in the page
    int left = 0, top = 0;  // bitmap origin from the pen: right of it, and above the baseline
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // the rectangle in 0..1 page coordinates
};

struct AtlasRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
};

class GlyphAtlas {
public:
    explicit GlyphAtlas(FontLibrary& fonts, int pageSize = 1024);

    // Rasterises on first use; later calls are a lookup.
    const AtlasGlyph& Glyph(FaceId face, uint32_t glyphIndex, int pixelSize);

    int PageSize() const { return pageSize_; }
    int PageCount() const { return static_cast<int>(pages_.size()); }
    // PageSize() x PageSize() coverage bytes, row by row from the top.
    std::span<const uint8_t> Pixels(int page) const;

    uint64_t Version() const { return version_; }
    uint64_t PageVersion(int page) const;
    // The part of a page written since MarkUploaded(page).
    AtlasRect DirtyRect(int page) const;
    void MarkUploaded(int page);

    size_t GlyphCount() const { return glyphs_.size(); }

private:
    struct Shelf {
        int y = 0, height = 0, x = 0;
    };
    struct Page {
        std::vector<uint8_t> pixels;
        std::vector<Shelf> shelves;
        int nextShelfY = 0;
        uint64_t version = 0;
        AtlasRect dirty;
    };

    bool Place(int width, int height, int& page, int& x, int& y);
    bool PlaceIn(Page& page, int width, int height, int& x, int& y);

    FontLibrary& fonts_;
    int pageSize_;
    std::vector<Page> pages_;
    std::unordered_map<uint64_t, AtlasGlyph> glyphs_;
    uint64_t version_ = 0;
    bool warnedTooLarge_ = false;
};

}  // namespace Engine
