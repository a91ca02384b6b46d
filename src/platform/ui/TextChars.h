#pragma once
// Character classes the text code needs for font fallback and line breaking. Only what the
// game's 33 languages need: spaces, invisible format characters, CJK break rules, Thai
// (whose word breaks come from ThaiBreaks.h).

namespace Engine::TextChars {

// Spaces a line may break after (the no-break spaces are left out on purpose).
inline bool IsBreakSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A && c != 0x2007) || c == 0x205F;
}

// Controls and default-ignorable format characters: they draw nothing, never count as missing
// and stay with the face of their neighbours (a ZWNJ inside a Persian word must reach the
// Arabic face, or the letters around it stop joining correctly).
inline bool IsInvisible(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x00AD || c == 0x034F || c == 0x061C ||
           (c >= 0x115F && c <= 0x1160) || (c >= 0x17B4 && c <= 0x17B5) ||
           (c >= 0x180B && c <= 0x180F) || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0x3164 ||
           (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0xFFA0 ||
           (c >= 0xFFF0 && c <= 0xFFF8) || (c >= 0x1BCA0 && c <= 0x1BCA3) ||
           (c >= 0x1D173 && c <= 0x1D17A) || (c >= 0xE0000 && c <= 0xE0FFF);
}

// Ideographs, kana, Hangul and full-width forms: a line may break between any two of them.
inline bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x303F) || (c >= 0x3040 && c <= 0x30FF) ||
           (c >= 0x3100 && c <= 0x31FF) || (c >= 0x3200 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA960 && c <= 0xA97F) ||
           (c >= 0xAC00 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

// Closing punctuation, small kana and the like must not start a line.
inline bool NoBreakBefore(char32_t c) {
    switch (c) {
        case U'!':
        case U')':
        case U',':
        case U'.':
        case U':':
        case U';':
        case U'?':
        case U']':
        case U'}':
        case 0x00BB:
        case 0x2019:
        case 0x201D:
        case 0x2025:
        case 0x2026:
        case 0x3001:
        case 0x3002:
        case 0x3005:
        case 0x3009:
        case 0x300B:
        case 0x300D:
        case 0x300F:
        case 0x3011:
        case 0x3015:
        case 0x3017:
        case 0x3019:
        case 0x301F:
        case 0x3041:
        case 0x3043:
        case 0x3045:
        case 0x3047:
        case 0x3049:
        case 0x3063:
        case 0x3083:
        case 0x3085:
        case 0x3087:
        case 0x308E:
        case 0x3095:
        case 0x3096:
        case 0x309D:
        case 0x309E:
        case 0x30A1:
        case 0x30A3:
        case 0x30A5:
        case 0x30A7:
        case 0x30A9:
        case 0x30C3:
        case 0x30E3:
        case 0x30E5:
        case 0x30E7:
        case 0x30EE:
        case 0x30F5:
        case 0x30F6:
        case 0x30FB:
        case 0x30FC:
        case 0x30FD:
        case 0x30FE:
        case 0xFF01:
        case 0xFF09:
        case 0xFF0C:
        case 0xFF0E:
        case 0xFF1A:
        case 0xFF1B:
        case 0xFF1F:
        case 0xFF3D:
        case 0xFF5D:
        case 0xFF61:
        case 0xFF63:
        case 0xFF64:
        case 0xFF65:
        case 0xFF70:
            return true;
        default:
            return false;
    }
}

// Opening punctuation must not end a line.
inline bool NoBreakAfter(char32_t c) {
    switch (c) {
        case U'(':
        case U'[':
        case U'{':
        case 0x00AB:
        case 0x2018:
        case 0x201C:
        case 0x3008:
        case 0x300A:
        case 0x300C:
        case 0x300E:
        case 0x3010:
        case 0x3014:
        case 0x3016:
        case 0x3018:
        case 0x301D:
        case 0xFF08:
        case 0xFF3B:
        case 0xFF5B:
        case 0xFF62:
            return true;
        default:
            return false;
    }
}

inline bool IsThai(char32_t c) {
    return c >= 0x0E00 && c <= 0x0E7F;
}

}  // namespace Engine::TextChars
