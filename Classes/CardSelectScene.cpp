// The card selection: building the screen, the card choice, the start request, the voice, the
// sound preload, the countdown and the ways out (round, lobby, shop, collection board, patterns).
#include "CardSelectScene.h"

#include "BingoGameScene.h"
#include "BingoReportSender.h"
#include "BingoRules.h"
#include "Button.h"
#include "CardSelectRules.h"
#include "DauberLayer.h"
#include "GameLinks.h"
#include "GameStyle.h"
#include "HttpUtil.h"
#include "ModalLayer.h"
#include "NumberLabel.h"
#include "PopupLayer.h"
#include "StaticVars.h"
#include "TopBar.h"

#include "2d/Label.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "2d/TransitionFade.h"
#include "actions/ActionEase.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "base/Director.h"
#include "base/Log.h"
#include "media/Animate.h"
#include "media/Animation.h"
#include "platform/Audio.h"
#include "platform/Files.h"
#include "platform/Random.h"
#include "platform/Settings.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

using namespace engine;

namespace {

// The pattern must take exactly one int. Results beyond 159 characters are cut to fit the buffer.
std::string format(const char* pattern, int number) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, number);
    return text;
}

// Returns null when the label cannot be made, so callers test the result before placing it.
Label* styledLabel(const std::string& text, const char* font, float size, const Color4B& colour) {
    Label* label = Label::createWithTTF(text, font, size);
    if (label) label->setTextColor(colour);
    return label;
}

// A title in the bingo screens' look: outlined 23,0,47 two wide, letters closer together.
Label* titleLabel(const std::string& text, const char* font, float size, const Color4B& colour, float kerning) {
    Label* label = styledLabel(text, font, size, colour);
    if (!label) return nullptr;
    label->enableOutline(Color4B(23, 0, 47, 255), 2);
    label->setAdditionalKerning(kerning);
    return label;
}

// A null scene leaves the current screen in place, which lets callers pass on the result of a link
// that may be unset.
void replaceWithFade(Scene* next) {
    if (next) Director::getInstance()->replaceScene(TransitionFade::create(0.5f, next, Color3B(0, 0, 0)));
}

// The shared x of the side buttons; only their y differs.
const float kColumnX = 862;

} // namespace

Scene* CardSelectScene::scene(int hotel, int theme) { return game::scene<CardSelectScene>(hotel, theme); }

CardSelectScene* CardSelectScene::create(int hotel, int theme) { return game::create<CardSelectScene>(hotel, theme); }

// The countdown clips are loaded for both voices because the voice is picked only after the start
// answer, and roundSounds does not list them.
CardSelectScene::CardSelectScene() : soundsReady(WqLib::makeIntAnswer(0)) {
    Audio* audio = Audio::getInstance();
    for (const char* voice : {"w_", "m_"})
        for (int n = 1; n <= 3; ++n) audio->preloadEffect(std::string("sounds/") + voice + "countdown_" + std::to_string(n) + ".mp3");
}

CardSelectScene::~CardSelectScene() = default;

// An installed picture wins over the bundled one. The bundled path is returned without a check, so
// init has to cope with a sprite that fails to load.
std::string CardSelectScene::roundBoxFile(int theme) {
    const std::string installed = Files::getInstance()->getWritablePath() + format("data/theme%d/round_box.png", theme);
    if (Files::getInstance()->isFileExist(installed)) return installed;
    return format("theme%d/round_box.png", theme);
}

// 0 without a theme packet; init then takes cardMax as 0 too and draws no cards.
int CardSelectScene::fixedCost() const {
    const Model::ThemePacket* data = BingoRules::themePacket(theme);
    return data ? data->fixedCost : 0;
}

// Builds the screen from the theme packet (prices, number of slots) and the user packet (how many
// slots are open, keys). Either may be null, and then counts as zero.
bool CardSelectScene::init(int hotelNumber, int themeNumber) {
    if (!CommonLayer::init()) return false;
    setTag(TAG_CARD_SELECT_SCENE);
    hotel = hotelNumber;
    theme = themeNumber;
    cardCount = 0;
    // Back to 0 so that clockStart waits for this round's sounds.
    soundsReady->store(0);
    const Model::ThemePacket* data = BingoRules::themePacket(theme);
    const Model::UserPacket* player = StaticVars::s_userPacket;
    const Size gap = getScreenGapNormalized();
    // A quarter of the screen gap; the side buttons and the round box are lowered by fractions of
    // it.
    const float g = gap.height / 4;

    // The installed pack's background, else the bundled copy.
    std::string background = Files::getInstance()->getWritablePath() + format("data/theme%d/bg.jpg", theme);
    if (!Files::getInstance()->isFileExist(background)) background = format("theme%d/bg.jpg", theme);
    if (Sprite* bg = Sprite::create(background)) {
        bg->setPosition(designWidth / 2, designHeight / 2);
        rootNode->addChild(bg);
    }

    topBar = addTopBar([this](Button* b) { menuActionShop(b); });
    backButton = addBackButton([this](Button* b) { menuActionBack(b); });

    // Adds a side button both to the scene and to `buttons`, so that setButtonsEnabled reaches it.
    // Returns null if the picture fails, and the decorations are then skipped.
    auto columnButton = [this](const char* file, float y, Button::Callback action) -> Button* {
        Button* button = Button::create(file, action, Button::SCALE_DOWN);
        if (!button) return nullptr;
        button->setPosition(kColumnX, y);
        rootNode->addChild(button);
        buttons.push_back(button);
        return button;
    };
    if (Button* power = columnButton("ui/bingo_cardselect/bt_poweritem.png", 328 - 0.3f * g,
                                     [this](Button* b) { menuActionShop(b); })) {
        // menuActionShop reads the shop tab from the sender's tag, so one handler serves several
        // buttons.
        power->setTag(SHOP_TAB_ITEMS);
        powerCountLabel = styledLabel(std::to_string(StaticVars::getPowerCount()), kTextFont, 30, kWhiteColour);
        if (powerCountLabel) {
            powerCountLabel->setPosition(120, 41);
            power->addChild(powerCountLabel);
        }
    }
    if (Button* collection = columnButton("ui/bingo_cardselect/btn_collection.png", 475 - g / 2,
                                          [this](Button* b) { menuActionCollection(b); })) {
        collection->setTag(theme);
        if (Sprite* light = Sprite::create("ui/bingo_cardselect/btn_collection_light.png")) {
            light->setAnchorPoint(Vec2(0, 0));
            light->setPosition(0, 0);
            collection->addChild(light);
            // One blink takes 0.8 s: 0.1 out, 0.1 in, 0.6 lit.
            light->runAction(RepeatForever::create(
                Sequence::create(FadeOut::create(0.1f), FadeIn::create(0.1f), DelayTime::create(0.6f))));
        }
        if (Label* count = styledLabel(std::to_string(StaticVars::getCollectionCount(hotel)), kTextFont, 45,
                                       Color4B(246, 202, 39, 255))) {
            // Anchored at the right edge, so a two-digit count grows to the left, away from the
            // "/16".
            count->setAnchorPoint(Vec2(1, 0.5f));
            count->setPosition(98, 44);
            collection->addChild(count);
        }
        if (Label* total = styledLabel("/16", kTextFont, 30, kWhiteColour)) {
            total->setAnchorPoint(Vec2(1, 0.5f));
            total->setPosition(152, 41);
            collection->addChild(total);
        }
    }
    if (Button* keys = columnButton("ui/bingo_cardselect/bt_key.png", 213 - 0.3f * g, [this](Button* b) { menuActionShop(b); })) {
        keys->setTag(SHOP_TAB_KEYS);
        keyCountLabel = styledLabel(std::to_string(player ? player->keys : 0), kTextFont, 30, kWhiteColour);
        if (keyCountLabel) {
            keyCountLabel->setPosition(88, 39);
            keys->addChild(keyCountLabel);
        }
    }
    if (Button* winning = columnButton("ui/bingo_cardselect/bt_bingowin.png", 110 - 0.3f * g,
                                       [this](Button* b) { menuActionWinning(b); })) {
        // Cycles through the 13 winning patterns at half a second each, 6.5 s a pass; 30000 passes
        // last about 54 hours.
        Animation* patterns = Animation::create();
        for (int n = 1; n <= 13; ++n) patterns->addSpriteFrameWithFile(format("ui/bingo_cardselect/win_w%02d.png", n));
        patterns->setDelayPerUnit(0.5f);
        Sprite* shown = Sprite::create();
        shown->setPosition(88, 64);
        shown->setScale(9.0f / 11.0f);
        winning->addChild(shown);
        shown->runAction(Repeat::create(Animate::create(patterns), 30000));
    }

    roundBox = Sprite::create(roundBoxFile(theme));
    // An empty sprite takes the place of a missing picture, since the cards and the title need a
    // parent and later code uses roundBox without a test.
    if (!roundBox) roundBox = Sprite::create();
    roundBox->setPosition(384, 280 - 0.3f * g);
    roundBox->setTag(kRoundBoxTag);
    rootNode->addChild(roundBox);
    const Size box = roundBox->getContentSize();
    const float cx = box.width / 2;
    const float cy = box.height / 2;
    if (Label* title = titleLabel("Select No. of Cards to Play", kTitleFont, 40, Color4B(248, 221, 0, 255), -4)) {
        title->setPosition(cx, cy + 190);
        roundBox->addChild(title);
    }

    // cardMax is how many slots the theme shows, maxCard how many of them this player may use; the
    // rest are drawn locked.
    const int cardMax = data ? data->cardMax : 0;
    const int maxCard = player ? player->maxCard : 0;
    // Clamped to the slots that exist: cardMax 4 with maxCard 2 gives 2, with maxCard 6 gives 4.
    // setButtonsEnabled uses it to find the locked cards.
    _openCards = std::max(0, std::min(cardMax, maxCard));
    for (int i = 0; i < cardMax; ++i) {
        const bool open = i < maxCard;
        const std::string file =
            open ? format("ui/bingo_cardselect/card_%d.png", i + 1) : format("ui/bingo_cardselect/bingo_%d_0.png", i + 1);
        Button* card = Button::create(file, [this](Button* b) { menuActionCardSelect(b); }, Button::SCALE_DOWN);
        if (!card) continue;
        card->setSoundEffect("");
        // menuActionCardSelect subtracts 2000 from this tag to get the number of cards, so the
        // base tag and that number must stay in step.
        card->setTag(kFirstCardTag + i);
        // With cardMax 4, the third card (i = 2) opens the second row: 141 left of the centre and
        // at cy + 80 - 180 = cy - 100.
        card->setPosition(cx + CardSelectRules::columnOffset(i, cardMax),
                          cy - 10 + 90 - CardSelectRules::rowOf(i, cardMax) * 180);
        if (open) {
            const Size size = card->getContentSize();
            if (Sprite* bar = Sprite::create("ui/price_bar.png")) {
                bar->setPosition(size.width / 2 + 10, size.height / 2 - 65);
                card->addChild(bar);
                const Size barSize = bar->getContentSize();
                if (Sprite* chip = Sprite::create("ui/chip_small.png")) {
                    chip->setPosition(0, barSize.height / 2);
                    bar->addChild(chip);
                }
                // The price is for the whole choice, not per card: a fixed cost of 10 shows 30 on
                // the third button.
                if (Label* price = styledLabel(std::to_string(CardSelectRules::cardPrice(fixedCost(), i + 1)), kTextFont, 32,
                                               kWhiteColour)) {
                    price->setPosition(barSize.width / 2, barSize.height / 2);
                    bar->addChild(price);
                }
            }
        } else {
            card->setEnable(false);
        }
        // Cards start invisible and pop in one after another, an eighth of a second apart: the
        // fourth waits 0.3 + 3/8 = 0.675 s. The slight overshoot to 1.1 gives the bounce.
        card->setScale(0);
        card->runAction(Sequence::create(DelayTime::create(0.3f + static_cast<float>(i) / 8.0f), ScaleTo::create(0.2f, 1.1f),
                                         ScaleTo::create(0.05f, 0.99f), ScaleTo::create(0.02f, 1.0f)));
        roundBox->addChild(card);
        // In both lists: `buttons` for switching the whole screen, `cardButtons` for check marks
        // and for locking cards again.
        buttons.push_back(card);
        cardButtons.push_back(card);
    }

    if (topBar) topBar->refresh();
    return true;
}

// Enabling first turns on every button and then locks the cards from index _openCards on again.
// With 4 slots and 2 open, cards 2 and 3 go back off. Disabling needs no second pass.
void CardSelectScene::setButtonsEnabled(bool enabled) {
    for (Button* button : buttons)
        if (button) button->setEnable(enabled);
    for (std::size_t i = static_cast<std::size_t>(_openCards); enabled && i < cardButtons.size(); ++i)
        cardButtons[i]->setEnable(false);
}

void CardSelectScene::showNoChipsPopup() {
    if (getChildByTag(kNoChipsPopupTag)) return; // one popup at a time
    PopupMessage message("Not Enough Bingo Chips", "You do not have enough Bingo Chips. Go and get some now!");
    if (PopupLayer* popup = PopupLayer::create([this] { showShop(); }, message, false, SHOP_TAB_CHIPS)) {
        popup->setTag(kNoChipsPopupTag);
        addChild(popup, 200);
    }
}

// Handles a card choice: checks the chips, marks the card, then either starts at once or brings up
// the auto-daub overlay. Ignored once a start is under way.
void CardSelectScene::menuActionCardSelect(Button* sender) {
    if (!sender || starting) return;
    // Tag 2003 means three cards.
    const int cards = sender->getTag() - 2000;
    const int cost = CardSelectRules::cardPrice(fixedCost(), cards);
    const int chips = StaticVars::s_userPacket ? StaticVars::s_userPacket->chips : 0;
    cardCount = cards;
    // Provisional, without any auto-daub surcharge; startBingo works the cost out again.
    roundCost = cost;
    if (chips < cost) {
        showNoChipsPopup();
        return;
    }
    log("card select: %d cards for %d chips", cards, cost);
    // Only the label goes down here, as a preview: 500 chips and a cost of 30 show 470. The
    // packet's own balance stays as it is until the start answer arrives.
    if (topBar && topBar->chipLabel) topBar->chipLabel->setString(CardSelectRules::withCommas(static_cast<long long>(chips) - cost));
    // Clears the mark of an earlier choice, so that one card at a time carries it.
    for (Button* card : cardButtons) card->removeChildByTag(kCheckMarkTag);
    if (Sprite* check = Sprite::create("ui/bingo_cardselect/icon_check_l.png")) {
        check->setPosition(sender->getContentSize().width / 2, sender->getContentSize().height / 2);
        check->setTag(kCheckMarkTag);
        sender->addChild(check, 10);
    }
    playEffect("sounds/card_select.mp3");

    const Model::ThemePacket* data = BingoRules::themePacket(theme);
    // Other rooms, and a theme without a packet, start at once with no auto cards.
    if (!data || data->type != THEME_KIND_AUTO_DAUB) {
        startBingo(0);
        return;
    }
    // An auto-daub room: the box slides away, then the overlay for 3 or more cards.
    const float width = roundBox->getContentSize().width;
    // A short step to the right over 0.4 s, then out past the left edge to x = -width over 0.6 s,
    // and hidden at the end.
    roundBox->runAction(Sequence::create(
        EaseIn::create(MoveTo::create(0.4f, Vec2(roundBox->getPositionX() + 100, roundBox->getPositionY())), 0.4f),
        EaseIn::create(MoveTo::create(0.6f, Vec2(-width, roundBox->getPositionY())), 0.6f), Hide::create()));
    // Keeps the card count fixed while the box slides and the overlay is up, as the overlay was
    // made for this count.
    for (Button* card : cardButtons) card->setEnable(false);
    DauberLayer* overlay = DauberLayer::create(this, theme, cards);
    // Without an overlay the round can still be played, just with no auto cards.
    if (!overlay) {
        startBingo(0);
        return;
    }
    dauberLayer = overlay;
    const float height = overlay->getContentSize().height;
    overlay->setPosition(0, -height);
    // Rises from below the screen after 0.8 s, so it overlaps the last 0.2 s of the box's slide.
    overlay->runAction(Sequence::create(DelayTime::create(0.8f), MoveTo::create(0.4f, Vec2(0, 0))));
    rootNode->addChild(overlay, 10);
}

// Fixes the round's cost and begins the request chain: kept report, start request, answer, sound
// preload, countdown. Reached directly with 0 when there is no overlay.
void CardSelectScene::startBingo(int autoCards) {
    // One start at a time: a second press while the first is on its way sends nothing.
    if (starting || cardCount <= 0) return;
    // Stored before the chip check, so the choice is remembered even when the round turns out too
    // dear.
    Settings::getInstance()->setIntegerForKey("auto_daub", autoCards);
    Settings::getInstance()->flush();
    autoCount = autoCards;
    // The surcharge depends on the auto cards, so the price has to be worked out anew: fixed cost
    // 10, 3 cards, 2 auto and base cost 5 give 30 + 100 = 130.
    roundCost = CardSelectRules::roundCost(fixedCost(), cardCount, autoCount, StaticVars::s_autodaub_base_cost);
    const Model::UserPacket* player = StaticVars::s_userPacket;
    // Checked before `starting` is set, so a refused player can get chips and press again.
    if (!player || player->chips < roundCost) {
        showNoChipsPopup();
        return;
    }
    // Set before anything asynchronous begins; from here menuActionCardSelect and further
    // startBingo calls return at once.
    starting = true;
    setButtonsEnabled(false);
    startIndicator();
    // A report kept from an earlier round goes first, so that the server never meets it after the
    // new round is open; the start follows its answer (or its last failed resend).
    const std::weak_ptr<void> alive = lifeToken.watch();
    BingoReportSender::get().sendKept([this, alive] {
        if (!alive.expired()) sendStart();
    });
}

// Sends user id, cost and theme joined by "::", for example 42::130::2. The card counts are only
// logged, not sent. Three ints and the separators need at most 37 characters, well within the
// buffer.
void CardSelectScene::sendStart() {
    const Model::UserPacket* player = StaticVars::s_userPacket;
    char params[64];
    std::snprintf(params, sizeof params, "%d::%d::%d", player ? player->userId : 0, roundCost, theme);
    log("start bingo: %s (%d cards, %d auto)", params, cardCount, autoCount);
    HttpUtil::SharedUtil()->requestData(
        lifeToken, [this](Model::ResponseData* response) { onResponse_StartBingoGame(response); }, params,
        REQUEST::BINGO_START_GAME);
}

// Takes the started round over: new packet, cost deducted, voice chosen, sounds loading, clock
// waiting. Both the error path and the normal one release the response, after its last use.
void CardSelectScene::onResponse_StartBingoGame(Model::ResponseData* response) {
    stopIndicator();
    if (!isResponseOK(response)) {
        // The buttons stay off: the error popup's button restarts the game.
        networkError();
        releaseResponseData(response);
        return;
    }
    StaticVars::updatePacket(response);
    // Deducted after the packet update, so that a balance in the answer cannot overwrite the
    // deduction. The refresh follows both.
    if (StaticVars::s_userPacket) StaticVars::s_userPacket->chips -= roundCost;
    if (topBar) topBar->refresh();
    // Must come before the preload, since the prefix is part of the file paths.
    resetSoundPrefix();
    // The indicator stopped at the top is shown again for the sound loading; clockStart takes it
    // down when the panel appears.
    startIndicator();
    // The loader gets the shared flag that clockStart polls, so the clock may be started right
    // away.
    WqLib::preloadMultiSound(CardSelectRules::roundSounds(StaticVars::s_sound_prefix), soundsReady);
    clockStart();
    releaseResponseData(response);
}

// The prefix is static and outlives this screen, so the voices alternate from round to round. A
// random number is drawn only while no voice has been chosen yet.
void CardSelectScene::resetSoundPrefix() {
    const unsigned draw = StaticVars::s_sound_prefix.empty() ? Random::arc4random() : 0;
    StaticVars::s_sound_prefix = CardSelectRules::nextSoundPrefix(StaticVars::s_sound_prefix, draw);
    log("sound prefix: %s", StaticVars::s_sound_prefix.c_str());
}

// Reschedules itself in two stages: every half second until the sounds are ready, then once a
// second from the drawn start value to 0.
void CardSelectScene::clockStart() {
    if (soundsReady->load() == 0) {
        runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this] { clockStart(); })));
        return;
    }
    // -1 means that no countdown has begun, so the panel is built and the start value drawn on the
    // first pass only.
    if (countdown == -1) {
        Sprite* panel = Sprite::create("ui/bingo_cardselect/black_bg.png");
        if (!panel) panel = Sprite::create();
        panel->setPosition(-374, 260.5f);
        panel->setTag(kCountdownPanelTag);
        rootNode->addChild(panel, 20);
        const Size size = panel->getContentSize();
        if (Sprite* timer = Sprite::create("ui/bingo_cardselect/timer.png")) {
            timer->setPosition(size.width / 2, size.height / 2);
            panel->addChild(timer);
        }
        if (Label* caption = styledLabel("Game Starts In", kTitleFont, 40, Color4B(229, 165, 22, 255))) {
            caption->setPosition(374, 140);
            panel->addChild(caption);
        }
        countdownLabel = styledLabel(CardSelectRules::clockText(0), kTextFont, 80, kWhiteColour);
        if (countdownLabel) {
            countdownLabel->setPosition(374, 80);
            panel->addChild(countdownLabel);
        }
        // Slides in from the left, 46 too far, then settles at 374.
        panel->runAction(Sequence::create(MoveTo::create(0.3f, Vec2(420, 260.5f)), MoveTo::create(0.1f, Vec2(374, 260.5f))));
        // Starts between 4 and 9: a draw of 17 gives 17 % 6 + 4 = 9. The lower bound of 4 leaves
        // room for the whole spoken 3, 2, 1. The modulo comes before the cast, which keeps a large
        // draw from turning negative.
        countdown = static_cast<int>(Random::arc4random() % 6) + 4;
        stopIndicator();
    }
    // The last three seconds are spoken, with the music turned down so that the voice is heard.
    if (countdown >= 1 && countdown <= 3) {
        if (StaticVars::s_isMusicOn) Audio::getInstance()->setBackgroundMusicVolume(0.1f);
        playEffect("sounds/" + StaticVars::s_sound_prefix + "countdown_" + std::to_string(countdown) + ".mp3");
    }
    if (countdownLabel) countdownLabel->setString(CardSelectRules::clockText(countdown));
    // 00:00 is drawn before leaving, and the return ends the chain with no further tick.
    if (countdown == 0) {
        goGameScene();
        return;
    }
    // The tick normally runs on the label and falls back to the scene without one. Whoever stops
    // the clock has to stop the actions of both, as menuActionBack does.
    if (countdownLabel)
        countdownLabel->runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([this] { clockStart(); })));
    else
        runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([this] { clockStart(); })));
    // Lowered after scheduling, as the callback reads it only a second later: a start of 5 shows
    // 5, 4, 3, 2, 1, 0.
    --countdown;
}

// Hands over the counts that startBingo priced, so they must not change during the countdown.
void CardSelectScene::goGameScene() {
    log("go bingo round: theme %d, %d cards, %d auto", theme, cardCount, autoCount);
    replaceWithFade(BingoGameScene::scene(hotel, theme, cardCount, autoCount));
}

// The lobby is built before anything is cancelled. If it is not available, the player stays here
// and a running start or countdown goes on.
void CardSelectScene::menuActionBack(Button*) {
    const GameLinks& links = GameLinks::get();
    Scene* lobby = links.lobbyScene ? links.lobbyScene(hotel) : nullptr;
    if (!lobby) {
        log("card select: the lobby is not available");
        return;
    }
    // What is still on its way (the start answer, the countdown) ends here: the screen is left.
    lifeToken.invalidate();
    stopAllActions();
    // The label runs the clock's actions itself, and stopping the scene's own actions does not
    // reach them; a leftover tick could still open the round.
    if (countdownLabel) countdownLabel->stopAllActions();
    replaceWithFade(lobby);
}

// Opens the shop at the tab held in the sender's tag. Nothing happens when no shop is linked or it
// returns null.
void CardSelectScene::menuActionShop(Button* sender) {
    const int tab = sender ? sender->getTag() : SHOP_TAB_NONE;
    Node* shop = GameLinks::get().shopLayer ? GameLinks::get().shopLayer(tab) : nullptr;
    if (shop) addChild(shop, ZORDER_SHOP);
}

// The way to the shop from the no-chips popup, which has no button to pass, so the chips tab is
// fixed.
void CardSelectScene::showShop() {
    Node* shop = GameLinks::get().shopLayer ? GameLinks::get().shopLayer(SHOP_TAB_CHIPS) : nullptr;
    if (shop) addChild(shop, ZORDER_SHOP);
}

// Keys and power items may have been bought, so both counts are read afresh.
void CardSelectScene::didShopClosed() {
    const Model::UserPacket* player = StaticVars::s_userPacket;
    if (keyCountLabel) keyCountLabel->setString(std::to_string(player ? player->keys : 0));
    if (powerCountLabel) powerCountLabel->setString(std::to_string(StaticVars::getPowerCount()));
}

// Passes this scene's tag along with hotel and theme. Without a link the null result makes
// replaceWithFade do nothing.
void CardSelectScene::menuActionCollection(Button*) {
    const GameLinks& links = GameLinks::get();
    replaceWithFade(links.collectionDetailScene ? links.collectionDetailScene(TAG_CARD_SELECT_SCENE, hotel, theme) : nullptr);
}

// Shows the 13 patterns in a popup over the screen. Missing pictures are skipped, and their places
// stay empty.
void CardSelectScene::menuActionWinning(Button*) {
    ModalLayer* modal = ModalLayer::create();
    if (!modal) return;
    addChild(modal, 100);
    Sprite* box = Sprite::create("ui/popup_bg_m.png");
    if (!box) box = Sprite::create();
    box->setPosition(480, 317.5f);
    modal->rootNode->addChild(box);
    const Size size = box->getContentSize();
    // The button sits inside the modal's own tree, so the captured pointer is used only while the
    // modal holds the button.
    if (Button* close = Button::create("ui/btn_close.png", [modal](Button*) { modal->menuActionClose(); }, Button::JELLY)) {
        close->setPosition(size.width - close->getContentSize().width / 3, size.height - close->getContentSize().height / 3);
        box->addChild(close);
    }
    if (Label* title = titleLabel("13 Ways to Win!", kTitleFont, 45, Color4B(255, 212, 0, 255), -4)) {
        title->setPosition(size.width / 2, size.height - 70);
        box->addChild(title);
        // The stars stand 35 beyond either end of the title, measured from its width so that they
        // follow the text.
        const float half = title->getContentSize().width / 2 + 35;
        for (float side : {-1.0f, 1.0f})
            if (Sprite* star = Sprite::create("ui/titles/title_star.png")) {
                star->setPosition(size.width / 2 + side * half, size.height - 70);
                box->addChild(star);
            }
    }
    for (int n = 1; n <= 13; ++n) {
        Sprite* pattern = Sprite::create(format("ui/bingo_cardselect/win_w%02d.png", n));
        if (!pattern) continue;
        // Rows of 5, 5 and 3, with columns counted from the middle. Pattern 7 gives (7 - 1) % 5 -
        // 2 = -1; pattern 13 gives 13 - 12 = 1, so it stands 127 right of the centre and 170 below
        // it.
        const int row = n <= 5 ? 0 : (n <= 10 ? 1 : 2);
        const int column = n <= 10 ? (n - 1) % 5 - 2 : n - 12;
        const float y = row == 0 ? 90 : (row == 1 ? -40 : -170);
        pattern->setPosition(size.width / 2 + column * 127, size.height / 2 + y);
        box->addChild(pattern);
    }
    // Grows from half size with a small bounce over 0.35 s while the 0.3 s fade runs.
    box->setScale(0.5f);
    runActionWithChildren(box, FadeIn::create(0.3f));
    box->runAction(Sequence::create(ScaleTo::create(0.15f, 1.1f), ScaleTo::create(0.1f, 0.95f), ScaleTo::create(0.1f, 1.0f)));
}

// On success the buttons come back through setButtonsEnabled, which keeps locked cards off. On
// failure their state is left alone and the error is shown.
void CardSelectScene::onResponseCallback(Model::ResponseData* response) {
    stopIndicator();
    if (isResponseOK(response)) {
        StaticVars::updatePacket(response);
        setButtonsEnabled(true);
    } else {
        networkError();
    }
    releaseResponseData(response);
}
