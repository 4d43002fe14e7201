#pragma once
#include "base/Ref.h"
#include "base/Types.h"

#include <string>

namespace engine {

// An image as far as the headless engine needs it: its pixel size, read from the file's own header.
// PNG (IHDR), JPEG (SOF marker) and ".pvr.ccz" (zlib body holding a PVR v2 or v3 header) are
// decodable; anything else is not. Pixels are never decoded.
class Image : public Ref {
public:
    Image() = default;

    // Resolves the file (virtual images first, then the search paths or an absolute path) and reads
    // its size. False when missing or not decodable.
    bool initWithImageFile(const std::string& file);
    // Reads the size from file bytes.
    bool initWithImageData(const std::string& data);

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    // Full path of the file, or the registered name of a virtual image.
    const std::string& getFilePath() const { return _filePath; }

    // Size from the bytes of a PNG, JPEG or PVR CCZ file; false when the header is not usable.
    static bool readSize(const std::string& data, int* width, int* height);

    // Test hook: a virtual image of that size that needs no file. Looked up by the name as given.
    static void registerVirtualImage(const std::string& path, const Size& size);
    static void removeAllVirtualImages();
    // True (with the size) when the name is a registered virtual image.
    static bool findVirtualImage(const std::string& path, Size* size);

    // The premultiplied-alpha switch for PVR images: only recorded.
    static void setPVRImagesHavePremultipliedAlpha(bool premultiplied);
    static bool isPVRImagesHavePremultipliedAlpha();

private:
    int _width = 0, _height = 0;
    std::string _filePath;
};

} // namespace engine
