// The street's bottom bar: the shared bar, with the street's collection and shop behind it.
#include "MainScene.h"

#include "Button.h"
#include "GameLinks.h"
#include "TopBar.h"

#include "2d/Scene.h"
#include "2d/TransitionFade.h"
#include "base/Director.h"

using namespace engine;

void MainScene::buildBottomBar() {
    bottomBar.reset(new BottomBar(this, BottomBar::Screen::Main, 0));
    auto* bar = dynamic_cast<TopBar*>(getChildByTag(TAG_TOP_BAR));
    barButtons.clear();
    bottomBar->build(bar, barButtons,
                     {[](Button*) {
                          const GameLinks& links = GameLinks::get();
                          Scene* all = links.collectionScene ? links.collectionScene() : nullptr;
                          if (all) Director::getInstance()->replaceScene(TransitionFade::create(0.5f, all));
                      },
                      [this](Button* sender) {
                          const int tag = sender ? sender->getTag() : 0;
                          const int tab = tag >= SHOP_TAB_COINS && tag <= SHOP_TAB_KEYS ? tag : SHOP_TAB_COINS;
                          Node* shop = GameLinks::get().shopLayer ? GameLinks::get().shopLayer(tab) : nullptr;
                          if (shop) addChild(shop, ZORDER_SHOP);
                      }});
    schedule(&MainScene::updateBonusTime, 1.0f);
}

void MainScene::menuActionSocial(Button* sender) { bottomBar->menuActionSocial(sender); }
void MainScene::menuActionConnectFacebook(Button* sender) { bottomBar->menuActionConnectFacebook(sender); }
void MainScene::menuActionEarnCoin(Button* sender) { bottomBar->menuActionEarnCoin(sender); }
void MainScene::menuActionEarnCoin_gift(Button* sender) { bottomBar->menuActionEarnCoin_gift(sender); }
void MainScene::menuActionCollectBonus(Button* sender) { bottomBar->menuActionCollectBonus(sender); }
void MainScene::onResponse_CollectBonus(Model::ResponseData* response) {
    bottomBar->onResponse_CollectBonus(response);
}
void MainScene::updateBonusTime(float elapsed) {
    if (bottomBar) bottomBar->updateBonusTime(elapsed);
}
void MainScene::changePicture(Ref* finished) { BottomBar::changePicture(finished); }
