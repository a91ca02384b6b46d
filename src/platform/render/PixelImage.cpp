#include "platform/render/PixelImage.h"

// The implementation comes compiled in the system's stb library (linked through pkg-config).
#include <stb_image_write.h>

namespace Engine {

bool WritePng(const PixelImage& image, const std::string& path) {
    if (image.Empty() || image.rgba.size() < size_t(image.width) * image.height * 4) return false;
    return stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(),
                          image.width * 4) != 0;
}

}  // namespace Engine
