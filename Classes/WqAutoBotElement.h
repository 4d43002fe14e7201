#pragma once
// One simulated opponent of a bingo round: its cards, its hit streak and its item budget.
#include "base/Ref.h"

#include <vector>

class WqCardObject;

class WqAutoBotElement : public engine::Ref {
public:
    // An autoreleased opponent for the round's theme (1-based theme number): its card count drawn
    // from the configuration's card weights within the theme's card maximum, 0 to 4 item uses per
    // card, and its cards.
    static WqAutoBotElement* create(int theme);
    ~WqAutoBotElement() override;

    // The theme's card maximum as the opponents use it: the packet's, at least 1; the packet's
    // default when the theme is unknown.
    static int themeCardMax(int theme);

    int cardCount = 0;
    // Retained; released with the opponent.
    std::vector<WqCardObject*> cards;
    // Every card has had its bingo.
    bool isDone = false;
    // Successful daub ticks since the last item chance, 0 to 3.
    int hitCount = 0;
    // Whole seconds of the monotonic clock at the last item use; -1 for never.
    int lastItemTime = -1;
    int itemBudget = 0;
    // 1 to 600, or 0 for the default picture.
    int avatarId = 0;

private:
    WqAutoBotElement() = default;
    bool init(int theme);
};
