#pragma once
// Profile pictures of list rows (the social popup's pages, the leaderboard): shown from the
// picture cache at once, else a placeholder whose picture a download puts in later.
//
// Downloads go through a small queue: at most kMaxRunning at a time, each limited to
// kTimeoutSeconds, the rest waiting their turn. A queued picture whose row has gone by its turn is
// not fetched; one on its way when its row goes is still cached, and shown nowhere. Main thread.
#include <cstddef>
#include <functional>
#include <string>

namespace engine {
class Sprite;
}

class WqLifeToken;

class AvatarFetch {
public:
    static constexpr std::size_t kMaxRunning = 3;
    static constexpr int kTimeoutSeconds = 30;

    struct Look {
        std::string fallback;    // shown for an empty address, at its own size
        std::string placeholder; // shown while the picture is fetched, at its own size
        float cachedWidth;       // a cached picture is scaled uniformly to this width
        float landedWidth;       // a downloaded picture's placeholder is scaled to this width
    };

    // The sprite to put in the row (null only when not even the fallback or placeholder loads).
    // `landed` runs once a downloaded picture has been put into the placeholder, while `owner`
    // (when given) lives.
    static engine::Sprite* show(const std::string& url, const Look& look, const WqLifeToken* owner = nullptr,
                                std::function<void()> landed = nullptr);

    // Downloads running now, and waiting their turn.
    static std::size_t running();
    static std::size_t queued();
};
