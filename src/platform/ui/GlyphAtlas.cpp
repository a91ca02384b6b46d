/*
 * Renders glyphs on demand and packs them into square one-byte-per-pixel pages. Glyph looks in the
 * cache first; on a miss it gets the sized face from the FontLibrary, renders, finds room through
 * Place and copies the pixels in. Each page gathers the area changed since its last upload in a
 * dirty rectangle, which stays until MarkUploaded clears it, while its version keeps counting up.
 */
#include "platform/ui/GlyphAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Engine {
namespace {

// One empty pixel around each glyph keeps bilinear sampling from bleeding neighbours in.
constexpr int kPadding = 1;

// Packs face, pixel size and glyph index into separate bits: 16 on top, 16 below, then 32. The
// casts to uint16_t stop a negative face id from spreading its sign bits over the other fields.
uint64_t Key(FaceId face, uint32_t glyph, int pixelSize) {
    return (static_cast<uint64_t>(static_cast<uint16_t>(face)) << 48) |
           (static_cast<uint64_t>(static_cast<uint16_t>(pixelSize)) << 32) | glyph;
}

AtlasRect Union(const AtlasRect& a, const AtlasRect& b) {
    // An empty rectangle sits at the origin, and merging it as it is would stretch the result to
    // the page corner. Otherwise {10, 10, 5, 5} with {20, 12, 4, 8} gives {10, 10, 14, 10}.
    if (a.Empty()) return b;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width);
    const int y1 = std::max(a.y + a.height, b.y + b.height);
    return AtlasRect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

GlyphAtlas::GlyphAtlas(FontLibrary& fonts, int pageSize)
    : fonts_(fonts), pageSize_(std::clamp(pageSize, 16, 8192)) {}

std::span<const uint8_t> GlyphAtlas::Pixels(int page) const {
    if (page < 0 || page >= PageCount()) return {};
    return pages_[page].pixels;
}

uint64_t GlyphAtlas::PageVersion(int page) const {
    if (page < 0 || page >= PageCount()) return 0;
    return pages_[page].version;
}

AtlasRect GlyphAtlas::DirtyRect(int page) const {
    if (page < 0 || page >= PageCount()) return {};
    return pages_[page].dirty;
}

void GlyphAtlas::MarkUploaded(int page) {
    if (page >= 0 && page < PageCount()) pages_[page].dirty = {};
}

bool GlyphAtlas::PlaceIn(Page& page, int width, int height, int& x, int& y) {
    // A shelf only takes glyphs not much shorter than itself, so small glyphs do not waste
    // the height of tall ones.
    for (Shelf& shelf : page.shelves) {
        // A shelf 20 high takes heights 15 to 20: 15 * 4 reaches 20 * 3, but 14 * 4 = 56 does not.
        if (height <= shelf.height && height * 4 >= shelf.height * 3 &&
            shelf.x + width <= pageSize_) {
            x = shelf.x;
            y = shelf.y;
            shelf.x += width;
            return true;
        }
    }
    // A new shelf is exactly as high as the glyph that opens it, and that height never changes
    // afterwards.
    if (page.nextShelfY + height > pageSize_ || width > pageSize_) return false;
    page.shelves.push_back(Shelf{page.nextShelfY, height, width});
    x = 0;
    y = page.nextShelfY;
    page.nextShelfY += height;
    return true;
}

bool GlyphAtlas::Place(int width, int height, int& page, int& x, int& y) {
    // Refused before any page is added, since even an empty page could not hold it. Past this
    // check the fresh page below has room for certain.
    if (width > pageSize_ || height > pageSize_) return false;
    for (int p = 0; p < PageCount(); ++p) {
        if (PlaceIn(pages_[p], width, height, x, y)) {
            page = p;
            return true;
        }
    }
    pages_.emplace_back();
    pages_.back().pixels.assign(static_cast<size_t>(pageSize_) * pageSize_, 0);
    page = PageCount() - 1;
    return PlaceIn(pages_.back(), width, height, x, y);
}

// The result is cached whatever happens, so a blank glyph such as a space, or one that failed, is
// not rendered again on later calls.
const AtlasGlyph& GlyphAtlas::Glyph(FaceId face, uint32_t glyphIndex, int pixelSize) {
    const uint64_t key = Key(face, glyphIndex, pixelSize);
    auto found = glyphs_.find(key);
    if (found != glyphs_.end()) return found->second;

    AtlasGlyph entry;
    FT_Face ft = fonts_.Sized(face, pixelSize);
    if (ft && FT_Load_Glyph(ft, glyphIndex, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) == 0 &&
        FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_Bitmap& bitmap = ft->glyph->bitmap;
        const int w = static_cast<int>(bitmap.width);
        const int h = static_cast<int>(bitmap.rows);
        entry.left = ft->glyph->bitmap_left;
        entry.top = ft->glyph->bitmap_top;
        const bool gray = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
        const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
        int page = -1, x = 0, y = 0;
        if (w > 0 && h > 0 && (gray || mono)) {
            // The padding is reserved to the right and below only; the stored size and texture
            // coordinates leave it out.
            if (Place(w + kPadding, h + kPadding, page, x, y)) {
                Page& target = pages_[page];
                for (int row = 0; row < h; ++row) {
                    // A negative pitch means the rows are stored bottom-up, so with 10 rows the
                    // top one is stored row 9.
                    const int srcRow = bitmap.pitch >= 0 ? row : h - 1 - row;
                    const uint8_t* src = bitmap.buffer + srcRow * std::abs(bitmap.pitch);
                    uint8_t* dst = target.pixels.data() + (y + row) * pageSize_ + x;
                    if (gray) {
                        std::memcpy(dst, src, static_cast<size_t>(w));
                    } else {
                        // Mono bitmaps hold eight pixels per byte, leftmost in the highest bit:
                        // column 10 is byte 1, mask 0x20. They are widened to 0 or 255 to match
                        // the gray pages.
                        for (int col = 0; col < w; ++col)
                            dst[col] = (src[col >> 3] & (0x80 >> (col & 7))) ? 255 : 0;
                    }
                }
                entry.page = page;
                entry.x = x;
                entry.y = y;
                entry.width = w;
                entry.height = h;
                // Texture coordinates are fractions of the page: on a 1024 page, x 256 and width
                // 32 give 0.25 to 0.28125.
                const float inv = 1.0f / static_cast<float>(pageSize_);
                entry.u0 = x * inv;
                entry.v0 = y * inv;
                entry.u1 = (x + w) * inv;
                entry.v1 = (y + h) * inv;
                target.dirty = Union(target.dirty, AtlasRect{x, y, w, h});
                ++target.version;
                ++version_;
            } else if (!warnedTooLarge_) {
                warnedTooLarge_ = true;
                fonts_.Warn("text: a glyph of " + std::to_string(w) + "x" + std::to_string(h) +
                            " px does not fit an atlas page of " + std::to_string(pageSize_) +
                            " px; it is not drawn");
            }
        }
    }
    return glyphs_.emplace(key, entry).first->second;
}

}  // namespace Engine
