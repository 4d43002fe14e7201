// The power items, the gauge and the shop over the round.
#include "BingoGameScene.h"
#include "BingoGameScene_Private.h"

#include "GameLinks.h"
#include "ProtectedNumber.h"

#include <algorithm>

using namespace engine;

void BingoGameScene::powerGaugeStep() {
    int gauge = convertToDecInteger(_powerGauge);
    if (_isPowerCooling || gauge >= 100) return;
    gauge = std::min(gauge + 34, 100);
    _powerGauge = convertToEncString(gauge);
    if (gauge >= 100) loadPowerItem();
}

// The button's looks, the item draw and the use come with the power item button.
void BingoGameScene::loadPowerItem() {}

void BingoGameScene::menuActionItem() {}

void BingoGameScene::itemCoolFinish() { _isPowerCooling = false; }

void BingoGameScene::setPowerButtonAnimation(bool) {}

void BingoGameScene::menuActionShop(Node* sender) {
    const int tag = sender ? sender->getTag() : SHOP_TAB_COINS;
    _shopTab = tag >= SHOP_TAB_COINS && tag <= SHOP_TAB_KEYS ? tag : SHOP_TAB_COINS;
    Node* shop = GameLinks::get().shopLayer ? GameLinks::get().shopLayer(_shopTab) : nullptr;
    if (shop) addChild(shop, ZORDER_SHOP);
    // The top bar over the shop, its item count and the power button's reload come with the
    // power item button.
}

// The reload of a full gauge after buying comes with the power item button.
void BingoGameScene::didShopClosed() { removeChildByTag(TAG_TOP_BAR); }
