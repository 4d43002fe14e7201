/*
 * Runs the shared course of a theme bonus game: intro popup, play, one report of the win, end
 * popup and the slide back to the slot machine. START removes the intro and calls beginPlay; the
 * game's own rules add prizes with addWin and finish with endGame, which waits the report delay
 * before sendResult posts the win. A good reply opens the end popup, and its back button passes
 * the win on in close. The win is held encoded from init on and decoded by getWin where a number
 * is needed. Separate flags for ended, reported and closed let each of those steps take effect
 * once.
 */
#include "BonusGameLayer.h"

#include "Button.h"
#include "GameStyle.h"
#include "HttpUtil.h"
#include "Model.h"
#include "ModalLayer.h"
#include "ProtectedNumber.h"
#include "SlotGameScene.h"
#include "StaticVars.h"
#include "WqLib.h"

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "base/Director.h"
#include "base/Log.h"
#include "media/SpriteFrameCache.h"
#include "platform/Audio.h"
#include "platform/Files.h"

#include <climits>
#include <cstdio>

using namespace engine;

namespace {

std::string themeName(const char* pattern, int theme) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, theme);
    return text;
}

} // namespace

BonusGameLayer::BonusGameLayer(int code, float reportDelay, bool popInBackButton)
    : reportCode(code), _reportDelay(reportDelay), _popInBackButton(popInBackButton) {}

BonusGameLayer::~BonusGameLayer() = default;

void BonusGameLayer::onEnter() { CommonLayer::onEnter(); }

// The game's records are released while its sheet is still loaded, and the base's onExit runs
// last.
void BonusGameLayer::onExit() {
    releaseRecords();
    unloadThemeArt();
    CommonLayer::onExit();
}

// The prize table is checked before anything is loaded or drawn, so a refused theme leaves no
// sheet behind. win needs its encoded zero before getWin or addWin reads it. The sheet is loaded
// ahead of buildBoard so that a board can use its frames, and the intro is added last.
bool BonusGameLayer::init(SlotGameScene* machine, int theme) {
    if (!CommonLayer::init()) return false;
    scene = machine;
    themeId = theme;
    win = convertToEncString(0);
    if (!canPlay(prizeTable())) {
        engine::log("theme %d: its prize table makes no bonus game", themeId);
        return false;
    }
    loadThemeArt();
    buildBoard();
    buildIntroPopup();
    return true;
}

void BonusGameLayer::loadThemeArt() {
    if (!scene) return;
    Files* files = Files::getInstance();
    // For theme 3 the sheet is bonus_3.plist, at the path the machine gives for it. _sheetPath is
    // set only when that file exists, and unloadThemeArt relies on this.
    const std::string sheet = scene->themeFile(themeName("bonus_%d.plist", themeId));
    // A theme pack without bonus art still opens the game, on a bare background.
    if (files->isFileExist(sheet)) {
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        _sheetPath = sheet;
    }
    const std::string background = scene->themeFile(themeName("bonus_bg_%d.jpg", themeId));
    if (!files->isFileExist(background)) return;
    if (Sprite* picture = Sprite::create(background)) {
        picture->setPosition(480, 320);
        rootNode->addChild(picture, 0);
    }
}

void BonusGameLayer::unloadThemeArt() {
    // An empty path means that no sheet was loaded. Clearing it below turns a second call into a
    // no-op.
    if (_sheetPath.empty()) return;
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(_sheetPath);
    _sheetPath.clear();
}

bool BonusGameLayer::hasFrame(const std::string& name) {
    return SpriteFrameCache::getInstance()->getSpriteFrameByName(name) != nullptr;
}

std::string BonusGameLayer::frameName(const char* pattern, int a, int b) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

void BonusGameLayer::buildRules(Node*) {}

void BonusGameLayer::buildIntroPopup() {
    // The popup hangs on this layer under TAG_BONUS_INTRO_POPUP, the tag by which startGame finds
    // it again.
    Sprite* panel = ModalLayer::openPanel(this, 5, TAG_BONUS_INTRO_POPUP, "ui/bonus/bonus_start_popup.png", introPanelZ());
    if (!panel) return;
    buildRules(panel);
    if (Button* start = Button::create("ui/bonus/btn_bonus_start.png", [this](Button* b) { startGame(b); }, Button::JELLY)) {
        start->setPosition(panel->getContentSize().width / 2, 100);
        panel->addChild(start);
    }
    panel->runAction(Sequence::create(DelayTime::create(0.5f), popInAction()));
}

// The popup itself is the guard: the first call removes it and begins play, a later one finds no
// popup and returns.
void BonusGameLayer::startGame(Button* start) {
    if (start) start->setEnable(false);
    Node* popup = getChildByTag(TAG_BONUS_INTRO_POPUP);
    if (!popup) return;
    removeChild(popup, true);
    beginPlay();
}

void BonusGameLayer::beginPlay() { endGame(); }

void BonusGameLayer::endGame() {
    if (_ended) return;
    // Set before the delay starts, so an end rule that fires again during the wait does not queue
    // a second report.
    _ended = true;
    runAction(Sequence::create(DelayTime::create(_reportDelay), CallFunc::create([this]() { sendResult(); })));
}

// Five fields joined by "::": user id (0 without a user packet), theme, win, a fixed 0 and the
// report code. User 7 in theme 2 with a win of 150 and code 3 gives "7::2::150::0::3".
std::string BonusGameLayer::resultParams() const {
    const int user = StaticVars::s_userPacket ? StaticVars::s_userPacket->userId : 0;
    char text[96];
    std::snprintf(text, sizeof text, "%d::%d::%d::0::%d", user, themeId, getWin(), reportCode);
    return text;
}

void BonusGameLayer::sendResult() {
    // One report per game.
    if (_reported) return;
    _reported = true;
    // onResponse_SendResult takes this indicator down again, on good and bad replies alike.
    startIndicator();
    // A win report: a failed answer is sent again five times, as a spin is, before the network
    // error, so that a passing fault does not lose the win.
    HttpUtil::SharedUtil()->requestDataWithResends(
        lifeToken, [this](Model::ResponseData* response) { onResponse_SendResult(response); }, resultParams(),
        REQUEST::FINISH_BONUS_GAME, 5);
}

void BonusGameLayer::onResponse_SendResult(Model::ResponseData* response) {
    stopIndicator();
    if (!isResponseOK(response)) {
        networkError();
    } else {
        // The packet is updated before the hook and the popup, so both can read the new state. The
        // amount shown still comes from the local win, not from the reply.
        StaticVars::updatePacket(response);
        willShowEndPopup();
        showEndPopup();
    }
    releaseResponseData(response);
}

void BonusGameLayer::showEndPopup() {
    Sprite* panel =
        ModalLayer::openPanel(this, 10, TAG_BONUS_END_POPUP, "ui/bonus/bonus_end_popup.png", 0, TAG_BONUS_END_PANEL);
    if (!panel) return;
    const float pw = panel->getContentSize().width;
    const int amount = getWin();

    // A win of 0 changes only this header; the rest of the panel is laid out the same way.
    if (Sprite* header = Sprite::create(amount < 1 ? "ui/bonus/bonus_end_result.png" : "ui/bonus/bonus_end_congrats.png")) {
        header->setPosition(pw / 2, 540);
        panel->addChild(header);
    }
    if (Label* value = textLabel(toScoreString(amount), 70, Color4B(125, 255, 10, 255))) {
        // Anchored at its left edge, so a longer number grows to the right, away from the caption.
        value->setAnchorPoint(Vec2(0, 0.5f));
        value->setPosition(490, 350);
        panel->addChild(value);
    }
    if (Label* caption = textLabel("You won", 50, Color4B(253, 170, 13, 255))) {
        caption->setPosition(280, 350);
        panel->addChild(caption);
    }
    if (Sprite* coin = Sprite::create("ui/bonus/reward_coin.png")) {
        coin->setPosition(pw / 2 - 20, 350);
        panel->addChild(coin);
    }
    if (Sprite* divider = Sprite::create("ui/bonus/bonus_dotline.png")) {
        divider->setPosition(pw / 2, 290);
        panel->addChild(divider);
    }
    if (Label* line = Label::createWithTTF("Increase your rewards with better luck next time!", kTextFont, 30)) {
        line->setPosition(pw / 2 - 5, 260);
        panel->addChild(line);
    }
    if (Button* back = Button::create("ui/bonus/btn_bonus_back.png", [this](Button* b) { close(b); }, Button::JELLY)) {
        back->setPosition(pw / 2, 120);
        panel->addChild(back);
        if (_popInBackButton) {
            back->setScale(0);
            back->runAction(Sequence::create(ScaleTo::create(0.1f, 1.1f), ScaleTo::create(0.05f, 0.95f),
                                             ScaleTo::create(0.05f, 1.0f)));
        }
    }
    panel->runAction(Sequence::create(CallFunc::create([this]() { playRewardSound(); }), popInAction()));
}

void BonusGameLayer::playRewardSound() { playEffect("sounds/rewards.mp3"); }

// The machine gets the win at once, while this layer still waits 0.3 s, slides one window width to
// the right in 0.5 s and then removes itself. _closed keeps the win from being handed over twice.
void BonusGameLayer::close(Button* back) {
    if (back) back->setEnable(false);
    if (_closed) return;
    _closed = true;
    const float width = Director::getInstance()->getWinSizeInPixels().width;
    runAction(Sequence::create(DelayTime::create(0.3f), MoveTo::create(0.5f, Vec2(width, 0)), RemoveSelf::create(true)));
    if (scene) scene->endBonusGame(static_cast<long long>(getWin()));
}

int BonusGameLayer::prizeCoins(int value, int totalBet) { return BonusRules::prizeCoins(value, totalBet); }

// Theme ids are 1-based, so theme 1 reads element 0. The static empty table outlives the call,
// which lets an id out of range or a null packet be answered by reference too.
const BonusRules::Table& BonusGameLayer::prizeTable() const {
    static const BonusRules::Table kNone;
    if (themeId < 1 || themeId > static_cast<int>(StaticVars::s_themePacket.size())) return kNone;
    const Model::ThemePacket* theme = StaticVars::s_themePacket.at(themeId - 1);
    return theme ? theme->bonusGameScore : kNone;
}

int BonusGameLayer::prizeValue(int row, int column) const { return BonusRules::tableValue(prizeTable(), row, column); }

// Without a machine the bet counts as 0, and so does the prize. A table value of 25 at a bet of
// 200 gives 25 x 200 / 10 = 500 coins.
int BonusGameLayer::prizeAt(int row, int column) const {
    return prizeCoins(prizeValue(row, column), scene ? static_cast<int>(scene->getTotalBet()) : 0);
}

int BonusGameLayer::getWin() const { return convertToDecInteger(win); }

// The sum is made on the encoded text, so the layer never stores the plain total in a member.
void BonusGameLayer::addWin(int coins) { win = plusEncString(win, coins); }
