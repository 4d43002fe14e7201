#pragma once
// The bar along the bottom of the street and of every hotel lobby: the social button with the
// player's round picture, name and inbox badge, the collection button, "Earn Coins" with its
// popup, and the timed bonus with its countdown and collect. Both screens build one in their
// init and forward their handlers to it; it keeps plain pointers to its nodes, which belong to
// the screen's tree, and talks to the server through the screen's life token.
#include "Model.h"

#include "base/Types.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Label;
class Node;
class Ref;
class Sprite;
} // namespace engine

class Button;
class CommonLayer;
class TopBar;

// A new sprite of the mask's size showing the picture, centred on the mask, wherever the mask is
// opaque; it stands where the mask stood. Both inputs are put back as they were. Null for a null
// input.
engine::Sprite* maskedSpriteWithSprite(engine::Sprite* picture, engine::Sprite* mask);

class BottomBar {
public:
    enum class Screen { Main, Lobby };
    // What the screen itself answers: its collection button and its shop (BUY COINS).
    struct Hooks {
        std::function<void(Button*)> collection;
        std::function<void(Button*)> shop;
    };

    // The root-node z of the bar's buttons and the Earn Coins popup's z on the screen.
    static constexpr int kZOrder = 6;
    static constexpr int kEarnCoinZOrder = 50;
    static constexpr int kMainSocialTag = 3001;

    BottomBar(CommonLayer* screen, Screen kind, int hotel);
    BottomBar(const BottomBar&) = delete;
    BottomBar& operator=(const BottomBar&) = delete;

    // Builds the four buttons on the screen's root node and appends them to `buttons` in order
    // (social, collection, earn coins, bonus). `topBar` is where the bonus flies in; may be null.
    void build(TopBar* topBar, std::vector<Button*>& buttons, Hooks hooks);

    void menuActionSocial(Button* sender);
    void menuActionConnectFacebook(Button* sender);
    void menuActionEarnCoin(Button* sender);
    void menuActionEarnCoin_gift(Button* sender);
    void menuActionCollectBonus(Button* sender);
    void onResponse_CollectBonus(Model::ResponseData* response);
    // The one-second tick; the elapsed time is not used.
    void updateBonusTime(float elapsed);
    // Completion of the profile picture download: stores the picture, then rounds it onto the
    // placeholder's parent when the placeholder is still on one. Touches nothing of any screen.
    static void changePicture(engine::Ref* finished);
    // Redraws the inbox badge for the player's message count.
    void refreshMessageCount();

    // The bar's edge offsets: a quarter of the letterbox margins, in design units.
    static engine::Vec2 edgeOffset();
    // The bonus button's place, the same in both states.
    static engine::Vec2 bonusButtonPosition();

    bool bonusReady() const { return _ready; }

    TopBar* topBar = nullptr;
    Button* socialButton = nullptr;
    Button* collectionButton = nullptr;
    Button* earnCoinButton = nullptr;
    Button* bonusButton = nullptr;
    engine::Sprite* msgBadge = nullptr;
    engine::Label* msgCountLabel = nullptr;
    engine::Label* bonusTimeLabel = nullptr;

private:
    void addPicture();
    void addName();
    void addCollectionTexts();
    void showReady();
    void showWaiting();
    void addCountdownLabel();
    void flyIn(const std::string& picture, const engine::Vec2& target, int index);

    CommonLayer* _screen;
    Screen _kind;
    int _hotel;
    Hooks _hooks;
    bool _ready = false;
};
