// The slot machine screen: construction and layout, the bet list, stage entry and exit, the lobby
// synchronisation and destruction.
#include "SlotGameScene.h"
#include "SlotGameScene_Private.h"

#include "Button.h"
#include "GameStyle.h"
#include "LobbySync.h"
#include "NumberLabel.h"
#include "ScissorPanel.h"
#include "StaticVars.h"
#include "TopBar.h"
#include "WqHttpClient.h"
#include "WqLib.h"
#include "HttpUtil.h"

#include "2d/Label.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "actions/ActionInterval.h"
#include "base/Log.h"
#include "media/Animate.h"
#include "media/Animation.h"
#include "media/SpriteFrameCache.h"
#include "media/TextureCache.h"
#include "platform/Audio.h"
#include "platform/Files.h"
#include "platform/Settings.h"

#include <cstdio>
#include <new>

using namespace engine;

namespace {

using slotgame::format;
using slotgame::player;

// Root of a theme's downloaded files, without a trailing slash, so callers add their own.
std::string themeFolder(int theme) { return Files::getInstance()->getWritablePath() + format("data/theme%d", theme); }

// The number is passed twice because the patterns name it in both folder and file: hotel 3 gives
// "data/hotel3/collection_3.plist" under the writable path.
std::string hotelFile(const char* pattern, int hotel) {
    return Files::getInstance()->getWritablePath() + format(pattern, hotel, hotel);
}

} // namespace

// ---- Creation

Scene* SlotGameScene::scene(int themeId, int columnCount) { return game::scene<SlotGameScene>(themeId, columnCount); }

SlotGameScene* SlotGameScene::create(int themeId, int columnCount) { return game::create<SlotGameScene>(themeId, columnCount); }

// Theme ids start at 1 and the list at 0, so theme 1 is entry 0. Null means an id outside the
// list; init refuses such a theme, which is why the layout methods use the result unchecked.
Model::ThemePacket* SlotGameScene::theme() const {
    if (themeId < 1 || themeId > static_cast<int>(StaticVars::s_themePacket.size())) return nullptr;
    return StaticVars::s_themePacket.at(themeId - 1);
}

// A file in the writable folder wins over the one shipped with the game. For theme 2, "bg_2_1.jpg"
// is looked for in data/theme2 there and otherwise named as "theme2/bg_2_1.jpg", whose existence
// is not checked, so loaders must cope with a missing file.
std::string SlotGameScene::themeFile(const std::string& name) const {
    std::string installed = themeFolder(themeId) + "/" + name;
    if (Files::getInstance()->isFileExist(installed)) return installed;
    return format("theme%d/", themeId) + name;
}

std::vector<int> SlotGameScene::buildBetList(const Model::ThemePacket& theme, int level,
                                             const std::vector<Model::BetInfoPacket>& table) {
    return SlotRules::buildBetList(theme, level, table);
}

int SlotGameScene::chooseStartBet(const std::vector<int>& list, int stored) {
    return SlotRules::chooseStartBet(list, stored);
}

// The order matters: the theme is checked before anything reads it, the bets are chosen before the
// layout prints them, and the waiting free spins come last because they start a spin at once,
// which needs the reels and buttons in place. Missing pictures are tolerated, but a missing theme
// or missing reels make init fail.
bool SlotGameScene::init(int themeId_, int columnCount_) {
    if (!CommonLayer::init()) return false;
    themeId = themeId_;
    columnCount = columnCount_;
    Model::ThemePacket* packet = theme();
    if (!packet) {
        log("slot machine: no theme %d", themeId);
        return false;
    }
    reelSoundIndex = 0;
    hotelId = packet->hotelId;
    log("theme#: %d, columns: %d, hotel#: %d", themeId, columnCount, hotelId);

    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    // The theme's frames stay in the shared cache until the destructor removes them.
    frames->addSpriteFramesWithFile(themeFile(format("item_%d.plist", themeId)));
    frames->addSpriteFramesWithFile("numbers.plist");

    // Five entries for six profile slots, because the last slot belongs to the player.
    players.assign(5, Player());

    const Model::UserPacket* user = player();
    // Without a player packet the list is built for level 0.
    bets = buildBetList(*packet, user ? user->level : 0, StaticVars::s_maxBetInfo);
    lineCount = packet->line;
    // An empty bet list leaves the total bet at 0 rather than reading a first entry that is not
    // there.
    totalBet = bets.empty() ? 0 : bets.front();
    // Jackpot themes skip the stored bet, as their bar shows the packet's fixedCost and has no bet
    // buttons. The other themes pick up the last bet stored under their own key, with 0 passed
    // when none is stored.
    if (packet->type != THEME_KIND_JACKPOT)
        totalBet = chooseStartBet(bets, Settings::getInstance()->getIntegerForKey(SlotRules::lastBetKey(themeId), 0));

    const Size gap = getScreenGapNormalized();
    if (Sprite* background = Sprite::create(themeFile(format("bg_%d_1.jpg", themeId)))) {
        background->setPosition(480, 320);
        if (gap.height > 50) background->setScaleX(background->getScaleX() * (960 + gap.width) / 1024);
        rootNode->addChild(background, 1);
    }

    // The reels, seen through a clipped window of three rows.
    Node* window = Node::create();
    window->setContentSize(Size(960, 450));
    window->setAnchorPoint(Vec2(0.5f, 0.5f));
    window->setPosition(480, 340);
    rootNode->addChild(window, 2);
    ScissorPanel* clip = ScissorPanel::create(Size(960, 450));
    if (clip) {
        clip->setPosition(0, 0);
        window->addChild(clip, 0);
    }
    slotPanel = SlotPanel::create(themeId, columnCount);
    // Nothing on this screen works without the reels, so this is an error and not a gap in the
    // layout as with the pictures.
    if (!slotPanel) {
        log("slot machine: the reels of theme %d cannot be made", themeId);
        return false;
    }
    slotPanel->setPosition(480, 225);
    (clip ? static_cast<Node*>(clip) : window)->addChild(slotPanel);

    buildProfileSlots();

    topBar = TopBar::create([this](Button* sender) { menuActionShop(sender); });
    if (topBar) {
        topBar->setButtonEnable(true);
        topBar->setChipBarVisible(false);
        topBar->setPosition(0, 0.7f * gap.height / 4);
        // The shop looks for the bar under its parent by this tag, to update chips and coins after
        // a purchase and to refresh them on closing.
        addChild(topBar, ZORDER_TOP_BAR, TAG_TOP_BAR);
    }

    buildLayout();
    enterFreeSpinsWaiting();
    return true;
}

// Positions are given for a 960 by 640 area and moved outward by a and b on screens with room to
// spare. Both shifts are cut to whole numbers: a gap height of 90 gives a = 22, which puts the top
// row at 595 + 37.4 = 632.4 and the bottom bars' base at 50 - 22 = 28.
void SlotGameScene::buildLayout() {
    const Size gap = getScreenGapNormalized();
    const float a = static_cast<int>(gap.height / 4);
    const float b = static_cast<int>(gap.width / 6);
    const Model::ThemePacket* packet = theme();
    const bool jackpot = packet->type == THEME_KIND_JACKPOT;
    const float topY = 595 + 1.7f * a;

    backButton = Button::create("ui/top/btn_back.png", [this](Button* s) { menuActionLobby(s); }, Button::JELLY);
    if (backButton) {
        backButton->setTouchMargin(10);
        backButton->setPosition(895, topY);
        rootNode->addChild(backButton, 10);
    }

    payTableButton = Button::create("ui/btn_g_t.png", [this](Button* s) { menuActionPayout(s); }, Button::JELLY);
    if (payTableButton) {
        payTableButton->setPosition(750, topY);
        rootNode->addChild(payTableButton, 10);
        if (Label* label = outlinedLabel("Pay Table", kTitleFont, 28, kOutlineColour, 2)) {
            label->setAdditionalKerning(-5);
            const Size size = payTableButton->getContentSize();
            label->setPosition(size.width / 2, size.height / 2);
            payTableButton->addChild(label, 1, TAG_PAY_TABLE_LABEL);
        }
    }

    // The button is placed beyond x = 960, so it is made only when the side margin has room for
    // it. A gap width of 200 leaves 100 on each side and passes; 160 leaves exactly 80 and does
    // not.
    if (gap.width / 2 > 80) {
        if (Button* setting =
                Button::create("ui/top/btn_setting.png", [this](Button* s) { menuActionSetting(s); }, Button::JELLY)) {
            setting->setPosition(960 + 10 + setting->getContentSize().width / 2, topY);
            rootNode->addChild(setting, 10);
        }
    }

    if (jackpot) buildJackpotPanel(a, b);

    // The line badge and the jackpot panel share the bottom left corner, so a theme gets one or
    // the other.
    if (!jackpot) {
        if (Sprite* badge = Sprite::create("ui/game/btn_line.png")) {
            badge->setOpacity(180);
            badge->setPosition(77 - b, 50 - a);
            rootNode->addChild(badge, 10);
            Label* label = Label::createWithTTF(format(lineCount < 2 ? "%i LINE" : "%i LINES", lineCount), kTextFont, 30);
            if (label) {
                label->setTextColor(Color4B(210, 210, 210, 255));
                label->setPosition(badge->getContentSize().width / 2, badge->getContentSize().height / 2);
                badge->addChild(label);
            }
        }
    }

    Sprite* betBar = Sprite::create(jackpot ? "ui/game/bar_totalbet_.png" : "ui/game/bar_totalbet.png");
    if (betBar) {
        betBar->setPosition(jackpot ? 394 - 0.2f * b : 309 - 0.5f * b, 50 - a);
        rootNode->addChild(betBar, 10);
        const Size bar = betBar->getContentSize();
        // A jackpot theme shows its fixed cost in place of totalBet, and the bet buttons below are
        // left out because that cost cannot be changed by the player.
        totalBetLabel = Label::createWithTTF("$" + toScoreString(jackpot ? packet->fixedCost : totalBet), kTextFont, 32);
        if (totalBetLabel) {
            totalBetLabel->setPosition(bar.width / 2 + 15, bar.height / 2);
            betBar->addChild(totalBetLabel, 1);
        }
        if (!jackpot) {
            const Color4B outline(77, 53, 39, 255);
            betDownButton = Button::create("ui/blank_150.png", [this](Button* s) { menuActionBetDown(s); }, Button::JELLY);
            if (betDownButton) {
                betDownButton->setPosition(bar.width * 0.25f, bar.height / 2);
                betBar->addChild(betDownButton, 2);
                if (Label* minus = outlinedLabel("\xE2\x80\x94", "ChunkSix-Regular.ttf", 57, outline, 7)) {
                    minus->setPosition(35, betDownButton->getContentSize().height / 2 + 5);
                    betDownButton->addChild(minus);
                }
            }
            betUpButton = Button::create("ui/blank_150.png", [this](Button* s) { menuActionBetUp(s); }, Button::JELLY);
            if (betUpButton) {
                betUpButton->setPosition(bar.width * 0.75f, bar.height / 2);
                betBar->addChild(betUpButton, 2);
                if (Label* plus = outlinedLabel("+", "ChunkSix-Regular.ttf", 57, outline, 7)) {
                    const Size size = betUpButton->getContentSize();
                    plus->setPosition(size.width - 40, size.height / 2 + 5);
                    betUpButton->addChild(plus);
                }
            }
        }
    }

    winBar = Sprite::create(jackpot ? "ui/game/bar_score_.png" : "ui/game/bar_score.png");
    // An empty sprite stands in for a missing picture, since the lines below use winBar unchecked.
    // The label is then placed relative to a size of zero.
    if (!winBar) winBar = Sprite::create();
    winBar->setPosition(jackpot ? 606 + 0.2f * b : 584 + 0.2f * b, 52 - a);
    rootNode->addChild(winBar, 10);
    winLabel = NumberLabel::create(0, kTextFont, 40);
    if (winLabel) {
        winLabel->setTextColor(Color4B(Color3B::YELLOW, 255));
        winLabel->setPosition(winBar->getContentSize().width / 2 + 15, winBar->getContentSize().height / 2);
        winBar->addChild(winLabel, 10);
    }

    autoSpinButton = Button::create("ui/game/btn_auto.png", [this](Button* s) { menuActionAutoSpin(s); }, Button::JELLY);
    if (autoSpinButton) {
        autoSpinButton->setPosition(762 + 0.6f * b, 50 - a);
        rootNode->addChild(autoSpinButton, 10);
    }

    spinButton = Button::create("ui/game/btn_spin_0.png", [this](Button* s) { menuActionSpin(s); }, Button::JELLY);
    if (spinButton) {
        spinButton->setSoundEffect("sounds/spin_button.mp3");
        spinButton->setPosition(882 + b, 55 - a);
        rootNode->addChild(spinButton, 10);
        runSpinIdleAnimation();
    }

    doubleButton = Button::create("ui/game/btn_double.png", [this](Button* s) { menuActionDouble(s); }, Button::JELLY);
    if (doubleButton) {
        // The double button sits 90 above the spin button. If that one could not be made, the same
        // coordinates it would have had are used.
        Vec2 spin = spinButton ? spinButton->getPosition() : Vec2(882 + b, 55 - a);
        doubleButton->setPosition(spin.x, spin.y + 90);
        // Starts both disabled and hidden, so showing it later takes both calls.
        doubleButton->setEnable(false);
        doubleButton->setVisible(false);
        rootNode->addChild(doubleButton, 10);
        if (Label* label = Label::createWithTTF("DOUBLE UP", kTitleFont, 18)) {
            label->setPosition(doubleButton->getContentSize().width / 2, doubleButton->getContentSize().height / 2);
            doubleButton->addChild(label);
        }
    }
}

void SlotGameScene::runSpinIdleAnimation() {
    if (!spinButton) return;
    // A running idle animation is stopped first, so calling this again does not leave two
    // animations changing the button's picture.
    spinButton->stopActionByTag(ACTION_TAG_SPIN_ANIMATION);
    Animation* animation = Animation::create();
    for (int i = 0; i < 5; ++i) {
        std::string file = format("ui/game/btn_spin_%d.png", i);
        // Missing pictures are skipped, which shortens the cycle instead of breaking it.
        if (!Files::getInstance()->fullPathForFilename(file).empty()) animation->addSpriteFrameWithFile(file);
    }
    // An animation without frames would blank the button.
    if (animation->getFrames().empty()) return;
    animation->setDelayPerUnit(0.2f);
    // With all five frames one loop takes a second, so the count lasts over eleven days and works
    // as endless. The tag set below is what lets the animation be stopped on its own.
    animation->setLoops(1000000);
    Action* action = Animate::create(animation);
    action->setTag(ACTION_TAG_SPIN_ANIMATION);
    spinButton->runAction(action);
}

// Takes the same shifts a and b that buildLayout worked out, so the panel lines up with the bottom
// bars. Called for jackpot themes only.
void SlotGameScene::buildJackpotPanel(float a, float b) {
    const Model::ThemePacket* packet = theme();
    Animation* animation = Animation::create();
    for (int i = 0; i < 3; ++i) {
        std::string file = format("ui/game/jackpot_bg_%i.png", i);
        if (!Files::getInstance()->fullPathForFilename(file).empty())
            animation->addSpriteFrameWithFile(file, Rect(0, 0, 306, 90));
    }
    jackpotPanel = Sprite::create(format("ui/game/jackpot_bg_%i.png", 0), Rect(0, 0, 306, 90));
    if (!jackpotPanel) {
        jackpotPanel = Sprite::create();
        jackpotPanel->setContentSize(Size(306, 90));
    }
    jackpotPanel->setPosition(150.5f - 0.8f * b, 50 - a);
    rootNode->addChild(jackpotPanel, 10);
    if (!animation->getFrames().empty()) {
        animation->setDelayPerUnit(0.25f);
        jackpotPanel->runAction(RepeatForever::create(Animate::create(animation)));
    }

    if (Sprite* title = Sprite::create("ui/game/jackpot_txt.png")) {
        title->setPosition(160, 70);
        jackpotPanel->addChild(title, 2);
        title->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.5f, 1.1f), ScaleTo::create(0.5f, 0.95f))));
    }
    const Color4B green(137, 255, 3, 255);
    jackpotLabel = NumberLabel::create(packet->jackpotCoin, kTextFont, 32);
    if (jackpotLabel) {
        jackpotLabel->setTextColor(green);
        jackpotLabel->enableOutline(green, 1);
        // Anchored on its right edge, so a growing jackpot extends to the left, towards the dollar
        // sign, and its last digit stays in place.
        jackpotLabel->setAnchorPoint(Vec2(1, 0.5f));
        jackpotLabel->setPosition(260, 40);
        jackpotPanel->addChild(jackpotLabel, 5);
    }
    if (Label* dollar = outlinedLabel("$", kTextFont, 32, green, 1)) {
        dollar->setTextColor(green);
        dollar->setPosition(50, 40);
        jackpotPanel->addChild(dollar, 5);
    }

    Node* ticker = Node::create();
    ticker->setContentSize(Size(280, 46));
    ticker->setAnchorPoint(Vec2(0.5f, 0.5f));
    ticker->setPosition(155, 98);
    jackpotPanel->addChild(ticker);
    // The winner strip goes into the clipping panel when there is one, which cuts off text outside
    // 280 by 46. Without it the strip hangs on the ticker directly and is shown unclipped.
    Node* holder = ticker;
    if (ScissorPanel* clip = ScissorPanel::create(Size(280, 46))) {
        clip->setPosition(0, 0);
        ticker->addChild(clip, 0);
        holder = clip;
    }
    Node* strip = Node::create();
    strip->setContentSize(Size(280, 46));
    strip->setAnchorPoint(Vec2(0.5f, 0.5f));
    strip->setPosition(140, 23);
    holder->addChild(strip);
    // Made empty; changeRecentWinner is called at the end, once the label exists and is attached.
    recentWinnerLabel = outlinedLabel("", kTextFont, 24, kOutlineColour, 1);
    if (recentWinnerLabel) {
        recentWinnerLabel->setAnchorPoint(Vec2(1, 0.5f));
        recentWinnerLabel->setAdditionalKerning(-2.5f);
        recentWinnerLabel->setPosition(130, 23);
        strip->addChild(recentWinnerLabel);
    }
    changeRecentWinner();
}

// The three lists are filled in step, so index i means the same slot in each. A label that could
// not be made is stored as null to keep them aligned, so readers must test the labels before use.
void SlotGameScene::buildProfileSlots() {
    playerSlots.clear();
    playerCoinLabels.clear();
    playerNameLabels.clear();
    const Size gap = getScreenGapNormalized();
    for (int i = 0; i < 6; ++i) {
        Sprite* slot = Sprite::create("ui/game/profile_bg.png");
        if (!slot) {
            slot = Sprite::create();
            slot->setContentSize(Size(110, 130));
        }
        const float w = slot->getContentSize().width;
        const float h = slot->getContentSize().height;
        Label* coins = outlinedLabel("", kTextFont, 20, Color4B(0, 0, 0, 255), 1);
        if (coins) {
            coins->setPosition(w / 2, 114);
            coins->setTextColor(Color4B(255, 255, 255, 255));
            coins->setAdditionalKerning(-1.5f);
            slot->addChild(coins, 10);
        }
        Label* name = Label::createWithSystemFont("", "Arial-BoldMT", 18);
        if (name) {
            name->setPosition(w / 2, 14);
            name->setTextColor(Color4B(255, 255, 255, 255));
            name->enableOutline(Color4B(0, 0, 0, 255), 1);
            slot->addChild(name, 10);
        }
        slot->setVisible(false);
        // Slots start hidden and outside the sides, even ones on the right and odd ones on the
        // left, in rows at 190, 330 and 470. Slot 5 thus waits on the left at 470, the height at
        // which it slides in below.
        const float x = i % 2 == 0 ? visibleWidth + w / 2 : -w / 2 - gap.width / 2;
        slot->setPosition(x, 190 + 140 * (i / 2));
        rootNode->addChild(slot, 7);
        if (Sprite* none = Sprite::create("ui/game/profile_no.png")) {
            none->setPosition(w / 2, h / 2 - 11);
            none->setOpacity(192);
            slot->addChild(none, 0);
        }
        playerSlots.push_back(slot);
        playerCoinLabels.push_back(coins);
        playerNameLabels.push_back(name);
    }

    // Slot 5 is the player's own.
    Sprite* own = playerSlots[5];
    const Model::UserPacket* user = player();
    if (Label* name = playerNameLabels[5]) {
        name->setString(user && !user->facebookName.empty() ? user->facebookName : "ME");
        const float width = name->getContentSize().width;
        // A name wider than 100 is shrunk to fit the slot: a width of 125 gives a scale of 0.8.
        // Shorter names keep their size.
        name->setScale(width > 100 ? 100 / width : 1.0f);
    }
    if (Label* coins = playerCoinLabels[5]) coins->setString(toShortString(user ? user->coins : 0));

    const Size slotSize = own->getContentSize();
    if (!user || user->facebookPic.empty()) {
        own->removeChildByTag(TAG_PLAYER_PICTURE);
    } else {
        const std::string cached = CommonLayer::pictureCachePath(user->facebookPic, CommonLayer::PictureKind::Profile);
        // A picture already in the cache folder is shown at once; otherwise it is fetched below.
        // An empty cache path leads to neither, and the slot keeps its placeholder.
        Sprite* picture = !cached.empty() && Files::getInstance()->isFileExist(cached) ? Sprite::create(cached) : nullptr;
        own->removeChildByTag(TAG_PLAYER_PICTURE);
        if (picture) {
            picture->setPosition(slotSize.width / 2, slotSize.height / 2 - 11);
            const Size p = picture->getContentSize();
            // Each axis is scaled separately to fill 100 by 100, so a picture of 200 by 100 gets
            // 0.5 and 1 and is squeezed rather than cropped.
            if (p.width > 0 && p.height > 0) picture->setScale(100 / p.width, 100 / p.height);
            own->addChild(picture, 1, TAG_PLAYER_PICTURE);
        } else if (!cached.empty()) {
            // The life token ties the download to this screen's time on stage, which is what makes
            // capturing `this` acceptable here.
            WqHttpClient::getInstance()->startAsyncPictureLoad([this](WqURLRequest* r) { changePicture(r); },
                                                               user->facebookPic, own, 10, &lifeToken);
        }
    }
    own->setVisible(true);
    // The slot waits 0.8 seconds, slides in from the left edge and ends with a short bounce back
    // to scale 1.
    own->runAction(Sequence::create(DelayTime::create(0.8f), MoveTo::create(0.4f, Vec2(55 - gap.width / 4, 470)),
                                    ScaleTo::create(0.5f, 1.15f), ScaleTo::create(0.05f, 0.85f),
                                    ScaleTo::create(0.05f, 1.0f)));
}

// Free spins left over from earlier are kept per theme, with theme 1 at entry 0. The list can be
// shorter than the number of themes, and an id past its end means there are none.
void SlotGameScene::enterFreeSpinsWaiting() {
    const Model::UserPacket* user = player();
    if (!user || themeId < 1 || themeId > static_cast<int>(user->freeSpin.size())) return;
    const int count = user->freeSpin[themeId - 1];
    if (count <= 0) return;
    // Set before startSpin is called below, so that the spin already finds the screen in free spin
    // mode.
    isFreeSpin = true;
    playEffect("sounds/scatter.mp3");
    const Size gap = getScreenGapNormalized();
    Sprite* bar = Sprite::create("ui/game/freespin_bar.png");
    if (!bar) bar = Sprite::create();
    bar->setPosition(490, 640 + gap.height / 2);
    rootNode->addChild(bar, 7, TAG_FREE_SPIN_BAR);
    if (Label* title = Label::createWithTTF(count < 2 ? "FREE SPIN" : "FREE SPINS", kTextFont, 25)) {
        title->setPosition(136, 28);
        bar->addChild(title);
    }
    if (Label* number = outlinedLabel(itos(count), kTextFont, 30, kOutlineColour, 1)) {
        number->setTextColor(Color4B(253, 181, 10, 255));
        number->setAnchorPoint(Vec2(1, 0.5f));
        number->setAdditionalKerning(-2.5f);
        number->setPosition(55, 30);
        bar->addChild(number, 0, TAG_FREE_SPIN_COUNT);
    }
    // The bar drops in from above the top edge while the first spin starts immediately, without
    // waiting for the slide or for a press.
    bar->runAction(MoveTo::create(0.5f, Vec2(490, 560 + gap.height / 4)));
    startSpin();
}

// ---- Stage

void SlotGameScene::onEnter() {
    CommonLayer::onEnter();
    Audio* audio = Audio::getInstance();
    if (audio->isBackgroundMusicPlaying()) audio->stopBackgroundMusic(true);
    // The first lobby sync waits 30 seconds, unlike the play logs below, which are asked for at
    // once and then on the timer.
    schedule(&SlotGameScene::syncData, 30.0f, REPEAT_FOREVER, 30.0f);
    const Model::ThemePacket* packet = theme();
    // Themes of this kind never ask for play logs, though the one-second refresh below runs for
    // them too.
    if (packet && packet->type != THEME_KIND_NO_PLAYERS) {
        syncPlayLogs(0);
        schedule(&SlotGameScene::syncPlayLogs, 30.0f);
    }
    schedule(&SlotGameScene::refreshPlayers, 1.0f);
    // Keeps the device from dimming or locking during play; onExit has to turn it back, or the
    // setting would outlive this screen.
    WqLib::setIdleTimerDisabled(true);
}

void SlotGameScene::onExit() {
    Audio::getInstance()->stopAllEffects();
    // Undoes what onEnter scheduled, so entering again does not depend on timers left from the
    // last time.
    unschedule(&SlotGameScene::syncData);
    unschedule(&SlotGameScene::syncPlayLogs);
    unschedule(&SlotGameScene::refreshPlayers);
    WqLib::setIdleTimerDisabled(false);
    // The base ends lifeToken: whatever is still on its way back (spin, sync, play logs, pictures)
    // finds nothing to run on.
    CommonLayer::onExit();
}

SlotGameScene::~SlotGameScene() {
    // The screen holds a reference to the last spin result and gives it back here.
    if (slotResult) {
        slotResult->release();
        slotResult = nullptr;
    }
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    TextureCache* textures = TextureCache::getInstance();
    const std::string folder = themeFolder(themeId);
    // Removing frames does not drop the texture they were cut from, so each plist is followed by
    // its own texture. The caches go by path, so these names must stay the same as those used for
    // loading, or the memory is not freed.
    frames->removeSpriteFramesFromFile(themeFile(format("item_%d.plist", themeId)));
    textures->removeTextureForKey(themeFile(format("item_%d.pvr.ccz", themeId)));
    frames->removeSpriteFramesFromFile(folder + format("/bonus_%d.plist", themeId));
    textures->removeTextureForKey(folder + format("/bonus_%d.pvr.ccz", themeId));
    frames->removeSpriteFramesFromFile(hotelFile("data/hotel%d/collection_%d.plist", hotelId));
    textures->removeTextureForKey(hotelFile("data/hotel%d/collection_%d.pvr.ccz", hotelId));
}

// ---- Lobby synchronisation

void SlotGameScene::syncData(float) {
    // Without a player there is no id to send; the timer simply tries again at its next turn.
    const Model::UserPacket* user = player();
    if (!user) return;
    WqHttpClient::getInstance()->startAsyncLoad(
        [this](WqURLRequest* request) {
            // A failed or unreadable answer changes nothing on screen, and the next sync is the
            // retry.
            if (request->status != WqURLRequest::Status::Ok) return;
            const LobbySyncAnswer answer = LobbySyncAnswer::parse(request->data.data(), request->data.size());
            if (!answer.ok) return;
            // Applied before the jackpot is read, so the label is set from the state after the
            // answer.
            answer.apply();
            if (!answer.hasJackpots) return;
            // The theme is looked up again here instead of being captured with the request,
            // because its packet may have changed while the answer was on its way. The label
            // exists only for jackpot themes and counts to the new amount.
            const Model::ThemePacket* packet = theme();
            if (packet && packet->type == THEME_KIND_JACKPOT && jackpotLabel) jackpotLabel->setNumberWithAnimate(packet->jackpotCoin);
        },
        HttpUtil::getBaseAddress() + "/user/syncLobbyData", format("user_id=%d", user->userId), nullptr, 10, &lifeToken);
}
