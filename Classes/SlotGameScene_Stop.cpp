// After the answer: landing the reels, the level-up and new-hotel popups, the XP gems and the
// collection chest, up to the hand-over to the result display.
#include "SlotGameScene.h"
#include "SlotGameScene_Private.h"

#include "Button.h"
#include "CollectionDetailLayer.h"
#include "GameLinks.h"
#include "GameStyle.h"
#include "ModalLayer.h"
#include "NumberLabel.h"
#include "PopupLayer.h"
#include "SlotSprite.h"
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
#include "platform/Audio.h"
#include "platform/Random.h"
#include "platform/Settings.h"

using namespace engine;

namespace {

// Lands the reels on the stored result and leads the player through whatever that result brings
// before showResult takes over. stopSpin gives the grid to the panel and starts any level-up
// popup; the landing callback, didSpinStop, then waits until no such popup is left. With no chest
// it launches the gems and calls showResult at once; with a chest, showResult is held back until
// the chest is closed or its award cannot be shown. The steps share slotResult and the two chest
// button pointers, and find open popups by their tags.
Label* addLabel(Node* parent, const std::string& text, const char* font, float size, const Vec2& at, int z = 0) {
    Label* label = Label::createWithTTF(text, font, size);
    if (!label || !parent) return label;
    label->setPosition(at);
    parent->addChild(label, z);
    return label;
}

// One beat lasts a second, so the icon pulses for ten seconds and ends at its normal size. Each
// call builds a new action, because one action cannot drive two nodes.
ActionInterval* pulseTenTimes() {
    return Repeat::create(Sequence::create(ScaleTo::create(0.5f, 1.1f), ScaleTo::create(0.5f, 1.0f)), 10);
}

} // namespace

void SlotGameScene::popIn(Node* node) {
    if (!node) return;
    node->runAction(popInAction());
}

void SlotGameScene::stopSpin() {
    if (!slotResult || !slotPanel) return;
    const bool accepted = slotPanel->stopSpin(
        slotResult->resultData, [this](Node* node) { didSpinStop(node); }, totalBet, slotResult->collectionPosition);
    if (!accepted) {
        // The reels refused the grid: go on without landing rather than leave the machine stuck.
        log("slot machine: the reels refused the result");
        // The zero delay puts didSpinStop off until this method has finished. Called directly, it
        // would run before levelUp adds its popup and would not wait for it, and the code below
        // would enable the spin button again.
        runAction(Sequence::create(DelayTime::create(0), CallFunc::create([this]() { didSpinStop(nullptr); })));
    }
    // Only an ordinary manual spin offers the stop button. didSpinStop disables it again once the
    // reels have landed.
    if (!isAutoSpin && !isBonusGame && !isFreeSpin && spinButton) {
        spinButton->setTexture("ui/game/btn_spin_stop.png");
        spinButton->setEnable(true);
    }
    // On a level-up the gained experience is not added to the bar; levelUp refreshes the bar from
    // the player's data instead. Free spins add nothing here.
    if (!slotResult->levelUp) {
        if (!isFreeSpin && topBar) topBar->addExp(slotResult->spinExp);
    } else {
        levelUp();
    }
    Model::ThemePacket* packet = theme();
    if (packet && packet->type == THEME_KIND_JACKPOT) {
        // After a jackpot win the packet holds the amount won while the label runs to the current
        // pot: with 90000 earned and 10000 current, the packet gets 90000 and the label 10000.
        // Otherwise both get the current pot.
        packet->jackpotCoin = slotResult->isJackpot ? slotResult->jackpotEarned : slotResult->jackpotCurrent;
        if (jackpotLabel) jackpotLabel->setNumberWithAnimate(slotResult->jackpotCurrent);
    }
}

// Relies on the player's data having been updated from the answer before stopSpin ran, so level,
// maxBet and the rewards are the new ones. Sound, top bar and hotel check come first because the
// popup part may return early.
void SlotGameScene::levelUp() {
    const Model::UserPacket* user = slotgame::player();
    if (!user) return;
    playEffect("sounds/levelup.mp3");
    if (topBar) {
        if (topBar->levelLabel) topBar->levelLabel->setString(itos(user->level));
        topBar->refreshExp();
    }

    // The new hotel's popup comes a second later, whether this one can be shown or not.
    for (int i = 0; i < static_cast<int>(StaticVars::s_hotelPacket.size()); ++i) {
        const Model::HotelPacket* hotel = StaticVars::s_hotelPacket.at(i);
        if (hotel->version >= 1 && hotel->openLevel == user->level) {
            log("check newhotel: _hotel: %i, hotel_open_level: %i", i, hotel->openLevel);
            // showUnlockHotel counts from 1, so index 2 becomes hotel 3. The number is captured by
            // value as the callback runs a second later. The break limits a level-up to the first
            // matching hotel.
            const int number = i + 1;
            runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([this, number]() { showUnlockHotel(number); })));
            break;
        }
    }

    // Without its picture there is no popup: an empty modal would swallow every touch, with no
    // button to close it, and hold the result back for ever.
    Sprite* background = Sprite::create("ui/levelup_bg.png");
    if (!background) {
        log("slot machine: no level-up picture; the popup is left out");
        return;
    }
    ModalLayer* popup = ModalLayer::create();
    if (!popup) return;
    // The tag is what makes didSpinStop wait and lets startSpin clear the popup, so it must stay
    // the same in all three places.
    addChild(popup, ZORDER_LEVEL_UP_POPUP, TAG_LEVEL_UP_POPUP);
    background->setPosition(480, 320);
    popup->rootNode->addChild(background, 20, TAG_LEVEL_UP_BACKGROUND);
    const float W = background->getContentSize().width;

    addLabel(background, "Lv", kTextFont, 35, Vec2(W / 2, 513));
    if (Label* level = addLabel(background, itos(user->level), "ChunkSix-Regular.ttf", 55, Vec2(W / 2, 472)))
        level->setTextColor(Color4B(Color3B::ORANGE, 255));

    // Icon and label are created independently, so the text still appears if the picture cannot be
    // loaded. The icon height is fixed; only the label height varies.
    auto bigger = [&](const char* picture, float x, const std::string& text, float labelY) {
        if (Sprite* icon = Sprite::create(picture)) {
            icon->setPosition(x, 215);
            background->addChild(icon);
            icon->runAction(pulseTenTimes());
        }
        if (Label* label = addLabel(background, text, kTitleFont, 28, Vec2(x, labelY))) {
            label->setTextColor(Color4B(255, 236, 0, 255));
            label->enableOutline(Color4B(0, 0, 0, 255), 2);
            label->setAdditionalKerning(-4);
        }
    };
    // Appending the new maximum keeps it from being announced twice: with a last bet of 500 and a
    // maxBet of 1000, 1000 is added, and at the next level-up 1000 < 1000 is false. An empty list
    // stays empty.
    if (!bets.empty() && bets.back() < user->maxBet) {
        bigger("ui/coin_big.png", W / 2 + 180, "Bigger Bet!", 165);
        bets.push_back(user->maxBet);
    }
    // The bonus label stands on its wheel, the bet label below its coins.
    if (user->level % 10 == 0) bigger("ui/roulette_small.png", W / 2 - 210, "Bigger\nBonus!", 215);

    addLabel(background, "Level Up Rewards!", kTextFont, 35, Vec2(W / 2, 262));
    for (int row = 0; row < 2; ++row) {
        const float y = row == 0 ? 213 : 165;
        const long long amount = row == 0 ? user->levelUpCoins : user->levelUpChips;
        if (Label* label = addLabel(background, toScoreString(amount), kTextFont, 45, Vec2(W / 2 - 45, y))) {
            // Anchored at the left edge, so amounts of different length start at the same x beside
            // their icons.
            label->setAnchorPoint(Vec2(0, 0.5f));
            label->setTextColor(Color4B(255, 255, 255, 255));
        }
        if (Sprite* icon = Sprite::create(row == 0 ? "ui/coin_small.png" : "ui/chip_small.png")) {
            icon->setPosition(W / 2 - 75, y);
            background->addChild(icon);
        }
    }

    // k mirrors the two stars: they start at x 320 and 640, move out by 50 and back by 5, and rest
    // at 275 and 685. Their z order of 10 is below the background's 20, so they slide out from
    // behind it. The four small turns cancel out.
    for (int k = -1; k <= 1; k += 2) {
        Sprite* star = Sprite::create(k < 0 ? "ui/levelup_bg_star_1.png" : "ui/levelup_bg_star_2.png");
        if (!star) continue;
        star->setPosition(480 + 160.0f * k, 410);
        popup->rootNode->addChild(star, 10);
        star->runAction(Sequence::create(
            DelayTime::create(0.35f), MoveBy::create(0.35f, Vec2(50.0f * k, 50)), MoveBy::create(0.05f, Vec2(-5.0f * k, -5)),
            RotateBy::create(0.1f, -10.0f * k), RotateBy::create(0.1f, 10.0f * k), RotateBy::create(0.1f, -10.0f * k),
            RotateBy::create(0.1f, 10.0f * k)));
    }

    float delay = 0;
    for (int burst = 0; burst < 5; ++burst) {
        // The first burst starts at once and each later one up to 0.99 seconds after the one
        // before, so the fifth starts after at most 3.96 seconds.
        if (burst > 0) delay += (Random::arc4random() % 100) * 0.01f;
        background->runAction(
            Sequence::create(DelayTime::create(delay), CallFunc::create([popup, background]() { popup->fireworks(background); })));
    }

    Button* back = Button::create("ui/btn_grey.png", [popup](Button*) { popup->menuActionClose(); }, Button::JELLY);
    if (back) {
        back->setPosition(W / 2 - 140, 90);
        background->addChild(back);
        addButtonLabel(back, "Back to Game", 32, -5);
    }
    Button* share = Button::create("ui/btn_fb_share.png", [popup](Button* s) { popup->menuActionLevelupShare(s); },
                                   Button::JELLY);
    if (share) {
        share->setPosition(W / 2 + 140, 90);
        background->addChild(share);
    }
    popIn(background);
}

// n counts from 1: with three hotels, 0 and 4 are turned away. The popup carries the level-up tag,
// so didSpinStop holds the result back for it as well.
void SlotGameScene::showUnlockHotel(int n) {
    if (n < 1 || n > static_cast<int>(StaticVars::s_hotelPacket.size())) return;
    // As for the level-up popup: no picture, no popup.
    Sprite* background = Sprite::create("ui/bg_unlock.png");
    if (!background) {
        log("slot machine: no new-hotel picture; the popup is left out");
        return;
    }
    ModalLayer* popup = ModalLayer::create();
    if (!popup) return;
    addChild(popup, ZORDER_LEVEL_UP_POPUP, TAG_LEVEL_UP_POPUP);
    background->setPosition(480, 320);
    background->setScale(0);
    popup->rootNode->addChild(background, 20, TAG_LEVEL_UP_BACKGROUND);
    const float W = background->getContentSize().width;
    const float H = background->getContentSize().height;

    char picture[64];
    std::snprintf(picture, sizeof picture, "ui/collection/hotel_%d.png", n);
    if (Sprite* hotel = Sprite::create(picture)) {
        hotel->setPosition(W / 2, H / 2 - 20);
        background->addChild(hotel);
    }
    if (Label* name = addLabel(background, StaticVars::s_hotelPacket.at(n - 1)->name, kTextFont, 40, Vec2(W / 2, 63)))
        name->setTextColor(Color4B(255, 255, 255, 255));

    if (Button* back = Button::create("ui/btn_grey.png", [popup](Button*) { popup->menuActionClose(); }, Button::JELLY)) {
        // A negative y of half the button's height hangs the button below the background with its
        // top edge on the lower border.
        back->setPosition(back->getContentSize().width / 2 + 10, -back->getContentSize().height / 2);
        background->addChild(back);
        addButtonLabel(back, "Back to Game", 32, -5);
    }
    if (Button* visit = Button::create("ui/btn_g_w.png", [this, n](Button*) { visitNewHotel(n); }, Button::JELLY)) {
        visit->setTag(1);
        visit->setPosition(W - 10 - visit->getContentSize().width / 2, -visit->getContentSize().height / 2);
        background->addChild(visit);
        addButtonLabel(visit, "Visit NEW HOTEL", 29, -5);
    }
    // The background was set to scale 0 above, so it stays invisible during this half second and
    // then pops in.
    background->runAction(Sequence::create(DelayTime::create(0.5f), popInAction()));
}

void SlotGameScene::visitNewHotel(int n) {
    // The choice is stored before the next scene is built, so it is already in place when
    // mainScene runs. If no scene comes back, the player stays here and the stored choice remains.
    Settings::getInstance()->setIntegerForKey("hotel", n);
    Settings::getInstance()->flush();
    Scene* next = GameLinks::get().mainScene ? GameLinks::get().mainScene() : nullptr;
    if (!next) return;
    Director::getInstance()->replaceScene(TransitionFade::create(0.5f, next));
}

// Runs as the landing callback, but also calls itself again with null while a popup is open.
// Everything above that wait must therefore stand being repeated; the node argument is not used.
void SlotGameScene::didSpinStop(Node*) {
    if (spinButton) {
        spinButton->setEnable(false);
        spinButton->setTexture("ui/game/btn_spin_dis.png");
    }
    // The reels have stopped: the player may leave again, also between the spins of a free-spin
    // series or auto mode.
    if (backButton) backButton->setEnable(true);
    gemCells.clear();

    // Checks again each second until no popup with this tag is left, then goes on with the result.
    if (getChildByTag(TAG_LEVEL_UP_POPUP)) {
        runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([this]() { didSpinStop(nullptr); })));
        return;
    }
    if (!slotResult) {
        showResult();
        return;
    }

    // A negative position means there is no chest on the grid. Gems are looked for only in that
    // case; with a chest, gemCells stays empty.
    if (slotResult->collectionPosition < 0) {
        const Model::IntTable& grid = slotResult->resultData;
        for (int i = 0; i < columnCount && i < static_cast<int>(grid.size()); ++i)
            for (int r = 0; r < 3 && r < static_cast<int>(grid[i].size()); ++r)
                if (grid[i][r] == SlotPanel::SYMBOL_GEM) gemCells.push_back(i * 3 + r);
        if (!gemCells.empty()) playEffect("sounds/wild.mp3");
        for (int cell : gemCells) {
            flyGems(cell);
            // The experience bar refreshes after a second, about when the first gem reaches it.
            // The result display does not wait for the gems.
            runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([this]() {
                                           if (topBar) topBar->refreshExp();
                                       })));
        }
        showResult();
    } else {
        // showResult is not called on this path, as the player has to deal with the chest first.
        // The free-spin counter below is still updated at once.
        buildChestPopup();
    }

    const Model::UserPacket* user = slotgame::player();
    // themeId counts from 1 while freeSpin counts from 0, so theme 3 reads entry 2. The range
    // check keeps an unlisted theme from reading outside the list.
    if (isFreeSpin && user && themeId >= 1 && themeId <= static_cast<int>(user->freeSpin.size())) {
        if (Node* bar = rootNode->getChildByTag(TAG_FREE_SPIN_BAR)) {
            freeSpinsShown = user->freeSpin[themeId - 1];
            const std::string count = itos(freeSpinsShown);
            for (int tag : {TAG_FREE_SPIN_COUNT, TAG_FREE_SPIN_COUNT_OTHER})
                if (Label* label = dynamic_cast<Label*>(bar->getChildByTag(tag))) label->setString(count);
        }
    }
}

void SlotGameScene::flyGems(int cell) {
    if (!topBar || !slotPanel) return;
    const int i = cell / 3, r = cell % 3;
    Node* column = slotPanel->getChildByTag(SlotPanel::TAG_COLUMN + i);
    if (!column) return;
    Vec2 start(static_cast<int>(column->getPositionX() - column->getContentSize().width / 2 + 150),
               static_cast<int>(320 + 20 + 225 - 150 * r - 75));
    // The gems become children of the top bar's root node, so the starting point is shifted by the
    // bar's position.
    start = start - topBar->getPosition();
    const Vec2 end = topBar->getExpPosition();
    for (int k = 0; k < 10; ++k) {
        Sprite* gem = Sprite::create("ui/gem.png");
        if (!gem) return;
        gem->setPosition(start);
        gem->setOpacity(0);
        topBar->rootNode->addChild(gem, 100);
        BezierConfig curve;
        curve.controlPoint1 = Vec2(600, 200 + static_cast<float>(Random::arc4random() % 200));
        curve.controlPoint2 =
            Vec2(900 - static_cast<float>(Random::arc4random() % 200), 400 + static_cast<float>(Random::arc4random() % 200));
        curve.endPosition = end;
        // Gems leave 0.2 seconds apart, invisible until their turn. The tenth starts after 1.8
        // seconds and removes itself at 3.4.
        gem->runAction(Sequence::create(DelayTime::create(0.2f * k), FadeIn::create(0.1f),
                                        Spawn::create(BezierTo::create(1.0f, curve), RotateTo::create(1.0f, 360)),
                                        Spawn::create(FadeOut::create(0.5f), ScaleTo::create(0.5f, 2)), RemoveSelf::create()));
    }
}

void SlotGameScene::buildChestPopup() {
    ModalLayer* popup = ModalLayer::create();
    if (!popup) {
        // With no popup there would be no button to continue with, so the spin goes straight to
        // its result.
        showResult();
        return;
    }
    addChild(popup, 90, TAG_CHEST_POPUP);
    Sprite* background = Sprite::create("ui/popup_bg_s.png");
    if (!background) {
        // Unlike the level-up popup, this one must appear even without its picture, because its
        // buttons lead on to the result. An empty 600 by 400 sprite gives them something to be
        // placed on.
        background = Sprite::create();
        background->setContentSize(Size(600, 400));
    }
    background->setPosition(480, 320);
    background->setScale(0);
    popup->rootNode->addChild(background, 0, TAG_CHEST_BACKGROUND);
    const float W = background->getContentSize().width;
    const float H = background->getContentSize().height;

    chestOpenButton = Button::create("ui/btn_g.png", [this](Button* s) { openChest(s); }, Button::JELLY);
    if (chestOpenButton) {
        // Anchored at its top left corner, right of the centre; the other button hangs by its top
        // right corner on the left. That leaves a gap of 25 between them whatever their widths.
        chestOpenButton->setAnchorPoint(Vec2(0, 1));
        chestOpenButton->setPosition(W / 2 + 10, -5);
        background->addChild(chestOpenButton);
        const float h = chestOpenButton->getContentSize().height;
        if (Label* open = addLabel(chestOpenButton, "OPEN", kTitleFont, 35, Vec2(80, h / 2))) {
            open->enableOutline(kOutlineColour, 2);
            open->setAdditionalKerning(-4);
        }
        if (Sprite* price = Sprite::create("ui/price_key.png")) {
            price->setPosition(200, h / 2);
            chestOpenButton->addChild(price);
            addLabel(price, "1", kTextFont, 35, Vec2(70, 35));
        }
    }
    chestBackButton = Button::create("ui/btn_grey.png", [this](Button*) { closeChest(); }, Button::JELLY);
    if (chestBackButton) {
        chestBackButton->setAnchorPoint(Vec2(1, 1));
        chestBackButton->setPosition(W / 2 - 15, -5);
        background->addChild(chestBackButton);
        addButtonLabel(chestBackButton, "Back to Game", 32, -5);
    }
    if (Sprite* chest = Sprite::create("ui/reward/treasurechest_close.png")) {
        chest->setAnchorPoint(Vec2(1, 0));
        // Centres the chest although it is anchored at its bottom right: a chest 200 wide on a 600
        // wide background has its right edge at 400. That corner stays in place when openChest
        // changes the picture.
        chest->setPosition(W / 2 + chest->getContentSize().width / 2, H / 2 - chest->getContentSize().height / 2);
        background->addChild(chest, 0, TAG_CHEST_PICTURE);
    }
    if (Label* title = addLabel(background, "Collection Chance!", kTitleFont, 50, Vec2(W / 2, H - 70)))
        title->setTextColor(Color4B(255, 212, 0, 255));
    addLabel(background, "A collection item is locked in chest.\nUse a key to open the chest.", kTextFont, 35,
             Vec2(W / 2, H / 4 - 20));
    popIn(background);
}

// Only checks that a key is there; the count is not lowered here. Without a key or a player, a
// message leading to the key shop appears and the chest stays open with both buttons working.
void SlotGameScene::openChest(Button*) {
    ModalLayer* popup = dynamic_cast<ModalLayer*>(getChildByTag(TAG_CHEST_POPUP));
    if (!popup) return;
    const Model::UserPacket* user = slotgame::player();
    if (user && user->keys > 0) {
        // One way out of the chest per spin: neither button works any more.
        if (chestOpenButton) chestOpenButton->setEnable(false);
        if (chestBackButton) chestBackButton->setEnable(false);
        playEffect("sounds/open_chest.mp3");
        Node* background = popup->rootNode->getChildByTag(TAG_CHEST_BACKGROUND);
        if (background) {
            if (Sprite* chest = dynamic_cast<Sprite*>(background->getChildByTag(TAG_CHEST_PICTURE)))
                chest->setTexture("ui/reward/treasurechest_open.png");
            const Size size = background->getContentSize();
            const Vec2 at(size.width / 2 - 5, size.height / 2 + 60);
            if (Sprite* light = Sprite::create("ui/reward/light_1.png")) {
                light->setPosition(at);
                background->addChild(light);
            }
            if (Sprite* light = Sprite::create("ui/reward/light_2.png")) {
                light->setPosition(at);
                background->addChild(light);
                light->runAction(
                    RepeatForever::create(Sequence::create(RotateTo::create(1.0f, 7), RotateTo::create(1.0f, -7))));
            }
        }
        // The open chest stays in view for a second. The collection is shown first, which also
        // clears the button pointers, and only then is the popup closed. It is looked up again by
        // tag because it may have gone in the meantime.
        runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([this]() {
                                       showCollection();
                                       if (auto* chest = dynamic_cast<ModalLayer*>(getChildByTag(TAG_CHEST_POPUP)))
                                           chest->menuActionClose();
                                   })));
        return;
    }
    PopupMessage message("Not Enough Keys", "You need more Keys to open Chests.");
    PopupLayer* box = PopupLayer::create([]() {}, [this]() { menuActionShopKeys(); }, message, false, SHOP_TAB_KEYS);
    if (box) addChild(box, 90);
}

// Leaves the chest unopened and moves on to the result. The lookup comes first, so a call without
// an open chest does not show the result a second time. The pointers are cleared before closing
// because the buttons belong to the popup.
void SlotGameScene::closeChest() {
    ModalLayer* popup = dynamic_cast<ModalLayer*>(getChildByTag(TAG_CHEST_POPUP));
    if (!popup) return;
    if (chestOpenButton) chestOpenButton->setEnable(false);
    if (chestBackButton) chestBackButton->setEnable(false);
    chestOpenButton = nullptr;
    chestBackButton = nullptr;
    popup->menuActionClose();
    showResult();
}

// Clears the button pointers first because the caller closes their popup next. Without a result or
// an award layer it goes on to showResult; when the layer does appear, showResult is not called
// from here.
void SlotGameScene::showCollection() {
    chestOpenButton = nullptr;
    chestBackButton = nullptr;
    if (!slotResult) {
        showResult();
        return;
    }
    const int position = slotResult->collectionPosition;
    // The position is used directly as an index into visibleCells, so it is checked at both ends,
    // and an entry may still be null. The award is shown even if no cell can be animated.
    if (slotPanel && position >= 0 && position < static_cast<int>(slotPanel->visibleCells.size()))
        if (SlotSprite* cell = slotPanel->visibleCells[position]) cell->runCollection();
    CollectionDetailLayer* award = CollectionDetailLayer::create(hotelId, slotResult->collectionItem, 1);
    if (!award) {
        showResult();
        return;
    }
    addChild(award, 100);
}
