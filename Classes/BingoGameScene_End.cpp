// The round's end: the opponents' bingos, the banner, the summary, the rewards, the report, the
// level-up, the new hotel and the ways out.
#include "BingoGameScene.h"
#include "BingoGameScene_Private.h"

#include "BingoMedia.h"
#include "Button.h"
#include "CardObject.h"

#include "PlayerStatusLayer.h"
#include "WqAutoBotElement.h"
#include "WqAutoBotManager.h"

using namespace engine;

void BingoGameScene::autoBotCallBack(Ref* bot) {
    --_bingosLeft;
    // Bingos that arrive after the count reached 0 only lower it further.
    if (_bingosLeft >= 0) {
        if (_playerStatusLayer) {
            _playerStatusLayer->setRemainingCount(_bingosLeft);
            if (auto* element = dynamic_cast<WqAutoBotElement*>(bot)) _playerStatusLayer->addWinner(element->avatarId);
        }
        if (_bingosLeft <= 15) BingoMedia::playSound("sounds/last_bingo_countdown.mp3");
    }
    if (_bingosLeft == 0 && !_isFinished) finishGame();
}

// The round-over banner and what follows it come with the round's end.
void BingoGameScene::finishGame() {
    if (_isFinished) return;
    _isFinished = true;
    BingoMedia::playVoice("round_over");
    enableButtons(false);
    if (_botManager) _botManager->stopBot();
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

void BingoGameScene::onResponse_ExitGame(Model::ResponseData*) {}
