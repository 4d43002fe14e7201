// The round's end: the opponents' bingos, the banner, the summary, the rewards, the report, the
// level-up, the new hotel and the ways out.
#include "BingoGameScene.h"
#include "BingoGameScene_Private.h"

#include "Button.h"
#include "CardObject.h"

using namespace engine;

void BingoGameScene::autoBotCallBack(Ref*) {}

void BingoGameScene::finishGame() {
    if (_isFinished) return;
    _isFinished = true;
    for (CardObject* card : _cards) {
        card->setEnable(false);
        if (card->isAuto) card->stopSpin();
    }
    unschedule(&BingoGameScene::callNumber);
}

void BingoGameScene::showResult() {}

void BingoGameScene::showReward() {}

void BingoGameScene::sendResult() {}

void BingoGameScene::onResponse_FinishGame(Model::ResponseData*) {}

void BingoGameScene::showUnlockHotel(int) {}

void BingoGameScene::visitNewHotel(int) {}

void BingoGameScene::menuActionBack(Node*) {}

void BingoGameScene::onResponse_ExitGame(Model::ResponseData*) {}

void BingoGameScene::menuActionHome() {}

void BingoGameScene::goLobby() {}
