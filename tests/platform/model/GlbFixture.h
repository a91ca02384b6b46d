#pragma once
// The model fixture (tests/fixtures/models/figure.glb, made by make_fixture.py beside it)
// and a way to break it: split into its JSON and binary chunks, edit the JSON, pack again.

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace ModelTest {

inline std::string FixturePath() {
    return std::string(DUSK_SOURCE_DIR) + "/tests/fixtures/models/figure.glb";
}

inline std::vector<uint8_t> FixtureBytes() {
    std::ifstream in(FixturePath(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The fixture with its JSON changed by `edit`.
inline std::vector<uint8_t> EditedFixture(const std::function<void(nlohmann::json&)>& edit) {
    const std::vector<uint8_t> glb = FixtureBytes();
    auto u32 = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, &glb[at], 4);
        return v;
    };
    const uint32_t jsonLength = u32(12);
    nlohmann::json doc = nlohmann::json::parse(glb.begin() + 20, glb.begin() + 20 + jsonLength);
    const std::vector<uint8_t> bin(glb.begin() + 20 + jsonLength, glb.end());  // header included
    edit(doc);
    std::string text = doc.dump();
    while (text.size() % 4) text += ' ';
    std::string out;
    auto put = [&](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    out += "glTF";
    put(2);
    put(uint32_t(12 + 8 + text.size() + bin.size()));
    put(uint32_t(text.size()));
    put(0x4E4F534A);  // "JSON"
    out += text;
    out.append(bin.begin(), bin.end());
    return {out.begin(), out.end()};
}

}  // namespace ModelTest
