/*
 * Builds a hotel's lobby from the shared hotel, theme and user packets and handles the presses
 * made on it. Initialisation checks the hotel number and level, adds the bars, then places one
 * cabinet per usable machine entry and fills it as a slot machine or a bingo room. Theme numbers
 * double as node tags, which is how a pressed button tells its handler which machine it belongs
 * to. The button list and the busy flag are shared: builders append to the list, leaving for the
 * street switches it off, and the reward panels consult the flag before turning a play button back
 * on.
 */
#include "LobbyScene.h"

#include "Button.h"
#include "GameLinks.h"
#include "GameStyle.h"
#include "LobbyRules.h"
#include "NumberLabel.h"
#include "StaticVars.h"
#include "TopBar.h"
#include "WqLib.h"

#include "2d/Label.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "2d/TransitionFade.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "base/Director.h"
#include "base/Log.h"
#include "media/Animate.h"
#include "media/Animation.h"
#include "platform/Audio.h"
#include "platform/Random.h"

#include <cstdio>
#include <string>

using namespace engine;

namespace {

// An animation of the named pictures, each shown for the delay.
Animate* framesOf(const std::vector<std::string>& files, float delay) {
    // One pass lasts the number of pictures times the delay: four pictures at 0.2 seconds take 0.8
    // seconds. Callers wrap the result in a RepeatForever to keep it running.
    Animation* animation = Animation::create();
    for (const std::string& file : files) animation->addSpriteFrameWithFile(file);
    animation->setDelayPerUnit(delay);
    return Animate::create(animation);
}

std::string format(const char* pattern, int number) {
    // The pattern must hold exactly one int conversion (%d or %i). A result beyond 95 characters
    // is cut to fit the buffer.
    char text[96];
    std::snprintf(text, sizeof text, pattern, number);
    return text;
}

// An animation placed by its bottom-left corner, on an empty sprite anchored there.
Sprite* cornerAnimation(Node* parent, const Vec2& corner, Animate* animate, int z = 1) {
    // The sprite starts without a picture, and the animation supplies the frames. With the anchor
    // at (0, 0), frames of different sizes keep the same bottom-left corner instead of growing
    // around a centre.
    Sprite* sprite = Sprite::create();
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setPosition(corner);
    parent->addChild(sprite, z);
    sprite->runAction(RepeatForever::create(animate));
    return sprite;
}

// The bet plate with its text fitted to the plate less 40 units.
void addBetPlate(Node* cabinet, const Vec2& place, const std::string& text) {
    Sprite* plate = Sprite::create("ui/lobby/bet_bg.png");
    if (!plate) return;
    plate->setPosition(place);
    cabinet->addChild(plate, 5);
    Label* label = Label::createWithTTF(text, kTextFont, 25);
    if (!label) return;
    label->setTextColor(Color4B(255, 255, 0, 255));
    const Size size = plate->getContentSize();
    label->setPosition(size.width / 2, size.height / 2);
    const float room = size.width - 40;
    const float width = label->getContentSize().width;
    // The text is shrunk but never enlarged. On a 200-wide plate there is room for 160, so a
    // 320-wide text is scaled to 0.5 and a 100-wide one stays at 1. The test for a positive width
    // also guards the division.
    label->setScale(width > room && width > 0 ? room / width : 1.0f);
    plate->addChild(label);
}

// The pulse of a title inside an animated header.
void pulse(Node* node) {
    // Starting from 0 makes the title grow into view during the first half second. The scale
    // targets are absolute, so later rounds swing between 0.95 and 1.1 without drifting.
    node->setScale(0);
    node->runAction(
        RepeatForever::create(Sequence::create(ScaleTo::create(0.5f, 1.1f), ScaleTo::create(0.5f, 0.95f))));
}

} // namespace

Scene* LobbyScene::scene(int hotel) { return game::scene<LobbyScene>(hotel); }

LobbyScene* LobbyScene::create(int hotel) { return game::create<LobbyScene>(hotel); }

LobbyScene::~LobbyScene() = default;

bool LobbyScene::init(int number) {
    if (!CommonLayer::init()) return false;
    // Hotels are numbered from 1 while the list counts from 0, so hotel 3 is entry 2. The range
    // test must precede at(), which would throw outside the list. Without a user packet the level
    // counts as 0, and a hotel whose openLevel is above that refuses to build.
    const auto& hotels = StaticVars::s_hotelPacket;
    if (number < 1 || static_cast<std::size_t>(number) > hotels.size()) return false;
    Model::HotelPacket* entry = hotels.at(static_cast<std::size_t>(number - 1));
    const int level = StaticVars::s_userPacket ? StaticVars::s_userPacket->level : 0;
    if (!entry || level < entry->openLevel) return false;
    log("hotel #:%d", number);

    setTag(TAG_LOBBY_SCENE);
    // This has to be set before the bars and machines are built: the bottom bar receives the
    // number in its constructor, and buildBingoRoom picks its body picture from it.
    hotel = number;
    buttons.clear();

    Sprite* background = Sprite::create("ui/lobby/bg.jpg");
    if (!background) return false;
    background->setPosition(480, 320);
    rootNode->addChild(background, 0);

    // The top bar is made first because the bottom bar's build takes it as an argument. Both bars
    // route their shop presses to the same handler, which tells the wanted tab from the sender's
    // tag.
    topBar = addTopBar([this](Button* b) { menuActionShop(b); });
    if (Button* back = addBackButton([this](Button* b) { menuActionBack(b); })) buttons.push_back(back);

    bottomBar.reset(new BottomBar(this, BottomBar::Screen::Lobby, hotel));
    bottomBar->build(topBar, buttons, {[this](Button* b) { menuActionCollection(b); },
                                       [this](Button* b) { menuActionShop(b); }});

    buildMachines(*entry);
    return true;
}

// Turns the hotel's two text lists into cabinets. The spacing uses the count of all entries,
// skipped ones included, so a machine that cannot be shown leaves its place empty and the others
// do not move.
void LobbyScene::buildMachines(const Model::HotelPacket& entry) {
    const int count = lobby::machineSlotCount(entry.machineTheme);
    if (count == 0) return; // a hotel without machines lays out nothing
    const int themeCount = static_cast<int>(StaticVars::s_themePacket.size());
    const float gapWidth = getScreenGapNormalized().width;
    for (const lobby::MachineSlot& machine : lobby::machineRow(entry.machineTheme, entry.machineType, themeCount)) {
        // machineRow lets through only themes within 1..themeCount, so this index is in range; the
        // entry itself may still be null and is then passed over.
        Model::ThemePacket* data = StaticVars::s_themePacket.at(static_cast<std::size_t>(machine.theme - 1));
        if (!data) continue;
        log("type: %s, theme #: %d", machine.bingo ? "bingo" : "slot", machine.theme);
        Sprite* cabinet = nullptr;
        if (machine.bingo) {
            cabinet = Sprite::create("ui/lobby/bingo.png");
        } else {
            char file[64];
            std::snprintf(file, sizeof file, "lobby/%d_%s.png", machine.theme, "slot");
            cabinet = Sprite::create(file);
        }
        if (!cabinet) {
            log("lobby: no cabinet picture for theme %d", machine.theme);
            continue;
        }
        cabinet->setPosition(lobby::machineX(machine.index, count, visibleWidth, gapWidth), 320);
        // The cabinet carries its theme number as tag so that menuActionInfo can find it again
        // from the pressed button's tag.
        cabinet->setTag(machine.theme);
        // Cabinets share z 0 with the background, so they are drawn over it because they are added
        // later; the background must stay first.
        rootNode->addChild(cabinet, 0);
        if (machine.bingo)
            buildBingoRoom(cabinet, machine.theme, *data);
        else
            buildSlotCabinet(cabinet, machine.theme, *data);
    }
}

// Fills a slot cabinet in layers by z: lights at 1, top picture at 2, jackpot header at 4, bet
// plate at 5, buttons at 10. Play and leaderboard buttons join the shared list so that they are
// switched off together with the rest.
void LobbyScene::buildSlotCabinet(Sprite* cabinet, int theme, const Model::ThemePacket& data) {
    log("theme_type: %i", data.type);
    const Size size = cabinet->getContentSize();
    const float w = size.width;
    const float h = size.height;
    const bool jackpot = data.type == THEME_KIND_JACKPOT;

    if (Button* play = Button::create("ui/lobby/btn_play.png", [this](Button* b) { onMachineClick(b); }, Button::JELLY)) {
        play->setTag(theme);
        play->setPosition(w / 2, 152);
        cabinet->addChild(play, 10);
        buttons.push_back(play);
    }

    // The lights blink out of step: each cabinet draws its own pause once.
    const std::string base = format("lobby/%d_slot", theme);
    // The remainder is 0..99, so the pause runs from 0.5 to 2.48 seconds; a remainder of 25 gives
    // 1.0. The pause is part of the repeated sequence, so with the 0.8 seconds of lights that
    // cabinet blinks every 1.8 seconds.
    const float pause = 0.5f + static_cast<float>(Random::arc4random() % 100) / 50.0f;
    std::vector<std::string> lights;
    for (int i = 1; i <= 3; ++i) lights.push_back(base + "_" + std::to_string(i) + ".png");
    // The unnumbered picture closes each round, after the three numbered ones.
    lights.push_back(base + ".png");
    Sprite* lightSprite = Sprite::create();
    lightSprite->setAnchorPoint(Vec2(0, 0));
    lightSprite->setPosition(0, 0);
    cabinet->addChild(lightSprite, 1);
    lightSprite->runAction(RepeatForever::create(Sequence::create(DelayTime::create(pause), framesOf(lights, 0.2f))));

    if (Button* board = Button::create("ui/lobby/bt_leaderboard.png", [this](Button* b) { menuActionLeaderboard(b); },
                                       Button::JELLY)) {
        board->setTag(theme);
        // Anchored at its top-right corner, the button hugs the cabinet's right edge whatever its
        // own width. Jackpot cabinets place it 15 units lower.
        board->setAnchorPoint(Vec2(1, 1));
        board->setPosition(w, h - (jackpot ? 95 : 80));
        cabinet->addChild(board, 10);
        buttons.push_back(board);
    }

    if (jackpot) {
        if (Sprite* header = Sprite::create("ui/game/jackpot_bg_1.png")) {
            header->setPosition(w / 2, 415);
            cabinet->addChild(header, 4);
            header->runAction(RepeatForever::create(
                framesOf({"ui/game/jackpot_bg_0.png", "ui/game/jackpot_bg_1.png", "ui/game/jackpot_bg_2.png"}, 0.25f)));
            if (Sprite* title = Sprite::create("ui/game/jackpot_txt.png")) {
                title->setPosition(160, 70);
                header->addChild(title, 1);
                pulse(title);
            }
            const Color4B green(137, 255, 3, 255);
            if (NumberLabel* amount = NumberLabel::create(data.jackpotCoin, kTextFont, 32)) {
                amount->setTextColor(green);
                amount->enableOutline(green, 1);
                // The right edge is fixed at x 260, so a longer amount extends to the left,
                // towards the dollar sign at x 50.
                amount->setAnchorPoint(Vec2(1, 0.5f));
                amount->setPosition(260, 40);
                header->addChild(amount, 1);
            }
            if (Label* dollar = Label::createWithTTF("$", kTextFont, 32)) {
                dollar->setTextColor(green);
                dollar->enableOutline(green, 1);
                dollar->setPosition(50, 40);
                header->addChild(dollar, 1);
            }
        }
        // A jackpot theme advertises its fixed cost per spin. The return right after it keeps the
        // ordinary top picture and the minimum bet plate off this cabinet.
        addBetPlate(cabinet, Vec2(w / 2, 68), "$ " + toScoreString(data.fixedCost) + " to SPIN");
        return;
    }
    if (Sprite* top = Sprite::create(base + "_top_1.png")) {
        top->setAnchorPoint(Vec2(0, 0));
        top->setPosition(0, 0);
        cabinet->addChild(top, 2);
    }
    addBetPlate(cabinet, Vec2(w / 2, 65), "MIN BET $ " + toScoreString(data.betMin));
}

// Fills a bingo room: the body picture, the play button, the running lights, a header that depends
// on the theme kind, and a hidden reward panel opened by the info button. Later pieces do not
// depend on the header, so a missing header picture leaves the panel usable.
void LobbyScene::buildBingoRoom(Sprite* cabinet, int theme, const Model::ThemePacket& data) {
    log("theme: %d", theme);
    const Size size = cabinet->getContentSize();
    const float w = size.width;
    const float h = size.height;

    if (Sprite* body = Sprite::create(format("ui/lobby/bingo_body_%d.png", lobby::bingoBody(hotel)))) {
        body->setPosition(w / 2, h / 2 - 10);
        cabinet->addChild(body, 1);
    }
    Button* play = Button::create("ui/lobby/btn_play.png", [this](Button* b) { onMachineClick(b); }, Button::JELLY);
    if (play) {
        play->setTag(theme);
        play->setPosition(w / 2, 212);
        cabinet->addChild(play, 10);
        buttons.push_back(play);
    }

    std::vector<std::string> lights;
    for (int i = 1; i <= 6; ++i) lights.push_back(format("ui/lobby/bingo_%i.png", i));
    cornerAnimation(cabinet, Vec2(0, -50), framesOf(lights, 0.1f), 2);

    // Auto-daub themes get a three-picture sign with a pulsing title inside it; other kinds get a
    // six-picture head whose round lasts 0.9 seconds.
    if (data.type == THEME_KIND_AUTO_DAUB) {
        if (Sprite* sign = Sprite::create("ui/lobby/autodaub_1.png")) {
            sign->setPosition(w / 2, 405);
            cabinet->addChild(sign, 3);
            sign->runAction(RepeatForever::create(framesOf(
                {"ui/lobby/autodaub_1.png", "ui/lobby/autodaub_2.png", "ui/lobby/autodaub_3.png"}, 0.25f)));
            if (Sprite* inner = Sprite::create("ui/lobby/autodaub_bingo.png")) {
                inner->setPosition(160, 90);
                sign->addChild(inner, 1);
                pulse(inner);
            }
        }
    } else {
        std::vector<std::string> head;
        for (int i = 1; i <= 6; ++i) head.push_back(format("ui/lobby/bingo_head_%i.png", i));
        cornerAnimation(cabinet, Vec2(0, 0), framesOf(head, 0.15f), 3);
    }

    // This button is not put in the shared list, so setButtonsEnabled leaves it alone and it can
    // still be pressed while the lobby is busy. That is why menuActionInfo checks the busy flag
    // before it enables play.
    if (Button* info = Button::create("ui/lobby/bt_info.png", [this](Button* b) { menuActionInfo(b); }, Button::JELLY)) {
        info->setTag(theme);
        info->setAnchorPoint(Vec2(1, 1));
        info->setPosition(w, h - 80);
        cabinet->addChild(info, 10);
    }

    // The panel is itself a button bound to the same handler, so pressing it closes it. Its own
    // tag, instead of a theme number, lets the handler tell it from the info button. It starts
    // both hidden and disabled, and the two states change together from then on.
    Button* panel = Button::create("ui/lobby/info_bg.png", [this](Button* b) { menuActionInfo(b); }, Button::JELLY);
    if (!panel) return;
    panel->setTag(kInfoPanelTag);
    panel->setPosition(w / 2, h / 2 - 20);
    panel->setVisible(false);
    panel->setEnable(false);
    cabinet->addChild(panel, 20);
    const Size p = panel->getContentSize();
    const char* titles[] = {"BINGO", "REWARDS"};
    for (int i = 0; i < 2; ++i) {
        if (Label* title = Label::createWithTTF(titles[i], kTitleFont, 30)) {
            title->setPosition(p.width / 2, p.height - (i == 0 ? 40 : 70));
            panel->addChild(title);
        }
    }
    // Each row gives the icon, the height on the panel, the index into the theme's payout lists
    // and the number format. On a 300-high panel the rows stand at 180, 120 and 60.
    const struct {
        const char* icon;
        float y;
        std::size_t row;
        bool scoreForm;
    } rows[] = {{"ui/gem_tiny.png", p.height * 3 / 5, 0, false},
                {"ui/chip_tiny.png", p.height * 2 / 5, 1, true},
                {"ui/coin_tiny.png", p.height / 5, 2, false}};
    for (const auto& row : rows) {
        Sprite* icon = Sprite::create(row.icon);
        // A 40-wide icon covers x 25 to 65 and the text starts at 73. Without the icon the width
        // counts as 0 and the text moves left to 33.
        const float iconWidth = icon ? icon->getContentSize().width : 0;
        if (icon) {
            icon->setPosition(iconWidth / 2 + 25, row.y);
            panel->addChild(icon);
        }
        // A payout list with too few rows is replaced by an empty one, so the line shows a range
        // from zero to zero instead of reading past the end.
        const lobby::RewardRange range =
            lobby::rewardRange(row.row < data.payout.size() ? data.payout[row.row] : Model::IntList(), data.columnCount);
        auto write = [&](long long v) { return row.scoreForm ? toScoreString(v) : toShortString(v); };
        if (Label* text = Label::createWithTTF(write(range.low) + " - " + write(range.high), kTextFont, 30)) {
            text->setTextColor(Color4B(255, 255, 0, 255));
            text->setAnchorPoint(Vec2(0, 0.5f));
            text->setPosition(iconWidth + 33, row.y);
            panel->addChild(text);
        }
    }
}

// Restarts the lobby music on each entry if music is on, stopping whatever was playing first, and
// starts the one-second tick that drives the bonus countdown. onExit takes the tick down again.
void LobbyScene::onEnter() {
    CommonLayer::onEnter();
    Audio* audio = Audio::getInstance();
    if (StaticVars::s_isMusicOn) {
        if (audio->isBackgroundMusicPlaying()) {
            audio->stopBackgroundMusic();
            log("bgm playing");
        }
        audio->playBackgroundMusic("sounds/lobby_bg.mp3", true);
        audio->setBackgroundMusicVolume(0.5f);
    }
    schedule(&LobbyScene::updateBonusTime, 1.0f);
}

// Undoes what onEnter scheduled before handing over to the base class. It stops sound effects but
// issues no stop for the background music.
void LobbyScene::onExit() {
    Audio::getInstance()->stopAllEffects();
    unschedule(&LobbyScene::updateBonusTime);
    stopAllActions();
    CommonLayer::onExit();
}

// Switching on works in two steps: first the whole list, then the bonus button by its own rule.
// The second step must come last, or the loop could leave that button on when no bonus is offered,
// should the list contain it.
void LobbyScene::setButtonsEnabled(bool enabled) {
    for (Button* button : buttons)
        if (button) button->setEnable(enabled);
    // The bonus button is on only while the bonus is offered.
    if (enabled && bottomBar && bottomBar->bonusButton) bottomBar->bonusButton->setEnable(bottomBar->bonusReady());
}

// The counterpart of the three busy steps in menuActionBack. An action that ends without leaving
// the lobby must come through here, or the indicator and the disabled buttons would remain.
void LobbyScene::endBusy() {
    busy = false;
    stopIndicator();
    setButtonsEnabled(true);
}

// A null scene leaves the lobby on stage, which lets menuActionCollection pass on its result
// unchecked.
void LobbyScene::replaceWith(Scene* next, float fade) {
    if (!next) return;
    Director::getInstance()->replaceScene(TransitionFade::create(fade, next));
}

void LobbyScene::menuActionBack(Button*) {
    // The street is built before anything is locked. If the link is unset or yields null, the
    // method returns with the buttons still on and the lobby usable.
    Scene* street = GameLinks::get().mainScene ? GameLinks::get().mainScene() : nullptr;
    if (!street) {
        log("lobby: the street is not available");
        return;
    }
    busy = true;
    startIndicator();
    setButtonsEnabled(false);
    // The old scene stays alive during the one-second fade, so the countdown is stopped now
    // instead of waiting for onExit.
    unschedule(&LobbyScene::updateBonusTime);
    replaceWith(street, 1.0f);
}

void LobbyScene::menuActionCollection(Button*) {
    Scene* board = GameLinks::get().collectionDetailScene ? GameLinks::get().collectionDetailScene(TAG_LOBBY_SCENE, hotel, 0)
                                                          : nullptr;
    replaceWith(board, 0.5f);
}

void LobbyScene::menuActionShop(Button* sender) {
    const int tag = sender ? sender->getTag() : 0;
    // The sender's tag chooses the tab when it is one of the two known values; any other tag, or
    // no sender, opens the coins tab.
    const int tab = tag == SHOP_TAB_COINS || tag == SHOP_TAB_CHIPS ? tag : SHOP_TAB_COINS;
    Node* shop = GameLinks::get().shopLayer ? GameLinks::get().shopLayer(tab) : nullptr;
    if (shop) addChild(shop, ZORDER_SHOP);
}

void LobbyScene::menuActionLeaderboard(Button* sender) {
    if (!sender) return;
    // The leaderboard button's tag is the theme number given in buildSlotCabinet, so it selects
    // the board to show.
    Node* board = GameLinks::get().leaderboardLayer ? GameLinks::get().leaderboardLayer(sender->getTag()) : nullptr;
    if (board) addChild(board, ZORDER_LEADERBOARD);
}

void LobbyScene::menuActionSetting(Button*) {
    Node* setting = GameLinks::get().settingLayer ? GameLinks::get().settingLayer() : nullptr;
    if (setting) addChild(setting, 10);
}

// Serves two senders. The info button toggles the panel of the cabinet whose tag equals its own
// theme number; the panel, recognised by its fixed tag, closes itself and finds its cabinet as its
// parent.
void LobbyScene::menuActionInfo(Button* sender) {
    if (!sender) return;
    Node* cabinet = nullptr;
    Button* panel = nullptr;
    if (sender->getTag() == kInfoPanelTag) {
        panel = sender;
        cabinet = sender->getParent();
    } else {
        cabinet = rootNode->getChildByTag(sender->getTag());
        panel = cabinet ? dynamic_cast<Button*>(cabinet->getChildByTag(kInfoPanelTag)) : nullptr;
    }
    if (!cabinet || !panel) return;
    // The play button bears the same theme number as its cabinet. The info button shares that tag,
    // so play must be added before it at the same z for this lookup to meet play first.
    Button* play = dynamic_cast<Button*>(cabinet->getChildByTag(cabinet->getTag()));
    bool open;
    if (sender == panel)
        open = false;
    else
        open = !panel->isVisible();
    panel->setVisible(open);
    panel->setEnable(open);
    // The play button is off while the panel is open, and while the lobby is busy.
    if (play) play->setEnable(!open && !busy);
}
