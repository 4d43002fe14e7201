/*
 * Loads sprite sheets described by plists and hands out their frames by name.
 * addSpriteFramesWithFile resolves the path, reads the dictionary, loads the texture and builds a
 * frame for each entry, in one of two layouts; a missing plist, frame table or texture ends the
 * load before anything is recorded. _frames maps names to frames from every source, while _files
 * remembers which frames each sheet added, so that removing a sheet spares a name that now leads
 * to another frame.
 */
#include "media/SpriteFrameCache.h"

#include "base/Log.h"
#include "media/TextureCache.h"
#include "platform/Files.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace engine {

namespace {

// A number too large for a float (or not a number) reads as 0, like a missing one: a sheet never
// makes a frame of infinite size.
float finiteOrZero(double v) {
    float f = static_cast<float>(v);
    return std::isfinite(f) ? f : 0.0f;
}

// Collects the numbers and skips everything between them: "{{2,3},{40,50}}" gives 2, 3, 40, 50.
std::vector<float> numbersIn(const std::string& text) {
    std::vector<float> out;
    const char* p = text.c_str();
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            float v = finiteOrZero(std::strtod(p, &end));
            // A lone sign or dot parses as nothing and leaves end at p; without this step the loop
            // would never get past it.
            if (end == p) {
                ++p;
                continue;
            }
            out.push_back(v);
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}

// Keeps the trailing slash, so a file name can be appended directly: "ui/a.plist" gives "ui/". A
// path without a slash gives an empty string.
std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The first key wins whenever its value is not null, even if its text is empty; the second is only
// a fallback.
const Value& firstOf(const ValueMap& map, const char* a, const char* b) {
    const Value& v = valueAt(map, a);
    return v.isNull() ? valueAt(map, b) : v;
}

} // namespace

Vec2 SpriteFrameCache::parseVec2(const std::string& text) {
    auto n = numbersIn(text);
    // Pads missing numbers with 0 and cuts extra ones, so "{5}" reads as (5, 0) and the indexing
    // below stays in range.
    n.resize(2, 0.0f);
    return Vec2(n[0], n[1]);
}

Rect SpriteFrameCache::parseRect(const std::string& text) {
    auto n = numbersIn(text);
    n.resize(4, 0.0f);
    return Rect(n[0], n[1], n[2], n[3]);
}

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static auto* cache = new SpriteFrameCache();
    return cache;
}

// _files is keyed by the resolved path, so lookups must go through the same resolution. A name
// that no longer resolves is used as given.
std::string SpriteFrameCache::keyFor(const std::string& plist) const {
    std::string full = Files::getInstance()->fullPathForFilename(plist);
    return full.empty() ? plist : full;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return _files.count(keyFor(plist)) != 0;
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    Files* files = Files::getInstance();
    std::string full = files->fullPathForFilename(plist);
    if (full.empty()) {
        engineError("SpriteFrameCache: plist not found: %s", plist.c_str());
        return;
    }
    if (_files.count(full)) return;
    ValueMap dict = files->getValueMapFromFile(full);
    const ValueMap& frames = valueAt(dict, "frames").asValueMap();
    if (frames.empty()) {
        engineError("SpriteFrameCache: no frames in %s", plist.c_str());
        return;
    }
    const ValueMap& metadata = valueAt(dict, "metadata").asValueMap();
    std::string textureName = firstOf(metadata, "textureFileName", "realTextureFileName").asString();
    if (textureName.empty()) {
        // No metadata: the texture sits next to the plist with the same base name.
        textureName = full.substr(full.find_last_of('/') + 1);
        // For "/res/hero.plist" the name goes from "hero.plist" to "hero" to "hero.png".
        auto dot = textureName.rfind(".plist");
        if (dot != std::string::npos) textureName = textureName.substr(0, dot);
        textureName += ".png";
    }
    // The name can't be empty here, so reading its first character is valid. A relative one is
    // taken from the plist's folder: "hero.png" becomes "/res/hero.png".
    std::string texturePath = textureName[0] == '/' ? textureName : folderOf(full) + textureName;
    Texture2D* texture = TextureCache::getInstance()->addImage(texturePath);
    if (!texture) {
        engineError("SpriteFrameCache: texture %s of %s is missing or not decodable", textureName.c_str(),
                    plist.c_str());
        return;
    }

    // This entry marks the sheet as loaded. It is made only after the checks above, so a failed
    // load can be tried again.
    Loaded& loaded = _files[full];
    for (const auto& kv : frames) {
        const ValueMap& f = kv.second.asValueMap();
        Rect rect;
        Vec2 offset;
        Size original;
        bool rotated = false;
        if (!valueAt(f, "frame").isNull() || !valueAt(f, "textureRect").isNull()) {
            // Formats 1 to 3.
            rect = parseRect(firstOf(f, "frame", "textureRect").asString());
            offset = parseVec2(firstOf(f, "offset", "spriteOffset").asString());
            Vec2 src = parseVec2(firstOf(f, "sourceSize", "spriteSourceSize").asString());
            original = Size(src.x, src.y);
            rotated = firstOf(f, "rotated", "textureRotated").asBool();
        } else {
            // Format 0: separate numbers.
            auto number = [&f](const char* key) { return finiteOrZero(valueAt(f, key).asDouble()); };
            rect = Rect(number("x"), number("y"), number("width"), number("height"));
            offset = Vec2(number("offsetX"), number("offsetY"));
            original = Size(number("originalWidth"), number("originalHeight"));
        }
        // A missing or non-positive original size means the frame is treated as untrimmed.
        if (original.width <= 0 || original.height <= 0) original = rect.size;
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, rect, rotated, offset, original);
        if (!frame) continue;
        frame->setName(kv.first);
        _frames.insert(kv.first, frame);
        // Lets removeSpriteFramesFromFile tell this sheet's own frame from a namesake.
        loaded.byName[kv.first] = frame;
        loaded.keep.pushBack(frame);
    }
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // A frame that already has a name keeps it: one named "a" and added as "b" is found under "b"
    // but still reports "a".
    if (frame->getName().empty()) frame->setName(name);
    _frames.insert(name, frame);
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const { return _frames.at(name); }

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = _files.find(keyFor(plist));
    if (it == _files.end()) return;
    // A name is erased only while it still leads to this sheet's frame.
    for (const auto& kv : it->second.byName)
        if (_frames.at(kv.first) == kv.second) _frames.erase(kv.first);
    _files.erase(it);
}

// The sheet still counts as loaded, so adding its plist again won't bring the frame back until the
// sheet itself is removed.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { _frames.erase(name); }

void SpriteFrameCache::removeSpriteFrames() {
    _frames.clear();
    _files.clear();
}

SpriteFrame* SpriteFrameCache::registerTestFrame(const std::string& name, const Size& size) {
    // A null texture is accepted, and the rectangle alone supplies the size, so no image file is
    // needed.
    SpriteFrame* frame = SpriteFrame::createWithTexture(nullptr, Rect(0, 0, size.width, size.height));
    if (!frame) return nullptr;
    frame->setName(name);
    _frames.insert(name, frame);
    return frame;
}

} // namespace engine
