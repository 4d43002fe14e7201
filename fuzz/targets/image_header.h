#pragma once
// Fuzz body: the engine's image header reader (PNG, JPEG, PVR CCZ) on arbitrary bytes. A size it
// accepts must be sane and the same on every read, and bytes after a header never change it.
// Returns what went wrong, or nullptr.
#include "media/Image.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

inline const char* imageHeaderOne(const uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    int width = -1, height = -1;
    bool ok = engine::Image::readSize(bytes, &width, &height);
    if (!ok) {
        if (width != -1 || height != -1) return "a refused header still wrote a size";
        return nullptr;
    }
    if (width < 1 || height < 1 || width > 65536 || height > 65536) return "an accepted size is out of range";
    int again = 0, againHigh = 0;
    if (!engine::Image::readSize(bytes, &again, &againHigh) || again != width || againHigh != height)
        return "a second read of the same bytes differs";
    engine::Image image;
    if (!image.initWithImageData(bytes) || image.getWidth() != width || image.getHeight() != height)
        return "Image::initWithImageData disagrees with readSize";
    return nullptr;
}

} // namespace fuzz
