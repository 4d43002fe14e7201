#include "AllNumbersLayer.h"

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "base/Log.h"

#include <string>

using namespace engine;

namespace {
constexpr int kColumns = 5;
constexpr int kRows = 15;
constexpr const char* kNumberFont = "ChunkSix-Regular.ttf";
constexpr float kNumberSize = 23;
} // namespace

AllNumbersLayer* AllNumbersLayer::create(const Rect& rect, int variant) {
    return game::create<AllNumbersLayer>(rect, variant);
}

bool AllNumbersLayer::init(const Rect& rect, int /*variant*/) {
    if (!initWithColor(Color4B(0, 0, 0, 0), rect.size.width, rect.size.height)) return false;
    setPosition(rect.origin);
    const float height = rect.size.height;

    // Without its art the rows spread as over a background as tall as the board.
    float backgroundHeight = height;
    if (Sprite* background = Sprite::create("ui/bingo/n_all_bg.png")) {
        background->setAnchorPoint(Vec2(0.5f, 1));
        background->setPosition(rect.size.width / 2, height);
        addChild(background);
        backgroundHeight = background->getContentSize().height;
    }

    // Column by column, top to bottom: entry n - 1 shows n. The rows run from 46 below the top
    // down to 23 above the background's bottom.
    const float rowStep = (backgroundHeight - 69) / (kRows - 1);
    numberLabels.reserve(kColumns * kRows);
    for (int column = 0; column < kColumns; ++column) {
        for (int row = 0; row < kRows; ++row) {
            const int number = column * kRows + row + 1;
            Label* label = Label::createWithTTF(std::to_string(number), kNumberFont, kNumberSize);
            if (!label) return false;
            label->setColor(kUncalledColour);
            label->setPosition(26 + 31 * column, (height - 46) - row * rowStep);
            addChild(label);
            numberLabels.push_back(label);
        }
    }
    return true;
}

void AllNumbersLayer::markCalledNumber(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= numberLabels.size()) {
        log("AllNumbersLayer: no number for index %d", index);
        return;
    }
    numberLabels[static_cast<std::size_t>(index)]->setColor(kCalledColour);
}
