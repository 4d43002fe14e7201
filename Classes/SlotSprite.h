#pragma once
// One cell of a reel strip: a theme's symbol picture (or the experience gem) and the decorations
// the slot machine puts on result cells: collection marker, gem number, win animations, overlay.
#include "2d/Sprite.h"
#include "base/WeakNodeRef.h"

#include <string>

namespace engine {
class ActionInterval;
class FiniteTimeAction;
} // namespace engine

class SlotSprite : public engine::Sprite {
public:
    // Tags of the decorations. The edge emitters and the box live in the cell's column, where
    // several cells may carry the same tags at once: each cell keeps handles to its own.
    static constexpr int TAG_DOT_TOP = 2001;
    static constexpr int TAG_DOT_BOTTOM = 2002;
    static constexpr int TAG_DOT_RIGHT = 2003;
    static constexpr int TAG_DOT_LEFT = 2004;
    static constexpr int TAG_BLACK_MASK = 2011;
    static constexpr int TAG_BOX = 2012;
    static constexpr int TAG_COLLECTION = 2013;
    static constexpr int TAG_EXP = 2014;
    static constexpr int ACTION_TAG_GEM_PULSE = 2100;
    // Images 1 to 13 are the theme's symbols; this one and above show the experience gem.
    static constexpr int IMAGE_GEM = 14;

    // A cell showing frame 0 of the image; null when that frame is not in the frame cache.
    static SlotSprite* createWithSpriteFrameName(int themeId, int image);

    using engine::Sprite::initWithSpriteFrameName;
    virtual bool initWithSpriteFrameName(int themeId, int image);

    // Shows the image (the gem above 13); a missing frame leaves the picture as it was.
    void setType(int image);
    int getType() const { return _image; }
    int getThemeId() const { return _themeId; }

    void setCollection();
    void removeCollection();
    void runCollection();
    void stopCollection();

    void setExp(int number);
    void removeExp();
    void runGem();
    void stopGem();

    // Win animation of a cell on the shown line: frames or wobble, pulse, blinking box, edge dots.
    void runAnimation(int line);
    // All-lines view: only the symbol's frame animation (images 10 to 12).
    void runAnimationSpecial();
    void stopAnimation();
    bool isAnimation() const { return _animating; }

    void runSquareParticle();
    void stopSquareParticle();
    bool isRectangled() const { return _squareRunning; }

    void showBlackMask();
    void hideBlackMask();

    // Colour of a pay line; black for numbers outside 0 to 30.
    static engine::Color3B getLineColor(int line);

    // Frame name of a theme's symbol image, frame k ("slot_%d_%d_%d.png").
    static std::string frameName(int themeId, int image, int frame);

    ~SlotSprite() override;

protected:
    SlotSprite() = default;

private:
    // Frames 0 to 9 of the image that are in the cache, as a 10-loop animation; null when none is.
    engine::FiniteTimeAction* makeSymbolAnimation() const;
    void removeBox();
    static engine::ActionInterval* makeStretchPulse();

    int _themeId = 0;
    int _image = 0;
    bool _animating = false;
    bool _squareRunning = false;

    // Decorations this cell put into its column (which owns them).
    engine::WeakNodeRef _dots[4];
    engine::WeakNodeRef _box;
};
