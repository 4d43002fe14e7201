#pragma once
// The called-numbers board of a bingo round: the numbers 1 to 75 in five columns of fifteen, each
// turning yellow once it has been called. It stands where the player status panel stands, and
// the round screen swaps the two with its all-numbers button. A plain display: the round screen
// tells it every ball.
#include "GameCreate.h"

#include "2d/LayerColor.h"

#include <vector>

namespace engine {
class Label;
}

class AllNumbersLayer : public engine::LayerColor {
public:
    // Numbers not called yet, and called ones (node colours of the labels).
    static constexpr engine::Color3B kUncalledColour{103, 135, 192};
    static constexpr engine::Color3B kCalledColour{255, 204, 0};

    // The board at the rectangle's origin, as large as the rectangle; null when it cannot be made.
    // The variant is the caller's (the round passes 5); the board has one layout.
    static AllNumbersLayer* create(const engine::Rect& rect, int variant);
    using engine::LayerColor::init;
    virtual bool init(const engine::Rect& rect, int variant);
    ~AllNumbersLayer() override = default;

    // Turns the number index + 1 yellow. An index outside 0 to 74 changes nothing.
    void markCalledNumber(int index);

    // Entry i shows the number i + 1; the labels are the board's children.
    std::vector<engine::Label*> numberLabels;

protected:
    AllNumbersLayer() = default;
    friend struct game::Construct;
};
