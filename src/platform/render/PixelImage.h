#pragma once
// An 8-bit RGBA picture in memory, rows from the top of the picture down (the order PNG
// files and RegisterTexture use). Screenshots and procedural textures come as Images.

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes

    bool Empty() const { return width <= 0 || height <= 0; }
    const uint8_t* Pixel(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
    uint8_t* Pixel(int x, int y) { return &rgba[(size_t(y) * width + x) * 4]; }
};

// Writes a PNG; false when the picture is empty or the file cannot be written.
bool WritePng(const PixelImage& image, const std::string& path);

}  // namespace Engine
