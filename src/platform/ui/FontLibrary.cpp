/*
 * Turns a font name and style into a chain of font files and decides which face draws each
 * character. ChainId packs name and style into one number; FaceFor and PrimaryFace unpack it, walk
 * the chain's slots and call Resolve, which opens a face on first need and remembers the outcome,
 * failures included. SplitRuns builds on these to cut text into stretches of one face. A FaceId is
 * an index into the list of opened faces, which only grows until the destructor, so ids stay valid
 * for the library's lifetime.
 */
#include "platform/ui/FontLibrary.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include <hb.h>

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "platform/ui/TextChars.h"
#include "platform/ui/Utf8.h"

namespace Engine {
namespace {

// The values index kSlots and the columns of slotFaces_, so the order here must match kSlots, and
// a new slot also needs kSlotCount, kFallbackOrder and the array size in ChainSlots changed.
enum Slot { kSans, kArabic, kDevanagari, kThai, kCjkJp, kCjkKr, kCjkSc };

// What to ask the locator for: the family, and the file name preferred for each style.
struct SlotInfo {
    const char* family;
    const char* regularFile;
    const char* boldFile;
};

// The CJK collection holds Japanese, Korean and Simplified Chinese as faces 0, 1 and 2;
// fontconfig reports the index, we only name the family.
constexpr SlotInfo kSlots[] = {
    {"Noto Sans", "NotoSans-Regular.ttf", "NotoSans-Bold.ttf"},
    {"Noto Sans Arabic", "NotoSansArabic-Regular.ttf", "NotoSansArabic-Bold.ttf"},
    {"Noto Sans Devanagari", "NotoSansDevanagari-Regular.ttf", "NotoSansDevanagari-Bold.ttf"},
    {"Noto Sans Thai", "NotoSansThai-Regular.ttf", "NotoSansThai-Bold.ttf"},
    {"Noto Sans CJK JP", "NotoSansCJK-Regular.ttc", "NotoSansCJK-Bold.ttc"},
    {"Noto Sans CJK KR", "NotoSansCJK-Regular.ttc", "NotoSansCJK-Bold.ttc"},
    {"Noto Sans CJK SC", "NotoSansCJK-Regular.ttc", "NotoSansCJK-Bold.ttc"},
};

// A name's position here is the number ChainId builds on, and kPrimary is read with the same
// index, so both tables must keep the same order: "japanese" is entry 3 in this one, and entry 3
// of kPrimary is kCjkJp.
constexpr std::string_view kFontNames[] = {"latin",   "arabic",  "korean", "japanese",
                                           "chinese", "russian", "thai",   "persian",
                                           "greek",   "hindi",   "mongol", "bulgarian"};
constexpr Slot kPrimary[] = {kSans, kArabic, kCjkKr, kCjkJp,      kCjkSc, kSans,
                             kThai, kArabic, kSans,  kDevanagari, kSans,  kSans};
// After its own face, a chain tries the others in this order.
constexpr Slot kFallbackOrder[] = {kSans, kArabic, kDevanagari, kThai, kCjkJp, kCjkKr, kCjkSc};

constexpr int kNamedCount = static_cast<int>(std::size(kFontNames));

// Puts the font's own slot first and then the rest without repeating it. For "japanese" that gives
// kCjkJp, kSans, kArabic, kDevanagari, kThai, kCjkKr, kCjkSc, which fills the array exactly.
std::array<Slot, 7> ChainSlots(int named) {
    std::array<Slot, 7> slots{};
    slots[0] = kPrimary[named];
    int n = 1;
    for (Slot s : kFallbackOrder)
        if (s != slots[0]) slots[n++] = s;
    return slots;
}

// Script-neutral characters keep the face they follow, so "word, word" stays one run.
bool IsNeutral(char32_t c) {
    static hb_unicode_funcs_t* funcs = hb_unicode_funcs_get_default();
    const hb_script_t script = hb_unicode_script(funcs, c);
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED ||
           script == HB_SCRIPT_UNKNOWN;
}

}  // namespace

// An opened face with its size objects by pixel size. The sizes belong to the FT_Face and are
// freed with it. activeSize 0 means none chosen yet, which cannot clash with a real size because
// Sized clamps to at least 1.
struct FontLibrary::Face {
    FT_Face face = nullptr;
    std::string path;
    int index = 0;
    std::string name;
    std::unordered_map<int, FT_Size> sizes;
    int activeSize = 0;
};

FontLibrary::FaceLocator FontLibrary::FontconfigLocator() {
    // The locator owns its fontconfig configuration and lets it go with the library, so no
    // process-wide fontconfig state is left behind at exit.
    std::shared_ptr<FcConfig> config(FcInitLoadConfigAndFonts(), [](FcConfig* c) {
        // A shared_ptr built from a null pointer with a deleter still calls that deleter, hence
        // the check.
        if (c) FcConfigDestroy(c);
    });
    // The configuration is captured by shared pointer, so copies of the locator share it and the
    // last one frees it.
    return [config](const FaceRequest& request) -> std::optional<FaceFile> {
        if (!config) return std::nullopt;
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY,
                           reinterpret_cast<const FcChar8*>(request.family.c_str()));
        FcPatternAddString(pattern, FC_STYLE,
                           reinterpret_cast<const FcChar8*>(request.style.c_str()));
        FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
        // FcFontList returns only fonts that match the pattern, where a best-match lookup would
        // substitute another family. An absent font thus yields nothing and the chain can move on.
        FcFontSet* set = FcFontList(config.get(), pattern, objects);
        std::optional<FaceFile> found;
        if (set) {
            for (int i = 0; i < set->nfont; ++i) {
                FcChar8* file = nullptr;
                int index = 0;
                if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
                FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
                FaceFile candidate{reinterpret_cast<const char*>(file), index};
                const std::string& path = candidate.path;
                // True when the path ends in the requested file name. The first listed file is
                // kept as a fallback, and the search stops as soon as a preferred one turns up.
                const bool preferred = path.size() >= request.fileName.size() &&
                                       path.compare(path.size() - request.fileName.size(),
                                                    std::string::npos, request.fileName) == 0;
                if (!found || preferred) found = candidate;
                if (preferred) break;
            }
            // The file strings belong to the set; found already holds its own copy of the path by
            // now.
            FcFontSetDestroy(set);
        }
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
        return found;
    };
}

FontLibrary::WarningSink FontLibrary::StderrWarnings() {
    return
        [](const std::string& message) { std::fprintf(stderr, "[warning] %s\n", message.c_str()); };
}

FontLibrary& FontLibrary::Default() {
    static FontLibrary library;
    return library;
}

FontLibrary::FontLibrary(WarningSink warnings, FaceLocator locator)
    : warnings_(std::move(warnings)), locator_(std::move(locator)) {
    // The array starts out as zeros, and 0 is a valid face id, so each entry has to be marked as
    // not tried before the first Resolve.
    for (auto& style : slotFaces_) style.fill(-2);
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        Warn("text: FreeType could not start; no text will be drawn");
        lib = nullptr;
    }
    library_ = lib;
}

FontLibrary::~FontLibrary() {
    // Faces must be closed before the library, because FT_Done_FreeType destroys those still open
    // and would leave these pointers dangling.
    for (auto& f : faces_) FT_Done_Face(f->face);
    faces_.clear();
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

void FontLibrary::SetWarningSink(WarningSink warnings) {
    warnings_ = std::move(warnings);
}

std::span<const std::string_view> FontLibrary::FontNames() {
    return kFontNames;
}

bool FontLibrary::IsFontName(std::string_view name) {
    return std::find(std::begin(kFontNames), std::end(kFontNames), name) != std::end(kFontNames);
}

void FontLibrary::Warn(const std::string& message) {
    // An empty sink silences warnings.
    if (warnings_) warnings_(message);
}

// Returns twice the name's index, plus 1 for bold: bold "japanese" is 3 * 2 + 1 = 7, which FaceFor
// reads back as 7 / 2 = 3 and an odd, so bold, number. An unknown name counts as index 0, latin,
// and is remembered so that it warns once.
int FontLibrary::ChainId(std::string_view fontName, FontStyle style) {
    int named = 0;
    auto it = std::find(std::begin(kFontNames), std::end(kFontNames), fontName);
    if (it != std::end(kFontNames)) {
        named = static_cast<int>(it - std::begin(kFontNames));
    } else if (std::find(warnedNames_.begin(), warnedNames_.end(), fontName) ==
               warnedNames_.end()) {
        warnedNames_.emplace_back(fontName);
        Warn("text: unknown font '" + std::string(fontName) + "'; using latin");
    }
    return named * 2 + (style == FontStyle::Bold ? 1 : 0);
}

FaceId FontLibrary::Open(int slot, FontStyle style) {
    const SlotInfo& info = kSlots[slot];
    const bool bold = style == FontStyle::Bold;
    const std::string label = std::string(info.family) + (bold ? " Bold" : "");
    // Silent, since the constructor has already warned that FreeType did not start.
    if (!library_) return -1;
    FaceRequest request{info.family, bold ? "Bold" : "Regular",
                        bold ? info.boldFile : info.regularFile};
    std::optional<FaceFile> file = locator_ ? locator_(request) : std::nullopt;
    if (!file) {
        Warn("text: font '" + label + "' not found" +
             (bold ? "; using the regular face" : "; falling back to the other fonts"));
        return -1;
    }
    // A locator may hand the same face to two requests; it is opened only once.
    for (size_t i = 0; i < faces_.size(); ++i)
        if (faces_[i]->path == file->path && faces_[i]->index == file->index)
            return static_cast<FaceId>(i);
    FT_Face face = nullptr;
    if (FT_New_Face(static_cast<FT_Library>(library_), file->path.c_str(), file->index, &face) !=
        0) {
        Warn("text: font file '" + file->path + "' for '" + label + "' could not be opened" +
             (bold ? "; using the regular face" : "; falling back to the other fonts"));
        return -1;
    }
    // FT_Get_Char_Index looks characters up in the selected charmap; Covers passes it Unicode code
    // points.
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    auto record = std::make_unique<Face>();
    record->face = face;
    record->path = file->path;
    record->index = file->index;
    record->name = std::string(face->family_name ? face->family_name : info.family);
    if (face->style_name && std::string_view(face->style_name) != "Regular")
        record->name += std::string(" ") + face->style_name;
    faces_.push_back(std::move(record));
    return static_cast<FaceId>(faces_.size() - 1);
}

// Looks up or opens the face of a slot. A -1 is stored like any other result, so a missing font is
// searched for and reported once. When bold fails, the regular face's id is stored in the bold
// entry; the recursive call writes to the other row, so the reference stays good.
FaceId FontLibrary::Resolve(int slot, FontStyle style) {
    const int s = style == FontStyle::Bold ? 1 : 0;
    FaceId& id = slotFaces_[s][slot];
    if (id == -2) {
        id = Open(slot, style);
        if (id < 0 && style == FontStyle::Bold) id = Resolve(slot, FontStyle::Normal);
    }
    return id;
}

// Slots are resolved one at a time, so a later font is opened only when the earlier ones lack the
// character. A character that none of them has makes the whole chain open.
FaceId FontLibrary::FaceFor(int chain, char32_t cp) {
    const int named = std::clamp(chain / 2, 0, kNamedCount - 1);
    const FontStyle style = (chain & 1) ? FontStyle::Bold : FontStyle::Normal;
    for (Slot slot : ChainSlots(named)) {
        const FaceId face = Resolve(slot, style);
        if (face >= 0 && Covers(face, cp)) return face;
    }
    return -1;
}

// Unlike FaceFor, asks for no particular character, so it also serves text that no face covers.
FaceId FontLibrary::PrimaryFace(int chain) {
    const int named = std::clamp(chain / 2, 0, kNamedCount - 1);
    const FontStyle style = (chain & 1) ? FontStyle::Bold : FontStyle::Normal;
    for (Slot slot : ChainSlots(named)) {
        const FaceId face = Resolve(slot, style);
        if (face >= 0) return face;
    }
    return -1;
}

// Glyph index 0 is FreeType's answer for a character the face does not have.
bool FontLibrary::Covers(FaceId face, char32_t cp) const {
    if (face < 0 || face >= FaceCount()) return false;
    return FT_Get_Char_Index(faces_[face]->face, cp) != 0;
}

// The size is state of the shared face: the returned pointer keeps this size only until the next
// call for the same face with another one, so load glyphs and read metrics before that.
FT_FaceRec_* FontLibrary::Sized(FaceId id, int pixelSize) {
    if (id < 0 || id >= FaceCount()) return nullptr;
    Face& f = *faces_[id];
    pixelSize = std::clamp(pixelSize, 1, 4096);
    if (f.activeSize == pixelSize) return f.face;
    auto it = f.sizes.find(pixelSize);
    if (it == f.sizes.end()) {
        FT_Size size = nullptr;
        if (FT_New_Size(f.face, &size) != 0) return f.face;
        // FT_Set_Pixel_Sizes changes whichever size is active, so the new object must be activated
        // first or the previously cached size would be overwritten. Width 0 means the same as the
        // height.
        FT_Activate_Size(size);
        FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(pixelSize));
        it = f.sizes.emplace(pixelSize, size).first;
    } else {
        FT_Activate_Size(it->second);
    }
    f.activeSize = pixelSize;
    return f.face;
}

FaceId FontLibrary::FaceOf(const FT_FaceRec_* face) const {
    for (size_t i = 0; i < faces_.size(); ++i)
        if (faces_[i]->face == face) return static_cast<FaceId>(i);
    return -1;
}

std::string FontLibrary::FaceName(FaceId face) const {
    if (face < 0 || face >= FaceCount()) return {};
    return faces_[face]->name;
}

int FontLibrary::SplitRuns(std::string_view text, int chain, std::vector<FaceRun>& runs) {
    return SplitRuns(text, chain, chain, nullptr, runs);
}

// Walks the text one character at a time, picks a face for each and lets place() extend the last
// run or start another. In "a, " followed by a Thai letter that the first face lacks, the comma
// and space stay with the face of "a", giving one run of 3 bytes and a second for the letter. If
// the chain has no face at all, runs stays empty and only the returned count tells.
int FontLibrary::SplitRuns(std::string_view text, int chain, int boldChain,
                           const std::function<bool(uint32_t)>& isBold,
                           std::vector<FaceRun>& runs) {
    runs.clear();
    int missing = 0;
    FaceId current = -1;
    int currentChain = -1;
    // Characters before the first one with a face of its own wait for it.
    size_t pending = 0;
    size_t pos = 0;
    const auto place = [&](FaceId face, size_t begin, size_t end) {
        // Neighbouring stretches with the same face merge even across a bold boundary, as happens
        // when the bold face is missing and the regular one stands in.
        if (!runs.empty() && runs.back().face == face &&
            runs.back().begin + runs.back().length == begin) {
            runs.back().length = static_cast<uint32_t>(end - runs.back().begin);
        } else {
            runs.push_back(
                FaceRun{face, static_cast<uint32_t>(begin), static_cast<uint32_t>(end - begin)});
        }
    };
    while (pos < text.size()) {
        size_t len = 1;
        const char32_t cp = Utf8::Decode(text, pos, len);
        const int c = isBold && isBold(static_cast<uint32_t>(pos)) ? boldChain : chain;
        FaceId face = -1;
        const bool invisible = TextChars::IsInvisible(cp);
        if (invisible && current >= 0 && c == currentChain) {
            face = current;
        } else if (!invisible) {
            // The current face is kept only within the same chain; at a bold boundary even a space
            // or comma is looked up afresh in the new chain.
            if (current >= 0 && c == currentChain && IsNeutral(cp) && Covers(current, cp))
                face = current;
            else
                face = FaceFor(c, cp);
            if (face < 0) {
                // The character is counted, yet still given a face, so that its bytes belong to a
                // run.
                ++missing;
                face = current >= 0 ? current : PrimaryFace(c);
            }
        }
        if (face < 0 && invisible) face = current >= 0 ? current : -1;
        if (face < 0) {
            // Nothing to give it yet: an invisible first character, or a chain with no
            // face at all. It joins the next run that has a face.
            pos += len;
            continue;
        }
        // The first run reaches back over the characters skipped before it: after a 3-byte
        // invisible character, a letter at byte 3 yields a run that begins at 0.
        place(face, pending < pos && runs.empty() ? pending : pos, pos + len);
        pending = pos + len;
        current = face;
        currentChain = c;
        pos += len;
    }
    if (!runs.empty()) {
        FaceRun& last = runs.back();
        last.length = static_cast<uint32_t>(text.size() - last.begin);
    }
    return missing;
}

// Applies the same test as SplitRuns, FaceFor on each visible character, without building runs.
// Repeated characters count each time.
int FontLibrary::CountMissingGlyphs(std::string_view text, std::string_view fontName,
                                    FontStyle style) {
    const int chain = ChainId(fontName, style);
    int missing = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t len = 1;
        const char32_t cp = Utf8::Decode(text, pos, len);
        pos += len;
        if (TextChars::IsInvisible(cp)) continue;
        if (FaceFor(chain, cp) < 0) ++missing;
    }
    return missing;
}

}  // namespace Engine
