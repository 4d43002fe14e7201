#pragma once
// The screen before every bingo round: how many cards (priced in bingo chips), in an auto-daub
// room how many of them daub themselves (DauberLayer), then one start request, the caller's voice,
// the round's sounds preloaded by the Java activity and a 4 to 9 s countdown into the round.
// Around the choice: the shop (chips, power items, keys), the hotel's collection board and the
// thirteen winning patterns.
#include "CommonLayer.h"
#include "WqLib.h"

#include <string>
#include <vector>

namespace engine {
class Label;
class Scene;
class Sprite;
} // namespace engine

namespace Model {
class ResponseData;
}

class Button;
class DauberLayer;
class TopBar;

class CardSelectScene : public CommonLayer {
public:
    // The start request's answer comes back here; tagged 2002, "Not Enough Bingo Chips".
    static constexpr int kNoChipsPopupTag = 2002;
    static constexpr int kFirstCardTag = 2001;
    static constexpr int kRoundBoxTag = 3001;
    static constexpr int kCountdownPanelTag = 3002;
    static constexpr int kCheckMarkTag = 3003;

    static engine::Scene* scene(int hotel, int theme);
    static CardSelectScene* create(int hotel, int theme);
    ~CardSelectScene() override;
    using CommonLayer::init;
    // Builds the screen; false only when the base layer cannot be made.
    virtual bool init(int hotel, int theme);

    void menuActionCardSelect(Button* sender);
    // The start with `autoCards` auto-daubed cards; refused while a start is on its way.
    void startBingo(int autoCards);
    void onResponse_StartBingoGame(Model::ResponseData* response);
    // Chooses the caller's voice of the round.
    void resetSoundPrefix();
    // One step of the countdown: polls the preload every 0.5 s, then counts down a second a step.
    void clockStart();
    void goGameScene();
    void menuActionBack(Button* sender);
    void menuActionShop(Button* sender);
    void showShop();
    // The shop closed over this screen: the key and power item counts again.
    void didShopClosed();
    void menuActionCollection(Button* sender);
    void menuActionWinning(Button* sender);
    // The general answer handler (no flow uses it): buttons on only for a successful answer.
    void onResponseCallback(Model::ResponseData* response);
    // The theme's round box: the installed pack's, else the copy bundled with the app.
    static std::string roundBoxFile(int theme);

    TopBar* topBar = nullptr;
    std::vector<Button*> buttons;
    std::vector<Button*> cardButtons;
    DauberLayer* dauberLayer = nullptr;
    engine::Label* countdownLabel = nullptr;
    engine::Label* powerCountLabel = nullptr;
    engine::Label* keyCountLabel = nullptr;
    engine::Sprite* roundBox = nullptr;
    Button* backButton = nullptr;
    int hotel = -1;
    int theme = -1;
    int cardCount = 0;
    int autoCount = 0;
    int countdown = -1;
    int roundCost = 0;
    // Java writes a non-zero value here once the round's sounds are loaded; shared with the
    // bridge, so a late write never lands in memory that has gone.
    WqLib::IntAnswer soundsReady;
    // A start request is on its way (or answered): no second one.
    bool starting = false;

protected:
    CardSelectScene();
    friend struct game::Construct;

private:
    // Every button on or off; a locked card stays off.
    void setButtonsEnabled(bool enabled);
    // The start request itself, once a kept round report has been answered.
    void sendStart();
    // Card buttons the player may press (the rest are locked), as the screen was built.
    int _openCards = 0;
    void showNoChipsPopup();
    int fixedCost() const;
};
