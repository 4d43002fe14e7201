#pragma once
// The shop popup over a screen: four tabs (coins and bingo chips through the platform store, power
// items and keys for coins through the game server), their product pages, and the buying.
//
// Split over two files: ShopLayer.cpp (the popup, its tabs and pages) and ShopLayer_Buy.cpp
// (purchases and orders, their answers, the info box and closing).
#include "CommonLayer.h"
#include "LayerTouchListener.h"

#include <string>
#include <vector>

namespace engine {
class Label;
class Sprite;
} // namespace engine

namespace Model {
class ResponseData;
}

class ShopLayer : public CommonLayer {
public:
    static ShopLayer* create(kShopTab tab);
    bool init(kShopTab tab);
    ~ShopLayer() override;

    // Clears the open page and builds the page of the tab.
    void switchTab(kShopTab tab);
    // Marks a power item card as selected (power items page only).
    void selectProduct(int tag);

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // ==== Buying (ShopLayer_Buy.cpp)
    void menuActionBuy(Button* sender);
    void menuActionShowPowerItemInfo(Button* sender);
    void menuActionClose(Button* sender);
    void freezing();
    void unfreezing();
    void didPurchased(const std::string& answer);
    void onResponseCallback(Model::ResponseData* response);
    void goCoinTab();
    void storeItemCount();
    void showNotEnoughCoins();

    // Merges an order or store answer into the game state, whether or not a shop is still up:
    // what the player paid for is never dropped. During a bingo round a merged player packet is
    // corrected for the round's spending (once, only when the packet was replaced). False when
    // the answer is not a successful one (then nothing is merged).
    static bool mergeAnswer(Model::ResponseData* response);
    // A store answer text as a response of type STORE_PURCHASE (one reference); null for "error".
    static Model::ResponseData* storeResponse(const std::string& answer);
    // The player's power item counts in the shop's item order (9 entries).
    static std::vector<int> playerItemCounts();

    // Tags of the shop's own nodes.
    static const int TAG_POINTER = 1000;
    static const int TAG_HIGHLIGHT = 1001;
    static const int TAG_HIGHLIGHT_LEFT = 1002;
    static const int TAG_HIGHLIGHT_RIGHT = 1003;
    static const int TAG_INVENTORY_FIRST = 501;
    static const int kInventorySize = 8;

    std::vector<Button*> productButtons;
    std::vector<engine::Node*> pageNodes;
    std::vector<engine::Sprite*> tabSprites;
    std::vector<engine::Label*> tabLabels;
    std::vector<Button*> inventoryButtons;
    Button* closeButton = nullptr;
    engine::Sprite* panel = nullptr;
    engine::Sprite* titleStarLeft = nullptr;
    engine::Sprite* titleStarRight = nullptr;
    engine::Label* titleLabel = nullptr;
    kShopTab currentTab = SHOP_TAB_NONE;
    LayerTouchListener touchListener;
    engine::Label* currentTabLabel = nullptr;
    engine::Label* pressedTabLabel = nullptr;
    engine::Label* keyCountLabel = nullptr;
    engine::Sprite* currentTabSprite = nullptr;
    engine::Sprite* pressedTabSprite = nullptr;
    engine::Sprite* infoBox = nullptr;
    std::vector<engine::Label*> inventoryCountLabels;
    int itemCounts[9] = {};
    int selectedProductTag = -1;

protected:
    ShopLayer() = default;
    friend struct game::Construct;

private:

    void buildCoinsPage();
    void buildChipsPage();
    void buildKeysPage();
    // One product's button on the panel and in `productButtons`, with its price label `cost` at `priceOffset`
    // from the button's bottom centre; null when its picture is missing.
    Button* addProductButton(const std::string& picture, const engine::Vec2& position, int tag,
                             const std::string& cost, const engine::Vec2& priceOffset);
    void buildItemsPage();
    // The page's subtitle label, made by switchTab.
    engine::Label* _subtitle = nullptr;
};
