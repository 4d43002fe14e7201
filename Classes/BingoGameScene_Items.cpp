// The power items, the gauge and the shop over the round.
#include "BingoGameScene.h"
#include "BingoGameScene_Private.h"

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
    // The shop itself comes with the shop over the round; the tab asked for is kept for it.
    (void)sender;
}

void BingoGameScene::didShopClosed() {}
