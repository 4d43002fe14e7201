// The spin: starting the reels, the play request, and taking the server's answer.
#include "SlotGameScene.h"
#include "SlotGameScene_Private.h"

#include "Button.h"
#include "HttpUtil.h"
#include "ModalLayer.h"
#include "NumberLabel.h"
#include "StaticVars.h"
#include "TopBar.h"
#include "WqLib.h"

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "actions/ActionEase.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "platform/Random.h"
#include "platform/Settings.h"

#include <cmath>
#include <cstdio>

using namespace engine;

namespace {

// Carries a spin from the player's press to a stored server answer. startSpin refuses or begins
// the spin: it clears the last spin's popups, locks the controls, starts the reels and sends the
// request. The answer arrives later in onResponse_PlayGame, which either replaces slotResult and
// calls stopSpin, or sends the request again. Until then slotResult and totalWin still describe
// the previous spin. The player's coins are only read here; the reduced balance on screen is a
// preview.
const Color3B kGrey(150, 150, 150);

} // namespace

// Returns without a message while the reels run, during a bonus game, or while the double-game
// layer is open, so a repeated call cannot start a second request.
void SlotGameScene::startSpin() {
    if (!slotPanel || slotPanel->running || isBonusGame) return;
    if (getParent() && getParent()->getChildByTag(TAG_DOUBLE_GAME_LAYER)) return;

    stopWinAnimation();
    if (topBar) topBar->refreshExp();

    Model::UserPacket* user = slotgame::player();
    const long long coins = user ? user->coins : 0;
    // Free spins skip the price check. Otherwise a bet equal to the balance still passes: with
    // totalBet 500, 500 coins spin and 499 open the shop, before any control is locked. Without a
    // player the balance counts as 0.
    if (!isFreeSpin && coins < static_cast<long long>(totalBet)) {
        menuActionShop(nullptr);
        getReadyToSpin();
        return;
    }

    // What the last spin left open.
    if (Node* popup = getChildByTag(TAG_LEVEL_UP_POPUP)) {
        ModalLayer* modal = dynamic_cast<ModalLayer*>(popup);
        Node* root = modal ? modal->rootNode : popup;
        if (Node* background = root ? root->getChildByTag(TAG_LEVEL_UP_BACKGROUND) : nullptr)
            background->runAction(EaseBackIn::create(ScaleTo::create(0.5f, 0)));
        // The popup outlives its shrinking background by half a second and keeps its tag until
        // removed, so didSpinStop still finds it during that time.
        popup->runAction(Sequence::create(DelayTime::create(1.0f), RemoveSelf::create()));
    }
    if (getChildByTag(TAG_JACKPOT_POPUP)) closeJackpot();
    if (getChildByTag(TAG_MEGA_WIN_POPUP)) closeMegaWin();
    if (getChildByTag(TAG_FIVE_OF_A_KIND_POPUP)) closeFiveOfAKind();
    doubleOff();

    // The controls while the reels turn.
    if (betDownButton) betDownButton->setEnable(false);
    if (betUpButton) betUpButton->setEnable(false);
    if (backButton) backButton->setEnable(false);
    if (autoSpinButton) {
        if (isAutoSpin) {
            autoSpinButton->setColor(Color3B::WHITE);
            autoSpinButton->setTexture("ui/game/btn_auto_on.png");
            autoSpinButton->setEnable(true);
        } else {
            autoSpinButton->setColor(kGrey);
            autoSpinButton->setEnable(false);
        }
    }
    if (spinButton) {
        spinButton->setEnable(false);
        spinButton->stopActionByTag(ACTION_TAG_SPIN_ANIMATION);
        spinButton->setTexture("ui/game/btn_spin_dis.png");
    }
    if (payTableButton) {
        payTableButton->setColor(kGrey);
        payTableButton->setEnable(false);
        if (Node* label = payTableButton->getChildByTag(TAG_PAY_TABLE_LABEL)) label->setColor(kGrey);
    }

    if (winLabel) {
        // If the last spin won, its label may still be animating. Stopping the actions and writing
        // totalWin leaves the full amount of that win on show.
        if (slotResult && slotResult->totalScore != 0) {
            winLabel->stopAllActions();
            winLabel->setString(toScoreString(totalWin));
        }
        winLabel->setColor(kGrey);
    }
    if (topBar && topBar->coinLabel) {
        topBar->coinLabel->stopAllActions();
        topBar->coinLabel->setString(toScoreString(coins));
    }

    Model::ThemePacket* packet = theme();
    const bool jackpot = packet && packet->type == THEME_KIND_JACKPOT;
    if (jackpot && !isFreeSpin) {
        jackpotFountain();
        if (jackpotLabel) {
            // A local estimate of the growing jackpot: a fixedCost of 500 adds 50. stopSpin
            // replaces it with the server's figure. The packet is non-null here because jackpot
            // implies it.
            packet->jackpotCoin += packet->fixedCost / 10;
            jackpotLabel->setNumberWithAnimate(packet->jackpotCoin);
        }
    }
    if (!isFreeSpin) startExpParticle();

    slotPanel->startSpin();
    runAction(Sequence::create(DelayTime::create(0.3f), CallFunc::create([this]() { playReelSound(); })));

    if (!jackpot) {
        Settings::getInstance()->setIntegerForKey(SlotRules::lastBetKey(themeId), totalBet);
        Settings::getInstance()->flush();
    }

    if (!isFreeSpin) {
        // Shows the bet as already paid: 1000 coins and a bet of 300 show 700. The price check
        // above has already turned away a bet above the balance, so the floor at 0 is only a
        // guard.
        long long shown = coins - static_cast<long long>(totalBet);
        if (shown < 0) shown = 0;
        if (topBar && topBar->coinLabel) {
            topBar->coinLabel->setString(toScoreString(shown));
            const float width = topBar->coinLabel->getContentSize().width;
            // Fits the amount into 180 units: a width of 240 gives a scale of 0.75. Shorter text
            // returns to 1, undoing an earlier reduction.
            topBar->coinLabel->setScale(width > 180 ? 180 / width : 1.0f);
        }
        if (!(packet && packet->type == THEME_KIND_NO_PLAYERS) && playerCoinLabels.size() > 5 && playerCoinLabels[5])
            playerCoinLabels[5]->setString(toShortString(shown));
    }

    sendPlayRequest();
}

std::string SlotGameScene::playParams() const {
    const Model::UserPacket* user = slotgame::player();
    char text[512];
    // Field order and the "::" separators are the request format, for example
    // 42::3::20::500::abc::5. Each %d needs an int, so widening a field means changing its format
    // too. Text beyond 511 characters is cut off.
    std::snprintf(text, sizeof text, "%d::%d::%d::%d::%s::%d", user ? user->userId : 0, themeId, lineCount, totalBet,
                  user ? user->checkCode.c_str() : "", columnCount);
    return text;
}

void SlotGameScene::sendPlayRequest() {
    HttpUtil::SharedUtil()->requestData(
        lifeToken, [this](Model::ResponseData* response) { onResponse_PlayGame(response); }, playParams(),
        REQUEST::PLAY_RESULT);
}

int SlotGameScene::checkedCollectionPosition(int position, int columns) {
    return SlotRules::checkedCollectionPosition(position, columns);
}

// Returns null unless the answer is OK, holds a packet, has one grid entry per column and suits
// the panel. The caller treats null as a failed attempt, so a 4-column grid on a 5-column machine
// leads to a retry.
Model::SlotResultPacket* SlotGameScene::acceptedResult(Model::ResponseData* response) const {
    if (!isResponseOK(response)) return nullptr;
    auto* packet = response->packetAs<Model::SlotResultPacket>("SLOT_PACKET");
    if (!packet) return nullptr;
    if (static_cast<int>(packet->resultData.size()) != columnCount) return nullptr;
    if (slotPanel && !slotPanel->acceptsResult(packet->resultData)) return nullptr;
    return packet;
}

void SlotGameScene::onResponse_PlayGame(Model::ResponseData* response) {
    Model::SlotResultPacket* packet = acceptedResult(response);
    if (packet) {
        playRetryCount = 0;
        StaticVars::updatePacket(response);
        Model::SlotResultPacket* previous = slotResult;
        // The scene keeps its own retained copy because the response is released at the end. The
        // old result is released only after the new one is in place.
        slotResult = packet->clone();
        slotResult->retain();
        slotResult->collectionPosition = checkedCollectionPosition(slotResult->collectionPosition, columnCount);
        totalWin = static_cast<long long>(slotResult->totalScore);
        Model::ThemePacket* packetTheme = theme();
        if (packetTheme && packetTheme->type == THEME_KIND_JACKPOT) packetTheme->jackpotLastWinText = slotResult->lastJackpot;
        if (isFreeSpin) {
            freeSpinTotalWin += slotResult->totalScore;
            freeSpinPlayed += 1;
        }
        if (previous) previous->release();
        stopSpin();
    } else if (playRetryCount > 4) {
        networkError();
    } else {
        playRetryCount += 1;
        sendPlayRequest();
    }
    releaseResponseData(response);
}

void SlotGameScene::jackpotFountain() {
    if (!spinButton || !jackpotPanel) return;
    const float pi = 3.1415927f;
    const float alpha = (Random::arc4random() % 90) * pi / 180;
    const float beta = (Random::arc4random() % 360) * pi / 180;
    const float gamma = (Random::arc4random() % 180) * pi / 180;
    const float px = 360 + static_cast<float>(Random::arc4random() % 240);
    const float py = 200 + static_cast<float>(Random::arc4random() % 160);
    // Jitter from -10 to 9. The cast to int comes before the subtraction, since an unsigned 3
    // minus 10 would wrap round instead of giving -7.
    auto j = []() { return static_cast<float>(static_cast<int>(Random::arc4random() % 20) - 10); };
    const Vec2 start = spinButton->getPosition();
    const Vec2 target = jackpotPanel->getPosition();
    for (int k = 0; k < 10; ++k) {
        Sprite* coin = Sprite::create("ui/coin_60.png");
        if (!coin) return;
        coin->setPosition(start);
        coin->setOpacity(0);
        rootNode->addChild(coin, 100);
        BezierConfig first;
        first.endPosition = Vec2(px + j(), py + j());
        first.controlPoint1 = Vec2(start.x - 300 * std::cos(alpha) + j(), start.y + 300 * std::sin(alpha) + j());
        first.controlPoint2 = Vec2(first.endPosition.x + 300 * std::cos(beta) + j(),
                                   first.endPosition.y - 300 * std::sin(beta) + j());
        BezierConfig second;
        second.endPosition = target;
        // Mirrors the first curve's last control point across the midpoint, so apart from the
        // jitter both curves share one direction there and the coin does not turn sharply.
        second.controlPoint1 = Vec2(first.endPosition.x - 300 * std::cos(beta) + j(),
                                    first.endPosition.y + 300 * std::sin(beta) + j());
        second.controlPoint2 = Vec2(target.x + 300 * std::cos(gamma) + j(), target.y + 300 * std::sin(gamma) + j());
        // Coins leave 0.1 seconds apart and each is slightly fainter: the first reaches opacity
        // 255, the tenth 165. Each removes itself after fading out at the jackpot panel.
        coin->runAction(Sequence::create(
            DelayTime::create(0.1f * k), FadeTo::create(0.1f, static_cast<uint8_t>(255 - 10 * k)),
            Spawn::create(BezierTo::create(0.7f, first), RotateBy::create(0.7f, 180)),
            Spawn::create(BezierTo::create(0.7f, second), RotateBy::create(0.7f, 180)),
            Spawn::create(FadeOut::create(0.5f), ScaleTo::create(0.5f, 2)), RemoveSelf::create()));
    }
}
