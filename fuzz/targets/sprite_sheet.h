#pragma once
// Fuzz body: arbitrary bytes as a sprite-frame sheet (an XML plist), loaded by the sprite-frame
// cache over a stand-in texture from a sandbox folder, every frame drawn once, then unloaded. The
// frames it loads must have finite rects, and unloading must leave the cache as it was.
// Returns what went wrong, or nullptr.
#include "2d/Sprite.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "media/Image.h"
#include "media/SpriteFrameCache.h"
#include "platform/PlistParser.h"
#include "media/TextureCache.h"

#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzz {

inline void removeSheetSandbox();

// One sandbox per process, removed at exit (kept on the heap so that it outlives static destructors).
inline const std::string& sheetSandbox() {
    static const std::string* root = [] {
        std::string base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string pattern = base + "/wq_sheet_fuzz_XXXXXX";
        if (!::mkdtemp(&pattern[0])) std::abort();
        engine::Log::setEcho(false);
        auto* path = new std::string(pattern + "/");
        // The texture a sheet names by default or explicitly as "sheet.png" / "atlas.png".
        engine::Image::registerVirtualImage(*path + "sheet.png", engine::Size(256, 128));
        engine::Image::registerVirtualImage(*path + "atlas.png", engine::Size(64, 64));
        std::atexit(removeSheetSandbox);
        return path;
    }();
    return *root;
}

inline void removeSheetSandbox() {
    std::error_code ignored;
    std::filesystem::remove_all(sheetSandbox(), ignored);
}

inline bool finite(const engine::Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

inline const char* spriteSheetOne(const uint8_t* data, std::size_t size) {
    const std::string& root = sheetSandbox();
    const std::string path = root + "sheet.plist";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return "could not write the sheet";
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    const std::size_t before = cache->getSpriteFrameCount();
    cache->addSpriteFramesWithFile(path);
    const char* problem = nullptr;
    if (cache->isSpriteFramesWithFileLoaded(path)) {
        // The loaded names are whatever the sheet holds: walk them through a fresh plist read.
        engine::ValueMap dict;
        std::string xml(reinterpret_cast<const char*>(data), size);
        engine::PlistParser::parse(xml, dict);
        for (const auto& kv : engine::valueAt(dict, "frames").asValueMap()) {
            engine::SpriteFrame* frame = cache->getSpriteFrameByName(kv.first);
            if (!frame) continue; // a name the sheet listed twice keeps one frame
            if (!finite(frame->getRect())) {
                problem = "a loaded frame has a rect that is not finite";
                break;
            }
            engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(frame);
            if (sprite && !(std::isfinite(sprite->getContentSize().width) && std::isfinite(sprite->getContentSize().height))) {
                problem = "a sprite of a loaded frame has no finite size";
                break;
            }
        }
    }
    cache->removeSpriteFramesFromFile(path);
    if (cache->getSpriteFrameCount() != before) problem = "unloading the sheet left frames in the cache";
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::AutoreleasePool::drain();
    engine::Log::clear();
    return problem;
}

} // namespace fuzz
