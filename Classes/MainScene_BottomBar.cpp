// The street's bottom bar: the shared bar, with the street's collection and shop behind it.
#include "MainScene.h"

#include "Button.h"
#include "TopBar.h"

using namespace engine;

// Builds the shared bar, then copies its widget pointers into the scene's own members so that the
// scene can use them without going through the bar.
void MainScene::buildBottomBar() {
    bottomBar.reset(new BottomBar(this, BottomBar::Screen::Main, 0));
    bottomBar->build(topBar, buttons,
                     {[this](Button* sender) { menuActionCollection(sender); },
                      [this](Button* sender) { menuActionShop(sender); }});
    socialButton = bottomBar->socialButton;
    collectionButton = bottomBar->collectionButton;
    earnCoinButton = bottomBar->earnCoinButton;
    bonusButton = bottomBar->bonusButton;
    // The street redraws its inbox badge itself (refreshMessageCount): the badge is its own now.
    msgBadge = bottomBar->msgBadge;
    msgCountLabel = bottomBar->msgCountLabel;
    // The two pointers are cleared after the copies above: the other way round the scene would
    // copy null. From here on the scene alone holds them.
    bottomBar->msgBadge = nullptr;
    bottomBar->msgCountLabel = nullptr;
    schedule(&MainScene::updateBonusTime, 1.0f);
}

// These forwards use bottomBar without a check, so they may run only once buildBottomBar has made
// the bar.
void MainScene::menuActionSocial(Button* sender) { bottomBar->menuActionSocial(sender); }
void MainScene::menuActionConnectFacebook(Button* sender) { bottomBar->menuActionConnectFacebook(sender); }
void MainScene::menuActionEarnCoin(Button* sender) { bottomBar->menuActionEarnCoin(sender); }
void MainScene::menuActionEarnCoin_gift(Button* sender) { bottomBar->menuActionEarnCoin_gift(sender); }
void MainScene::menuActionCollectBonus(Button* sender) { bottomBar->menuActionCollectBonus(sender); }
void MainScene::onResponse_CollectBonus(Model::ResponseData* response) {
    bottomBar->onResponse_CollectBonus(response);
}
void MainScene::updateBonusTime(float elapsed) {
    // The one-second tick scheduled in buildBottomBar may find no bar, and then does nothing.
    if (bottomBar) bottomBar->updateBonusTime(elapsed);
}
void MainScene::changePicture(Ref* finished) { BottomBar::changePicture(finished); }
