#pragma once
// The fonts the game draws text with. The game names twelve fonts (latin, arabic, korean,
// japanese, chinese, russian, thai, persian, greek, hindi, mongol, bulgarian); each is a
// fallback chain over the Noto faces found through fontconfig: its own face first, then every
// other one, so a character any of our faces has never shows as a missing-glyph box. A
// character no face has is counted as missing. Faces are opened once, on first need, and
// shared by every chain and by shaping and rasterising. A face that cannot be found is
// reported once through the warning sink and the chain goes on without it; a missing bold
// face falls back to the regular one.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct FT_FaceRec_;

namespace Engine {

enum class FontStyle : uint8_t { Normal, Bold };

// Index of an opened face in its library; -1 means none.
using FaceId = int;

// What a face locator is asked for: a fontconfig family and style ("Regular", "Bold"), and the
// file name the face usually lives in, to prefer when several files claim the family.
struct FaceRequest {
    std::string family;
    std::string style;
    std::string fileName;
};

struct FaceFile {
    std::string path;
    int index = 0;  // face index inside a collection (.ttc)
};

// One run of text that one face shapes: byte range into the shaped text.
struct FaceRun {
    FaceId face = -1;
    uint32_t begin = 0, length = 0;
};

class FontLibrary {
public:
    using WarningSink = std::function<void(const std::string&)>;
    using FaceLocator = std::function<std::optional<FaceFile>(const FaceRequest&)>;

    // Fontconfig lookup by family and style.
    static FaceLocator FontconfigLocator();
    // Writes each warning as one line to stderr; the default until the engine log takes over.
    static WarningSink StderrWarnings();

    // The library the game shares (fontconfig, warnings to stderr until redirected).
    static FontLibrary& Default();

    explicit FontLibrary(WarningSink warnings = StderrWarnings(),
                         FaceLocator locator = FontconfigLocator());
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    void SetWarningSink(WarningSink warnings);
    // The text code's other warnings go the same way.
    void Warn(const std::string& message);

    // The twelve names, in the order the game's font tables list them.
    static std::span<const std::string_view> FontNames();
    static bool IsFontName(std::string_view name);

    // Characters of plain UTF-8 text that no face of the named font's chain has. Line breaks,
    // controls and invisible format characters are never missing.
    int CountMissingGlyphs(std::string_view text, std::string_view fontName,
                           FontStyle style = FontStyle::Normal);

    // A chain is a named font in one style. An unknown name warns once and gives latin.
    int ChainId(std::string_view fontName, FontStyle style);
    // The first face of the chain that has cp, or -1.
    FaceId FaceFor(int chain, char32_t cp);
    // The first face of the chain that could be opened (its line metrics are the label's),
    // or -1 when not one of its fonts exists.
    FaceId PrimaryFace(int chain);

    // Splits text into runs of one face each. Spaces, punctuation, digits and marks stay
    // with the face before them when it has them, invisible characters always do; a
    // character no face has goes with its neighbours (it shapes to glyph 0, which is never
    // drawn) and is counted. Runs cover the whole text when the chain has any face; returns
    // the number of missing characters.
    int SplitRuns(std::string_view text, int chain, std::vector<FaceRun>& runs);
    // Same, with a second chain for the bytes isBold marks (bold tags inside a label).
    int SplitRuns(std::string_view text, int chain, int boldChain,
                  const std::function<bool(uint32_t)>& isBold, std::vector<FaceRun>& runs);

    bool Covers(FaceId face, char32_t cp) const;
    // The face, sized to pixelSize (each face keeps one FreeType size object per pixel size,
    // so switching sizes is cheap). Null for an invalid id.
    FT_FaceRec_* Sized(FaceId face, int pixelSize);
    FaceId FaceOf(const FT_FaceRec_* face) const;
    // "Noto Sans CJK JP", "Noto Sans Arabic Bold": family and style as the file names them.
    std::string FaceName(FaceId face) const;
    int FaceCount() const { return static_cast<int>(faces_.size()); }

private:
    struct Face;
    static constexpr int kSlotCount = 7;

    FaceId Resolve(int slot, FontStyle style);
    FaceId Open(int slot, FontStyle style);

    WarningSink warnings_;
    FaceLocator locator_;
    void* library_ = nullptr;  // FT_Library
    std::vector<std::unique_ptr<Face>> faces_;
    // Per style and slot: opened face id, -1 not available, -2 not tried yet.
    std::array<std::array<FaceId, kSlotCount>, 2> slotFaces_{};
    std::vector<std::string> warnedNames_;
};

}  // namespace Engine
