#pragma once
// Art the reel tests load: a theme's staged symbol atlas and the gem digits.
#include "media/SpriteFrameCache.h"

#include <cstdio>
#include <string>

namespace reeltest {

// The staged atlas of a theme (the pack's item sheet), as the machine screen loads it.
inline void loadThemeAtlas(int theme) {
    char plist[64];
    std::snprintf(plist, sizeof plist, "theme%d/item_%d.plist", theme, theme);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist);
}

// The "num_xp_" digits live in the app's number atlas; the tests register them by hand.
inline void registerGemDigits() {
    for (char c = '0'; c <= '9'; ++c)
        engine::SpriteFrameCache::getInstance()->registerTestFrame(std::string("num_xp_") + c + ".png",
                                                                   engine::Size(24, 30));
}

} // namespace reeltest
