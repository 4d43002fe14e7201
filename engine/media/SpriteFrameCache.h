#pragma once
#include "base/Map.h"
#include "base/Vector.h"
#include "media/SpriteFrame.h"

#include <map>
#include <string>

namespace engine {

// Named sprite frames, loaded from XML plist atlases or added one by one.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Loads every frame of the atlas (asset or absolute path) over the texture named in its metadata
    // (relative to the plist's folder). Loading the same file again does nothing; a name that already
    // exists is replaced by this file's frame. An unknown or malformed plist is an engine error.
    void addSpriteFramesWithFile(const std::string& plist);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null when absent.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    // Removes the names that still point at this file's frames; a name a later file replaced stays.
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    std::size_t getSpriteFrameCount() const { return _frames.size(); }

    // Test hook: a frame of that size with no atlas and no texture.
    SpriteFrame* registerTestFrame(const std::string& name, const Size& size);

    // Parses "{x,y}" and "{{x,y},{w,h}}" (missing numbers read as 0).
    static Vec2 parseVec2(const std::string& text);
    static Rect parseRect(const std::string& text);

private:
    SpriteFrameCache() = default;
    std::string keyFor(const std::string& plist) const;

    Map<std::string, SpriteFrame*> _frames;
    // Per loaded file, the frames it added (kept so identity checks stay valid).
    struct Loaded {
        std::map<std::string, SpriteFrame*> byName;
        Vector<SpriteFrame*> keep;
    };
    std::map<std::string, Loaded> _files;
};

} // namespace engine
