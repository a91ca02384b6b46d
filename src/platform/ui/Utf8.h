#pragma once
// UTF-8 helpers for the text code. Decoding never reads past the end of the input and turns
// any malformed byte into U+FFFD one byte at a time, so a scan always makes progress.

#include <cstddef>
#include <string>
#include <string_view>

namespace Engine::Utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// The character at text[pos] (pos < size). length receives its byte count, at least 1.
// valid is false when the bytes there are not a well-formed sequence.
inline char32_t Decode(std::string_view text, size_t pos, size_t& length, bool& valid) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    length = 1;
    valid = true;
    if (lead < 0x80) return lead;
    size_t need = 0;
    char32_t cp = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED) hi = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        cp = lead & 0x07;
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;
    } else {
        valid = false;
        return kReplacement;
    }
    if (pos + need >= text.size()) {
        valid = false;
        return kReplacement;
    }
    for (size_t k = 1; k <= need; ++k) {
        const unsigned char c = byte(pos + k);
        if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF)) {
            valid = false;
            return kReplacement;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    length = need + 1;
    return cp;
}

inline char32_t Decode(std::string_view text, size_t pos, size_t& length) {
    bool valid = true;
    return Decode(text, pos, length, valid);
}

inline void Append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// The start of the character that ends just before pos (pos > 0) in valid UTF-8.
inline size_t PreviousStart(std::string_view text, size_t pos) {
    size_t i = pos - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    return i;
}

}  // namespace Engine::Utf8
