// The round's end: the opponents' bingos, the banner, the summary, the rewards, the report, the
// level-up, the new hotel and the ways out.
#include "BingoGameScene.h"
#include "BingoGameScene_Private.h"

#include "BingoMedia.h"
#include "BingoReport.h"
#include "BingoReportSender.h"
#include "Button.h"
#include "CardObject.h"
#include "GameLinks.h"
#include "GameStyle.h"
#include "ModalLayer.h"
#include "RewardLayer.h"
#include "SummaryLayer.h"
#include "WqLib.h"

#include "PlayerStatusLayer.h"
#include "WqAutoBotElement.h"
#include "WqAutoBotManager.h"

#include "2d/Label.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "2d/TransitionFade.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "base/Director.h"
#include "base/Log.h"
#include "platform/Random.h"
#include "platform/Settings.h"

using namespace engine;
using namespace bingogame;

namespace {

// The summary and the reward screen over the round.
const int kResultZOrder = 10;
// The report's fifth figure: the keys won less the keys spent.
const std::size_t kKeysField = 4;

// Takes a fresh snapshot of the round on each call, so a report built later picks up bingos and
// costs added since. BingoReport::finished or BingoReport::left then turns the same snapshot into
// the two kinds of report. Without a player packet the user id keeps the default of Round.
BingoReport::Round reportRound(const BingoGameScene* round) {
    BingoReport::Round r;
    if (const Model::UserPacket* user = player()) r.userId = user->userId;
    r.roundCost = round->_roundCost;
    r.theme = round->_theme;
    r.cardCount = round->_cardCount;
    r.bingos = round->playerBingoCount();
    return r;
}

// Returns null when the label cannot be made, and nothing is added then. Callers that style the
// result have to test it first.
Label* addText(Node* parent, const std::string& text, const char* font, float size, const Vec2& at, int z = 0) {
    Label* label = Label::createWithTTF(text, font, size);
    if (!label) return nullptr;
    label->setPosition(at);
    parent->addChild(label, z);
    return label;
}

// The captions over the new card and the wheel.
void addCaption(Node* parent, const std::string& text, const Vec2& at) {
    if (Label* label = addText(parent, text, kTitleFont, 28, at)) {
        label->setTextColor(Color4B(255, 236, 0, 255));
        label->enableOutline(Color4B(0, 0, 0, 255), 2);
        label->setAdditionalKerning(-4);
    }
}

void addPulsing(Node* parent, const std::string& picture, const Vec2& at) {
    Sprite* sprite = BingoMedia::makePicture(picture);
    if (!sprite) return;
    sprite->setPosition(at);
    parent->addChild(sprite);
    // One pulse takes 1 s (0.5 s up, 0.5 s down), so the picture beats for 10 s and then rests at
    // its normal scale.
    sprite->runAction(Repeat::create(Sequence::create(ScaleTo::create(0.5f, 1.1f), ScaleTo::create(0.5f, 1.0f), nullptr), 10));
}

// The level-up popup over the round, for the merged packet; keptMaxCard is the card count before.
void showLevelUp(BingoGameScene* round, int keptMaxCard) {
    // Read after the server's packet was merged, so the level, card limit and reward amounts below
    // are the new ones. The old card limit survives only in keptMaxCard.
    const Model::UserPacket* user = player();
    if (!user) return;
    BingoMedia::playSound("sounds/levelup.mp3");
    ModalLayer* popup = ModalLayer::create();
    if (!popup) return;
    round->addChild(popup, ZORDER_LEVEL_UP_POPUP, TAG_LEVEL_UP_POPUP);
    Sprite* board = BingoMedia::makePicture("ui/levelup_bg.png");
    if (!board) board = Sprite::create();
    board->setPosition(round->designWidth / 2, round->designHeight / 2);
    popup->rootNode->addChild(board, 20);
    const float w = board->getContentSize().width;

    addText(board, "Lv", kTextFont, 35, Vec2(w / 2, 513));
    if (Label* level = addText(board, std::to_string(user->level), "ChunkSix-Regular.ttf", 55, Vec2(w / 2, 472), 2))
        level->setTextColor(Color4B(255, 127, 0, 255));
    // Shown only when this level raised the limit: with 2 before and 4 now, the picture is
    // card_4.png. An unchanged limit leaves this side of the board empty.
    if (user->maxCard > keptMaxCard) {
        addPulsing(board, format("ui/bingo_cardselect/card_%d.png", user->maxCard), Vec2(w / 2 + 180, 215));
        addCaption(board, "Now Available!", Vec2(w / 2 + 180, 155));
    }
    // True at levels 10, 20, 30 and so on.
    if (user->level % 10 == 0) {
        addPulsing(board, "ui/roulette_small.png", Vec2(w / 2 - 200, 215));
        addCaption(board, "Bigger\nBonus!", Vec2(w / 2 - 200, 215));
    }
    addText(board, "Level Up Rewards!", kTextFont, 35, Vec2(w / 2, 262));
    for (int row = 0; row < 2; ++row) {
        const float y = row == 0 ? 213 : 165;
        if (Sprite* icon = BingoMedia::makePicture(row == 0 ? "ui/coin_small.png" : "ui/chip_small.png")) {
            icon->setPosition(w / 2 - 75, y);
            board->addChild(icon);
        }
        // The top row (y 213) shows the coins, the lower one (y 165) the chips. The label is
        // anchored at its left edge, so amounts of any length start at the same x beside the icon.
        const long long amount = row == 0 ? user->levelUpCoins : user->levelUpChips;
        if (Label* label = addText(board, toScoreString(amount), kTextFont, 45, Vec2(w / 2 - 45, y)))
            label->setAnchorPoint(Vec2(0, 0.5f));
    }

    for (int k = 1; k <= 2; ++k) {
        Sprite* star = BingoMedia::makePicture(format("ui/levelup_bg_star_%i.png", k));
        if (!star) continue;
        // The sign mirrors the two stars: star 1 starts 160 left of the centre and flies left,
        // star 2 does the same to the right. Each moves 50 out and up, falls back 5, then rocks
        // twice by 10 degrees and ends unrotated.
        const float s = k == 1 ? -1.0f : 1.0f;
        star->setPosition(round->designWidth / 2 + 160 * s, 410);
        popup->rootNode->addChild(star, 10);
        star->runAction(Sequence::create(DelayTime::create(0.35f), MoveBy::create(0.35f, Vec2(50 * s, 50)),
                                         MoveBy::create(0.05f, Vec2(-5 * s, -5)), RotateBy::create(0.1f, -10 * s),
                                         RotateBy::create(0.1f, 10 * s), RotateBy::create(0.1f, -10 * s),
                                         RotateBy::create(0.1f, 10 * s), nullptr));
    }
    float delay = 0;
    for (int burst = 0; burst < 5; ++burst) {
        // The delays add up, so the bursts keep their order: the first comes at once and each
        // later one 0 to 0.99 s after the one before. The fifth therefore starts 3.96 s in at the
        // latest.
        if (burst > 0) delay += static_cast<float>(Random::arc4random() % 100) / 100.0f;
        board->runAction(Sequence::create(DelayTime::create(delay), CallFunc::create([popup, board] { popup->fireworks(board); }), nullptr));
    }

    // This button leaves the round through menuActionBack, the same way out that
    // onResponse_FinishGame takes when there is no level-up.
    if (Button* back = Button::create("ui/btn_grey.png", [round](Button* b) { round->menuActionBack(b); }, Button::JELLY)) {
        back->setPosition(w / 2 - 140, 90);
        board->addChild(back);
        addButtonLabel(back, "Back to Game", 32, -5);
    }
    if (Button* share = Button::create("ui/btn_fb_share.png", [popup](Button* b) { popup->menuActionLevelupShare(b); }, Button::JELLY)) {
        share->setPosition(w / 2 + 140, 90);
        board->addChild(share);
    }
    board->runAction(Sequence::create(ScaleTo::create(0.15f, 1.1f), ScaleTo::create(0.1f, 0.95f), ScaleTo::create(0.1f, 1.0f), nullptr));

    for (std::size_t i = 0; i < StaticVars::s_hotelPacket.size(); ++i) {
        const Model::HotelPacket* hotel = StaticVars::s_hotelPacket.at(i);
        // The opening level must equal the new level exactly, so hotels that opened at earlier
        // levels are not announced again. The search stops at the first match, which gives one
        // popup at most.
        if (hotel->version >= 1 && hotel->openLevel == user->level) {
            log("check newhotel: _hotel: %i, hotel_open_level: %i", static_cast<int>(i), hotel->openLevel);
            // Hotel numbers start at 1 while the packet list starts at 0: index 4 is hotel 5.
            // showUnlockHotel takes the number and subtracts the 1 again.
            const int number = static_cast<int>(i) + 1;
            // The wait runs on the round and not on the popup, so closing the level-up popup
            // within that second does not cancel the announcement.
            round->runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([round, number] { round->showUnlockHotel(number); }), nullptr));
            break;
        }
    }
}

} // namespace

void BingoGameScene::autoBotCallBack(Ref* bot) {
    // Going from 1 to 0 updates the panel, enters the winner, plays the sound and ends the round.
    // A further bingo makes the count -1, which skips both the panel and the end.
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

void BingoGameScene::finishGame() {
    if (_isFinished) return;
    // Set before anything else: from here keepRoundReport and sendLeftReport return at once, so a
    // report of a round left early cannot replace the full one kept below. It also makes a second
    // call of finishGame harmless.
    _isFinished = true;
    BingoMedia::playVoice("round_over");
    enableButtons(false);
    if (_botManager) _botManager->stopBot();
    for (CardObject* card : _cards) {
        card->setEnable(false);
        if (card->isAuto) card->stopSpin();
    }
    unschedule(&BingoGameScene::callNumber);
    // From here the store holds the full report, which the reward screen may still raise.
    BingoReportSender::get().keep(BingoReport::text(BingoReport::finished(reportRound(this))));

    // The banner slides in, holds 2 s, hands over to the result and goes 1 s later.
    Sprite* banner = BingoMedia::makePicture("ui/bingo/black_bg.png");
    // The banner carries the action that calls showResult, so an empty sprite stands in for a
    // missing picture. Without any node here the round would stop before its summary and rewards.
    if (!banner) banner = Sprite::create();
    banner->setPosition(-374, 318);
    banner->setName("roundover");
    rootNode->addChild(banner, 999999);
    if (Sprite* title = BingoMedia::makePicture("ui/bingo/roundover.png")) {
        title->setPosition(banner->getContentSize().width / 2, banner->getContentSize().height / 2);
        banner->addChild(title);
    }
    // It overshoots to x 420 and settles at 374. showResult runs 2.4 s after the start (0.3 + 0.1
    // + 2.0), and the banner is removed at 3.4 s, while the result is already up.
    banner->runAction(Sequence::create(MoveTo::create(0.3f, Vec2(420, 318)), MoveTo::create(0.1f, Vec2(374, 318)),
                                       DelayTime::create(2.0f), CallFunc::create([this] { showResult(); }),
                                       DelayTime::create(1.0f), RemoveSelf::create(), nullptr));
}

void BingoGameScene::showResult() {
    std::vector<BingoReport::CardResult> results;
    // The filler card is in _cards too, so a round with 3 cards passes 4 results. The real number
    // of cards goes to the summary separately as _cardCount.
    for (CardObject* card : _cards) results.push_back({card->isBingo, card->place});
    const BingoReport::Summary summary = BingoReport::summary(results, playerBingoCount(), _cardCount);
    log("showResult: bingos %i, best %i, perfect %i", summary.bingoCards, summary.best, summary.perfect ? 1 : 0);
    // No bingo, or none placed 20th or better: straight to the rewards.
    SummaryLayer* layer = summary.shown() ? SummaryLayer::create([this] { showReward(); }, summary.places,
                                                                 summary.bingoCards, summary.perfect)
                                          : nullptr;
    // A null layer means either that there is nothing to show or that the layer could not be made.
    // Both go on to the rewards, so the chain towards the report is not broken.
    if (layer)
        addChild(layer, kResultZOrder);
    else
        showReward();
}

void BingoGameScene::showReward() {
    RewardLayer* layer = RewardLayer::create([this] { sendResult(); }, _hotel, _theme);
    // The reward screen normally triggers the report when it is done. Without that screen the
    // report is sent directly, so the round is still credited.
    if (!layer) {
        sendResult();
        return;
    }
    // The opened chests go into the kept report at once, their keys taken off, so that a crash on
    // the reward screen loses neither.
    layer->chestsOpened = [this](int keysSpent) {
        BingoReport::Fields fields = BingoReport::finished(reportRound(this));
        // The fields are rebuilt on each call, so keysSpent comes off the full figure and not off
        // an earlier kept one: 3 keys with 2 spent are kept as 1. The caller therefore has to pass
        // the total spent so far.
        fields[kKeysField] -= keysSpent;
        BingoReportSender::get().keep(BingoReport::text(fields));
    };
    addChild(layer, kResultZOrder);
}

void BingoGameScene::sendResult() {
    const std::string text = BingoReport::text(BingoReport::finished(reportRound(this)));
    startIndicator();
    // The callback uses this screen, so it is bound to lifeToken and not handed over bare. The
    // indicator started above is stopped first thing in onResponse_FinishGame.
    BingoReportSender::get().send(
        text, BingoReportSender::tiedTo(lifeToken, [this](Model::ResponseData* response) { onResponse_FinishGame(response); }));
}

void BingoGameScene::onResponse_FinishGame(Model::ResponseData* response) {
    stopIndicator();
    // On a failed answer the player stays on this screen with the error popup; neither the packet
    // nor the scene changes. The response is released on this path as well as at the end.
    if (!isResponseOK(response)) {
        networkError();
        releaseResponseData(response);
        return;
    }
    // Both limits must be copied before updatePacket merges the new packet, since the level-up
    // test and the new-card picture compare old with new.
    Model::UserPacket* before = player();
    const int keptMaxExp = before ? before->maxExp : 0;
    const int keptMaxCard = before ? before->maxCard : 0;
    StaticVars::initRewardData();
    StaticVars::updatePacket(response);
    const Model::UserPacket* user = player();
    // A level-up is recognised by the new experience passing the old level's limit: with a limit
    // of 500, 520 opens the popup and exactly 500 leaves the round.
    if (user && user->exp > keptMaxExp)
        showLevelUp(this, keptMaxCard);
    else
        menuActionBack(nullptr);
    releaseResponseData(response);
}

void BingoGameScene::showUnlockHotel(int hotel) {
    // The number is 1-based and later indexes the list as hotel - 1, so 0 and anything above the
    // list's size are turned away here.
    if (hotel < 1 || hotel > static_cast<int>(StaticVars::s_hotelPacket.size())) return;
    ModalLayer* popup = ModalLayer::create();
    if (!popup) return;
    addChild(popup, ZORDER_LEVEL_UP_POPUP, TAG_LEVEL_UP_POPUP);
    Sprite* board = BingoMedia::makePicture("ui/bg_unlock.png");
    if (!board) board = Sprite::create();
    board->setPosition(designWidth / 2, designHeight / 2);
    // The board starts invisible at scale 0; the action at the end of the method waits 0.5 s and
    // then pops it in.
    board->setScale(0);
    popup->rootNode->addChild(board, 20, TAG_NEW_HOTEL_BOARD);
    const float w = board->getContentSize().width;
    const float h = board->getContentSize().height;
    if (Sprite* picture = BingoMedia::makePicture(format("ui/collection/hotel_%d.png", hotel))) {
        picture->setPosition(w / 2, h / 2 - 20);
        board->addChild(picture);
    }
    addText(board, StaticVars::s_hotelPacket.at(static_cast<std::size_t>(hotel - 1))->name, kTextFont, 40, Vec2(w / 2, 63));
    // This closes only the hotel popup, unlike the button with the same caption on the level-up
    // board, which leaves the round. Both buttons here hang below the board's lower edge, hence
    // the negative y.
    if (Button* back = Button::create("ui/btn_grey.png", [popup](Button*) { popup->menuActionClose(); }, Button::JELLY)) {
        back->setPosition(back->getContentSize().width / 2 + 10, -back->getContentSize().height / 2);
        board->addChild(back);
        addButtonLabel(back, "Back to Game", 32, -5);
    }
    if (Button* visit = Button::create("ui/btn_g_w.png", [this, hotel](Button*) { visitNewHotel(hotel); }, Button::JELLY)) {
        visit->setTag(1);
        visit->setPosition(w - 10 - visit->getContentSize().width / 2, -visit->getContentSize().height / 2);
        board->addChild(visit);
        addButtonLabel(visit, "Visit NEW HOTEL", 29, -4);
    }
    board->runAction(Sequence::create(DelayTime::create(0.5f), popInAction(), nullptr));
}

void BingoGameScene::visitNewHotel(int hotel) {
    // The choice is stored and flushed before the next scene is made, so that scene can already
    // read the new hotel. With no mainScene link the setting changes but the screen stays.
    Settings::getInstance()->setIntegerForKey("hotel", hotel);
    Settings::getInstance()->flush();
    Scene* next = GameLinks::get().mainScene ? GameLinks::get().mainScene() : nullptr;
    if (next) Director::getInstance()->replaceScene(TransitionFade::create(0.5f, next));
}

void BingoGameScene::onResponse_ExitGame(Model::ResponseData* response) {
    stopIndicator();
    if (isResponseOK(response)) {
        StaticVars::initRewardData();
        StaticVars::updatePacket(response);
        // A round left early goes straight back after the merge, without the level-up check that a
        // finished round gets.
        menuActionBack(nullptr);
    } else {
        networkError();
    }
    releaseResponseData(response);
}

void BingoGameScene::keepRoundReport() {
    if (_isFinished) return;
    BingoReportSender::get().keep(BingoReport::text(BingoReport::left(reportRound(this))));
}

void BingoGameScene::sendLeftReport() {
    if (_isFinished) return;
    // No callback is passed, so nothing on this screen waits for the answer and the screen may be
    // gone when it comes.
    BingoReportSender::get().send(BingoReport::text(BingoReport::left(reportRound(this))));
}
