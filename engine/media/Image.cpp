/*
 * Finds an image's pixel size from its header bytes. readSize tries the PNG, JPEG and PVR CCZ
 * readers in turn, and each sends its numbers through acceptSize, which writes the outputs only
 * when they are plausible. initWithImageFile asks the table of virtual images first and goes to
 * the file system only when the name isn't there. That table is shared by the whole process and
 * guarded by a mutex.
 */
#include "media/Image.h"

#include "platform/Files.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace engine {

namespace {

std::mutex g_virtualMutex;
// The map is allocated once and not freed, so it stays usable during static destruction. Callers
// hold g_virtualMutex for as long as they use the reference or an iterator.
std::unordered_map<std::string, Size>& virtualImages() {
    static auto* images = new std::unordered_map<std::string, Size>();
    return *images;
}
bool g_pvrPremultiplied = false;

// Each byte is widened before the shift; as a plain int, a first byte of 0x80 or more would shift
// into the sign bit.
uint32_t be32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
uint16_t be16(const unsigned char* p) { return uint16_t((p[0] << 8) | p[1]); }
uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Dimensions beyond this are treated as a corrupt header.
const uint32_t kMaxDimension = 1u << 16;

// 65536 itself passes and 65537 doesn't. The bound also lets both values fit an int.
bool acceptSize(uint32_t w, uint32_t h, int* width, int* height) {
    if (w == 0 || h == 0 || w > kMaxDimension || h > kMaxDimension) return false;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

bool readPng(const unsigned char* p, std::size_t n, int* width, int* height) {
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Signature, then the IHDR chunk: length 13, "IHDR", width, height.
    if (n < 24 || std::memcmp(p, sig, 8) != 0) return false;
    if (be32(p + 8) < 8 || std::memcmp(p + 12, "IHDR", 4) != 0) return false;
    // The 24-byte minimum ends exactly after the height: 8 signature, 4 length, 4 type, 4 width, 4
    // height.
    return acceptSize(be32(p + 16), be32(p + 20), width, height);
}

bool isSofMarker(unsigned char m) {
    // SOF0..SOF15 except DHT (C4), JPG (C8) and DAC (CC).
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

// Walks the marker segments after the two-byte start of image until one carries the frame size.
// Every pass moves i forward, so the loop ends on damaged data too.
bool readJpeg(const unsigned char* p, std::size_t n, int* width, int* height) {
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return false;
    std::size_t i = 2;
    while (i + 1 < n) {
        if (p[i] != 0xFF) return false; // not at a marker: corrupt
        unsigned char m = p[i + 1];
        if (m == 0xFF) { // fill byte
            ++i;
            continue;
        }
        i += 2;
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) continue; // markers without a length
        if (m == 0xD9 || m == 0xDA) return false;             // end of image or scan data before any SOF
        if (i + 2 > n) return false;
        // The length counts its own two bytes but not the marker. For FF D8 FF E0 00 10, i is 4
        // here and len is 16, so the next marker is expected at 20.
        std::size_t len = be16(p + i);
        if (len < 2 || i + len > n) return false;
        if (isSofMarker(m)) {
            // length, precision, height, width
            if (len < 7) return false;
            // Height is stored before width, hence the swapped offsets; the width's last byte is
            // at i + 6, which is why len must be at least 7.
            return acceptSize(be16(p + i + 5), be16(p + i + 3), width, height);
        }
        i += len;
    }
    return false;
}

// Inflates only as much of the body as the header needs.
bool inflatePrefix(const unsigned char* src, std::size_t n, unsigned char* out, std::size_t want, std::size_t* got) {
    // Stops once want bytes are out. Input that ends early gives Z_BUF_ERROR, which counts as
    // success here, so the caller has to compare got with what it needs.
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return false;
    zs.next_in = const_cast<unsigned char*>(src);
    zs.avail_in = static_cast<uInt>(n);
    zs.next_out = out;
    zs.avail_out = static_cast<uInt>(want);
    int rc = Z_OK;
    while (zs.avail_out > 0 && rc == Z_OK) rc = inflate(&zs, Z_NO_FLUSH);
    *got = want - zs.avail_out;
    inflateEnd(&zs);
    return rc == Z_OK || rc == Z_STREAM_END || rc == Z_BUF_ERROR;
}

bool readPvrCcz(const unsigned char* p, std::size_t n, int* width, int* height) {
    // "CCZ!", u16 compression type (0 = zlib), u16 version, u32 reserved, u32 uncompressed length.
    const std::size_t kCczHeader = 16, kPvrHeader = 52;
    if (n <= kCczHeader || std::memcmp(p, "CCZ!", 4) != 0) return false;
    if (be16(p + 4) != 0) return false;
    if (be32(p + 12) < kPvrHeader) return false;
    unsigned char pvr[kPvrHeader];
    std::size_t got = 0;
    // A short result is refused, so the reads below see only bytes that were really inflated.
    if (!inflatePrefix(p + kCczHeader, n - kCczHeader, pvr, kPvrHeader, &got) || got < kPvrHeader) return false;
    // The CCZ wrapper is big-endian, but the PVR header inside is read as little-endian.
    if (le32(pvr) == 0x03525650u) // PVR v3: height at 24, width at 28
        return acceptSize(le32(pvr + 28), le32(pvr + 24), width, height);
    if (le32(pvr) == kPvrHeader) // legacy PVR v2: header length, height, width
        return acceptSize(le32(pvr + 8), le32(pvr + 4), width, height);
    return false;
}

} // namespace

bool Image::readSize(const std::string& data, int* width, int* height) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    std::size_t n = data.size();
    int w = 0, h = 0;
    // The first reader to succeed ends the chain. On failure the caller's outputs stay untouched,
    // and either pointer may be null.
    bool ok = readPng(p, n, &w, &h) || readJpeg(p, n, &w, &h) || readPvrCcz(p, n, &w, &h);
    if (ok) {
        if (width) *width = w;
        if (height) *height = h;
    }
    return ok;
}

bool Image::initWithImageData(const std::string& data) { return readSize(data, &_width, &_height); }

bool Image::initWithImageFile(const std::string& file) {
    Size size;
    if (findVirtualImage(file, &size)) {
        _width = static_cast<int>(size.width);
        _height = static_cast<int>(size.height);
        _filePath = file;
        return true;
    }
    Files* files = Files::getInstance();
    std::string full = files->fullPathForFilename(file);
    if (full.empty()) return false;
    // The path is stored only after the size was read, so a failed load leaves the earlier size
    // and path in place.
    if (!initWithImageData(files->getDataFromFile(full))) return false;
    _filePath = full;
    return true;
}

void Image::registerVirtualImage(const std::string& path, const Size& size) {
    std::lock_guard<std::mutex> lock(g_virtualMutex);
    // Registering a name again replaces its size.
    virtualImages()[path] = size;
}

void Image::removeAllVirtualImages() {
    std::lock_guard<std::mutex> lock(g_virtualMutex);
    virtualImages().clear();
}

bool Image::findVirtualImage(const std::string& path, Size* size) {
    std::lock_guard<std::mutex> lock(g_virtualMutex);
    auto it = virtualImages().find(path);
    if (it == virtualImages().end()) return false;
    if (size) *size = it->second;
    return true;
}

void Image::setPVRImagesHavePremultipliedAlpha(bool premultiplied) { g_pvrPremultiplied = premultiplied; }
bool Image::isPVRImagesHavePremultipliedAlpha() { return g_pvrPremultiplied; }

} // namespace engine
