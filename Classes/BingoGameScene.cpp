#include "BingoGameScene.h"

#include "Button.h"
#include "GameStyle.h"
#include "StaticVars.h"
#include "WqLib.h"

#include "2d/Scene.h"
#include "base/Log.h"
#include "platform/Audio.h"
#include "platform/Random.h"

#include <new>

using namespace engine;

namespace {

const int kBallCount = 75;
const float kBallInterval = 5.0f;
const float kFirstBallDelay = 3.0f;

} // namespace

Scene* BingoGameScene::scene(int hotel, int theme, int cardCount, int autoCount) { return game::scene<BingoGameScene>(hotel, theme, cardCount, autoCount); }

BingoGameScene* BingoGameScene::create(int hotel, int theme, int cardCount, int autoCount) { return game::create<BingoGameScene>(hotel, theme, cardCount, autoCount); }

bool BingoGameScene::init(int hotel, int theme, int cardCount, int autoCount) {
    if (!CommonLayer::init()) return false;
    setTag(TAG_BINGO_GAME_SCENE);
    _hotel = hotel;
    _theme = theme;
    _cardCount = cardCount;
    _autoCount = autoCount;
    log("_cardCount: %i", _cardCount);
    log("_autoCount: %i", _autoCount);
    StaticVars::initRewardData();
    _ballPool.clear();
    for (int n = 1; n <= kBallCount; ++n) _ballPool.push_back(n);
    _calledNumbers.clear();
    _freezeCountdowns.assign(cardCount > 0 ? static_cast<std::size_t>(cardCount) : 0u, 0);
    return true;
}

void BingoGameScene::onEnter() {
    CommonLayer::onEnter();
    WqLib::setIdleTimerDisabled(true);
    schedule(&BingoGameScene::callNumber, kBallInterval, static_cast<unsigned>(_ballPool.size()), kFirstBallDelay);
}

void BingoGameScene::onExit() {
    WqLib::setIdleTimerDisabled(false);
    CommonLayer::onExit();
}

void BingoGameScene::callNumber(float) {
    if (_isFinished) return;
    WqLib::isNetworkReachable(&_networkState);
    if (_networkState != 1) {
        networkError();
        return;
    }
    if (_ballPool.empty()) {
        unschedule(&BingoGameScene::callNumber);
        return;
    }
    int shuffles = static_cast<int>(Random::arc4random() % 10) + 1;
    for (int i = 0; i <= shuffles; ++i) Random::shuffle(_ballPool.begin(), _ballPool.end());
    int ball = _ballPool.back();
    _ballPool.pop_back();
    _calledNumbers.push_back(ball);
    playEffect("sounds/" + StaticVars::s_sound_prefix + std::to_string(ball) + ".mp3");
}

void BingoGameScene::enableButtons(bool enable) {
    for (Button* button : _buttons)
        if (button) button->setEnable(enable);
}

void BingoGameScene::adjustTimer(int seconds) {
    for (int& countdown : _freezeCountdowns) countdown -= seconds;
}
