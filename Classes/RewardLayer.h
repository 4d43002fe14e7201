#pragma once
// The reward screen after a bingo round, over the round screen: the round's XP, chips, coins and
// keys counting up, its treasure chests (at least one) opened all at once with one key each into
// rewards from the room's chest table or, once per screen, a collection item; the keys shop when
// keys fall short; CONTINUE, which takes the keys spent off the round's keys and hands back to
// the round screen. It takes every touch that reaches it, so nothing beneath reacts, and leaves
// the back key to the round screen.
#include "ChestData.h"
#include "PopupBase.h"

#include <functional>
#include <vector>

namespace engine {
class Label;
class Sprite;
} // namespace engine

class Button;
class NumberLabel;

class RewardLayer : public PopupBase {
public:
    using Callback = std::function<void()>;

    // `theme` (1-based) names the bingo room whose chest table and collection odds apply.
    static RewardLayer* create(const Callback& continueCallback, int hotel, int theme);
    ~RewardLayer() override;

    void onEnter() override;
    using CommonLayer::init;
    virtual bool init(const Callback& continueCallback, int hotel, int theme);

    void menuActionOpenAll(Button* sender);
    void menuActionBuyKeys(Button* sender);
    void menuActionContinue(Button* sender);
    // Counts the four labels up to the round's counters (the keys won, before any are spent).
    void runAnimations();
    // Ends the chest phase: the popups go, the collection item shows when one was found, CONTINUE.
    void makeContinue();
    void showNeedKeys();
    void showShop();
    // The shop calls this on its parent when it closes over this screen.
    void didShopClosed();

    engine::Sprite* background = nullptr;
    Callback continueCallback;
    NumberLabel* xpLabel = nullptr;
    NumberLabel* chipLabel = nullptr;
    NumberLabel* coinLabel = nullptr;
    NumberLabel* keyLabel = nullptr;
    engine::Sprite* xpIcon = nullptr;
    engine::Sprite* chipIcon = nullptr;
    engine::Sprite* coinIcon = nullptr;
    engine::Sprite* keyIcon = nullptr;
    engine::Sprite* chest = nullptr;
    engine::Label* chestCountLabel = nullptr;
    engine::Label* keyCountLabel = nullptr;
    Button* openAllButton = nullptr;
    Button* buyKeysButton = nullptr;
    Button* continueButton = nullptr;
    engine::Node* needKeysPopup = nullptr;
    int hotel = 0;
    int theme = 0;
    int keysSpent = 0;
    bool collectionFound = false;
    // What the chests of OPEN ALL gave, in chest order (the collection item not among them).
    std::vector<ChestData> chests;
    // Run once the chests are opened and their rewards counted, with the keys they took, so the
    // round screen can keep its report up to date before the player goes on.
    std::function<void(int keysSpent)> chestsOpened;

protected:
    RewardLayer() = default;
    friend struct game::Construct;

private:
    int chestCount() const;
    engine::Sprite* iconFor(RewardType type) const;
    void showChests();
    bool _continued = false;
};
