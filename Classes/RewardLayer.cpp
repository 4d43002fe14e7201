/*
 * Builds the reward popup and takes it through one pass: the labels count up, OPEN ALL pays for
 * the chests or asks for keys, the rewards fly to their icons, and makeContinue puts CONTINUE
 * where OPEN ALL stood. The round's counters and the player's packet are shared through
 * StaticVars, so totals change there first and the labels are refreshed from them. openAllButton
 * doubles as the phase marker: once it is null the chest phase is over, and the shop handlers stop
 * locking and unlocking the buttons.
 */
#include "RewardLayer.h"

#include "BingoMedia.h"
#include "BingoRules.h"
#include "Button.h"
#include "ChestRules.h"
#include "CollectionDetailLayer.h"
#include "GameLinks.h"
#include "GameStyle.h"
#include "NumberLabel.h"
#include "StaticVars.h"
#include "TopBar.h"

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"

#include <string>

using namespace engine;

namespace {

// The collection item popup over the screen, above the screen's own nodes.
const int kCollectionZOrder = 11;
const int kNeedKeysZOrder = 1000;

// Callers use the result unchecked, so a missing file gives an empty sprite of the fallback size.
// Layout that reads the size, as for the background and the chest, then still has a usable number.
Sprite* picture(const std::string& file, const Size& fallback = Size(0, 0)) {
    if (Sprite* sprite = BingoMedia::makePicture(file)) return sprite;
    Sprite* sprite = Sprite::create();
    sprite->setContentSize(fallback);
    return sprite;
}

// Without a user packet the player counts as having no keys, so even one chest leads to the
// need-keys popup.
int playerKeys() { return StaticVars::s_userPacket ? StaticVars::s_userPacket->keys : 0; }

// Must agree with iconFor: both treat whatever is not XP, chips or coins as keys, so a reward
// flies to the icon of its own kind.
const char* rewardPicture(RewardType type) {
    switch (type) {
    case REWARD_XP: return "ui/reward/rwd_xp.png";
    case REWARD_CHIPS: return "ui/reward/rwd_chip.png";
    case REWARD_COINS: return "ui/reward/rwd_coin.png";
    default: return "ui/reward/rwd_key.png";
    }
}

// Takes half a second, 0.2 + 0.2 + 0.1, and ends at scale 1 so that the icon is left at its normal
// size.
FiniteTimeAction* pulse() {
    return Sequence::create(ScaleTo::create(0.2f, 1.3f), ScaleTo::create(0.2f, 0.9f), ScaleTo::create(0.1f, 1.0f), nullptr);
}

} // namespace

RewardLayer* RewardLayer::create(const Callback& continueCallback, int hotel, int theme) {
    return game::create<RewardLayer>(continueCallback, hotel, theme);
}

RewardLayer::~RewardLayer() = default;

int RewardLayer::chestCount() const { return StaticVars::getReward(REWARD_CHEST); }

Sprite* RewardLayer::iconFor(RewardType type) const {
    switch (type) {
    case REWARD_XP: return xpIcon;
    case REWARD_CHIPS: return chipIcon;
    case REWARD_COINS: return coinIcon;
    default: return keyIcon;
    }
}

// Buttons and labels that fail to create are skipped and their pointers stay null, which is why
// the other methods test them before use. The background and the chest come from picture() and are
// used without a test.
bool RewardLayer::init(const Callback& callback, int hotel_, int theme_) {
    if (!CommonLayer::init()) return false;
    setOpacity(127);
    continueCallback = callback;
    hotel = hotel_;
    theme = theme_;
    keysSpent = 0;
    collectionFound = false;

    background = picture("ui/popup_bg_l.png", Size(760, 600));
    background->setPosition(480, 320);
    rootNode->addChild(background);
    const float bw = background->getContentSize().width;
    const float cx = bw / 2;
    Sprite* title = picture("ui/titles/title_reward.png");
    title->setPosition(cx, 535);
    background->addChild(title);

    Sprite* highlight = picture("ui/reward/highlight_bg.png");
    highlight->setPosition(cx, 428.5f);
    highlight->setOpacity(120);
    background->addChild(highlight);
    // The three arrays are parallel: index i joins a picture, its icon field and its label field.
    // A change of order must be made in all three, or a label would count up under the wrong icon.
    const char* icons[4] = {"ui/icon_xp.png", "ui/icon_chip.png", "ui/icon_coin.png", "ui/icon_key.png"};
    Sprite** iconSlots[4] = {&xpIcon, &chipIcon, &coinIcon, &keyIcon};
    NumberLabel** labelSlots[4] = {&xpLabel, &chipLabel, &coinLabel, &keyLabel};
    for (int i = 0; i < 4; ++i) {
        Sprite* icon = picture(icons[i], Size(60, 60));
        // Four columns 150 apart and centred on cx: offsets -225, -75, 75 and 225.
        icon->setPosition(cx - 225 + 150 * i, 429);
        background->addChild(icon);
        *iconSlots[i] = icon;
        // Starts at 0 so that runAnimations has something to count up from.
        NumberLabel* label = NumberLabel::create(0, kTextFont, 35);
        if (label) {
            label->setPosition(icon->getPositionX(), icon->getPositionY() - 54);
            background->addChild(label);
        }
        *labelSlots[i] = label;
    }

    buyKeysButton = Button::create("ui/bingo_cardselect/bt_key.png", [this](Button* b) { menuActionBuyKeys(b); },
                                   Button::SCALE_DOWN);
    if (buyKeysButton) {
        const Size size = buyKeysButton->getContentSize();
        buyKeysButton->setAnchorPoint(Vec2(0.5f, 0));
        // Keeps the right edge 132 from the background's right side whatever the picture's width:
        // on a 760 wide background a 100 wide button is centred at 578 and ends at 628.
        buyKeysButton->setPosition(bw - size.width / 2 - 132, 157);
        background->addChild(buyKeysButton);
        keyCountLabel = textLabel(std::to_string(playerKeys()), 35);
        if (keyCountLabel) {
            keyCountLabel->setPosition(size.width / 2 - 5, size.height / 2 + 3);
            buyKeysButton->addChild(keyCountLabel);
        }
    }

    chest = picture("ui/reward/treasurechest_close.png", Size(200, 180));
    // The bottom right corner is the fixed point, because the count label is placed from it. With
    // the fallback sizes it lies at 380 + 100 - 15 = 465.
    chest->setAnchorPoint(Vec2(1, 0));
    chest->setPosition(cx + chest->getContentSize().width / 2 - 15, 150);
    background->addChild(chest);

    // Every reward screen has a chest to open.
    if (chestCount() <= 0) StaticVars::increaseReward(REWARD_CHEST, 1 - chestCount());
    // Read after the top-up: a count of 0 was raised by 1 - 0 = 1, so the label shows x1.
    chestCountLabel = textLabel("x" + std::to_string(chestCount()), 42);
    if (chestCountLabel) {
        chestCountLabel->setAnchorPoint(Vec2(0, 0.5f));
        chestCountLabel->setPosition(chest->getPositionX() + 6, chest->getPositionY() + 110);
        background->addChild(chestCountLabel);
    }

    openAllButton = Button::create("ui/btn_g_b.png", [this](Button* b) { menuActionOpenAll(b); }, Button::SCALE_DOWN);
    if (openAllButton) {
        openAllButton->setPosition(cx, 80);
        addButtonLabel(openAllButton, "OPEN ALL", 42, -5);
        background->addChild(openAllButton);
    }

    PopupBase::popIn(background);
    // The labels stand at 0 for the first 0.8 seconds, while the popup appears.
    runAction(Sequence::create(DelayTime::create(0.8f), CallFunc::create([this] { runAnimations(); }), nullptr));
    return true;
}

// Played on entering the scene and not in init, so a layer that is built but not yet added stays
// silent.
void RewardLayer::onEnter() {
    PopupBase::onEnter();
    BingoMedia::playSound("sounds/rewards.mp3");
}

// Used twice: after the popup has appeared, and again after the chest animation, when the same
// counters also hold what the chests gave.
void RewardLayer::runAnimations() {
    if (xpLabel) xpLabel->setNumberWithAnimate(StaticVars::getReward(REWARD_XP));
    if (chipLabel) chipLabel->setNumberWithAnimate(StaticVars::getReward(REWARD_CHIPS));
    if (coinLabel) coinLabel->setNumberWithAnimate(StaticVars::getReward(REWARD_COINS));
    if (keyLabel) keyLabel->setNumberWithAnimate(StaticVars::getReward(REWARD_KEYS));
}

// Both buttons are locked before anything is checked, so a second press can't pay twice. When keys
// are short they stay locked under the popup: BUY leads to didShopClosed, which unlocks them, and
// cancel leads to makeContinue, which removes OPEN ALL.
void RewardLayer::menuActionOpenAll(Button*) {
    if (!openAllButton) return;
    openAllButton->setEnable(false);
    if (buyKeysButton) buyKeysButton->setEnable(false);
    const int count = chestCount();
    // Having just enough is fine: 3 keys open 3 chests and leave 0. It is all or nothing, so 2
    // keys open none of the 3.
    if (playerKeys() < count) {
        showNeedKeys();
        return;
    }
    BingoMedia::playSound("sounds/open_chest.mp3");
    // Remembered because the keys are booked in two places: the player's packet pays now, and the
    // round's counter follows in menuActionContinue.
    keysSpent = count;
    if (StaticVars::s_userPacket) StaticVars::s_userPacket->keys -= keysSpent;
    if (keyCountLabel) keyCountLabel->setString(std::to_string(playerKeys()));

    const Model::ThemePacket* room = BingoRules::themePacket(theme);
    // A theme without a packet yields an empty table rather than a null access.
    const Model::IntTable table = room ? room->bingoBonusGameScore : Model::IntTable();
    // collectionFound goes in with the call and is read later by makeContinue, which shows the
    // item.
    chests = ChestRules::rollChests(count, table, BingoRules::bingoConfig().collectionPercent, collectionFound);
    // The totals are settled here, before anything moves; the flight that follows only displays
    // them. The callback comes after this loop so that it sees the final counters.
    for (const ChestData& reward : chests) StaticVars::increaseReward(reward.type, reward.amount);
    if (chestsOpened) chestsOpened(keysSpent);
    showChests();
}

void RewardLayer::showChests() {
    BingoMedia::setPicture(chest, "ui/reward/treasurechest_open.png");
    const float cx = background->getContentSize().width / 2;
    Sprite* light1 = picture("ui/reward/light_1.png");
    light1->setPosition(cx - 20, 294);
    background->addChild(light1);
    Sprite* light2 = picture("ui/reward/light_2.png");
    light2->setPosition(cx - 20, 309);
    background->addChild(light2);
    light2->runAction(RepeatForever::create(Sequence::create(RotateTo::create(1.0f, 7), RotateTo::create(1.0f, -7), nullptr)));

    // The chest's anchor is its bottom right: its middle is half a chest to the left.
    const Size chestSize = chest->getContentSize();
    const float chestY = chest->getPositionY();
    const int n = static_cast<int>(chests.size());
    bool pulses[4] = {false, false, false, false};
    for (int j = 0; j < n; ++j) {
        ChestData& reward = chests[static_cast<std::size_t>(j)];
        Sprite* icon = picture(rewardPicture(reward.type), Size(80, 80));
        icon->setPosition(cx, chestY + chestSize.height / 2);
        // Hidden at scale 0 until its turn comes, then grows while it moves out.
        icon->setScale(0);
        background->addChild(icon, 1000 - j);
        // A child of the icon, so the amount moves and shrinks along with it.
        if (Label* amount = textLabel(std::to_string(reward.amount), 25, Color4B(126, 74, 0, 255))) {
            amount->setPosition(icon->getContentSize().width / 2, 14);
            icon->addChild(amount);
        }
        reward.icon = icon;
        Sprite* target = iconFor(reward.type);
        // Relies on the four kinds having consecutive values from REWARD_XP, and on the roll
        // giving no other type: anything else would index outside the array. Several chests of one
        // kind still set a single flag, so its icon pulses once.
        pulses[reward.type - REWARD_XP] = true;
        // Spreads the icons 72 apart around cx: for three chests the offsets are -72, 0 and 72,
        // for one chest 0.
        const Vec2 fan(cx - 36.0f * (n - 1) + 72.0f * j, chestY + chestSize.height);
        // Each icon starts 0.1 seconds after the one before, rests in the fan, then flies to its
        // header icon; both are children of the background, so the target's position can be used
        // as it is. Without a target it shrinks where it is. The stored pointer is cleared just
        // before the sprite removes itself, so chests must keep its size until the last icon has
        // landed.
        icon->runAction(Sequence::create(
            DelayTime::create(0.1f * j), Spawn::create(ScaleTo::create(0.3f, 1.0f), MoveTo::create(0.3f, fan), nullptr),
            DelayTime::create(0.1f * n + 1.0f),
            Spawn::create(MoveTo::create(0.4f, target ? target->getPosition() : fan),
                          Sequence::create(ScaleTo::create(0.3f, 0.7f), ScaleTo::create(0.1f, 0.0f), nullptr), nullptr),
            CallFunc::create([this, j] { chests[static_cast<std::size_t>(j)].icon = nullptr; }), RemoveSelf::create(), nullptr));
    }

    const RewardType kinds[4] = {REWARD_XP, REWARD_COINS, REWARD_CHIPS, REWARD_KEYS};
    std::vector<Sprite*> pulsing;
    for (RewardType kind : kinds)
        if (pulses[kind - REWARD_XP] && iconFor(kind)) pulsing.push_back(iconFor(kind));
    // The delay is when the last icon lands: 0.1(n - 1) + 0.3 + 0.1n + 1.0 + 0.4 = 0.2n + 1.6, or
    // 2.2 seconds for three chests. Changing a duration above means changing this one too. The
    // list is captured by copy because the local one is gone by then.
    runAction(Sequence::create(DelayTime::create(0.2f * n + 1.6f), CallFunc::create([this, pulsing] {
                                   for (Sprite* icon : pulsing) icon->runAction(pulse());
                                   runAnimations();
                                   makeContinue();
                               }),
                               nullptr));
}

// Reached after the chest animation and from the need-keys popup's cancel button. It may run
// again: each step tests its own state, and pointers are cleared as their nodes go.
void RewardLayer::makeContinue() {
    if (needKeysPopup) {
        needKeysPopup->removeFromParentAndCleanup(true);
        needKeysPopup = nullptr;
    }
    if (openAllButton) {
        openAllButton->removeFromParentAndCleanup(true);
        openAllButton = nullptr;
    }
    // An item left from an earlier call is taken down, and the keys button locked for it is
    // released.
    if (Node* item = getChildByTag(TAG_COLLECTION_DETAIL_LAYER)) {
        item->removeFromParentAndCleanup(true);
        if (buyKeysButton) buyKeysButton->setEnable(true);
    }
    if (collectionFound) {
        // Cleared before the draw, so a later call can't hand out a second item.
        collectionFound = false;
        if (buyKeysButton) buyKeysButton->setEnable(false);
        const int owned = StaticVars::getCollectionCount(hotel);
        const int h = hotel;
        // The predicate tells drawItem whether the player already holds item i of this hotel. It
        // captures the hotel number by value and needs nothing else from the layer.
        const int index = ChestRules::drawItem(owned, BingoRules::bingoConfig().collectionRedraw,
                                               [h](int i) { return StaticVars::getCollectionItem(h, i) > 0; });
        if (CollectionDetailLayer* item = CollectionDetailLayer::create(hotel, index, -1))
            addChild(item, kCollectionZOrder, TAG_COLLECTION_DETAIL_LAYER);
    }
    // A repeated call ends here, keeping the CONTINUE button that is already up.
    if (continueButton) return;
    const float cx = background->getContentSize().width / 2;
    continueButton = Button::create("ui/btn_g_b.png", [this](Button* b) { menuActionContinue(b); }, Button::SCALE_DOWN);
    if (!continueButton) return;
    continueButton->setPosition(cx, 80);
    addButtonLabel(continueButton, "CONTINUE", 42, -5);
    background->addChild(continueButton);
    // Pops in from half size, overshooting to 1.1 before it settles at 1.
    continueButton->setScale(0.5f);
    continueButton->runAction(Sequence::create(ScaleTo::create(0.1f, 1.1f), ScaleTo::create(0.05f, 1.0f), nullptr));
}

void RewardLayer::menuActionContinue(Button* sender) {
    if (sender) sender->setEnable(false);
    // The flag, not the disabled button, guards the subtraction below: it also holds when the
    // method is called with a null sender.
    if (_continued) return;
    _continued = true;
    // Left until now so that the labels show the keys won in full: with 5 won and 3 spent, the
    // counter goes from 5 to 2 here. If no chest was opened, keysSpent is 0 and nothing changes.
    StaticVars::increaseReward(REWARD_KEYS, -keysSpent);
    // Copied so that the action doesn't depend on the layer's own member. The callback runs before
    // RemoveSelf, so the layer still exists when the round screen takes over.
    Callback callback = continueCallback;
    runAction(Sequence::create(CallFunc::create([callback] {
                                   if (callback) callback();
                               }),
                               RemoveSelf::create(), nullptr));
}

// One popup at a time. needKeysPopup is set once the popup is attached, and is what makeContinue
// and showShop use to remove it.
void RewardLayer::showNeedKeys() {
    if (needKeysPopup) return;
    CommonLayer* popup = CommonLayer::create();
    if (!popup) return;
    popup->setOpacity(127);
    addChild(popup, kNeedKeysZOrder);
    needKeysPopup = popup;

    Sprite* board = picture("ui/popup_bg_s.png", Size(640, 420));
    board->setPosition(480, 306);
    popup->rootNode->addChild(board);
    const Size size = board->getContentSize();
    Sprite* key = picture("ui/icon_key.png");
    key->setPosition(298, 228);
    board->addChild(key);
    if (Label* text = textLabel("You need more Keys to open Chests.", 30)) {
        text->setPosition(296, 146);
        board->addChild(text);
    }
    if (Label* heading = textLabel("Not Enough Keys", 45, kTitleColour)) {
        heading->setPosition(size.width / 2, size.height - 65);
        board->addChild(heading);
    }
    // Gives up the chests: keysSpent is still 0, so CONTINUE later takes no keys.
    if (Button* cancel = Button::create("ui/btn_b.png", [this](Button*) { makeContinue(); }, Button::SCALE_DOWN)) {
        cancel->setAnchorPoint(Vec2(0, 0));
        cancel->setPosition(35, 30);
        addButtonLabel(cancel, "CANCLE", 40, -5);
        board->addChild(cancel);
    }
    if (Button* buy = Button::create("ui/btn_g.png", [this](Button* b) { menuActionBuyKeys(b); }, Button::SCALE_DOWN)) {
        // Anchored at its right corner, as cancel is at its left, so both keep 35 from the board's
        // sides at any board width.
        buy->setAnchorPoint(Vec2(1, 0));
        buy->setPosition(size.width - 35, 30);
        addButtonLabel(buy, "BUY", 40, -4);
        board->addChild(buy);
    }
    PopupBase::popIn(board);
}

// Serves the keys button and the popup's BUY. During the chest phase the buttons are locked until
// didShopClosed; afterwards nothing would need unlocking, so the keys button is left as it is.
void RewardLayer::menuActionBuyKeys(Button*) {
    if (openAllButton) {
        openAllButton->setEnable(false);
        if (buyKeysButton) buyKeysButton->setEnable(false);
    }
    showShop();
}

void RewardLayer::showShop() {
    // Removed before the shop opens, so the player returns to OPEN ALL and can try again with the
    // new keys.
    if (needKeysPopup) {
        needKeysPopup->removeFromParentAndCleanup(true);
        needKeysPopup = nullptr;
    }
    const auto& shopLayer = GameLinks::get().shopLayer;
    Node* shop = shopLayer ? shopLayer(SHOP_TAB_KEYS) : nullptr;
    if (!shop) {
        // No shop to open: back to waiting, as when a shop closes.
        didShopClosed();
        return;
    }
    // Added to this layer because the closing shop reports to its parent.
    addChild(shop, ZORDER_SHOP);
    Node* parent = getParent();
    if (!parent) return;
    Node* bar = parent->getChildByTag(TAG_TOP_BAR);
    // A bar already on the parent is reused; otherwise one is made for the visit.
    if (!bar) {
        bar = TopBar::create(TopBar::Callback());
        if (!bar) return;
        parent->addChild(bar, ZORDER_TOP_BAR, TAG_TOP_BAR);
    }
    if (auto* topBar = dynamic_cast<TopBar*>(bar)) {
        topBar->setButtonEnable(false);
        topBar->setChipBarVisible(true);
    }
    // Starts 90 above its place and slides down.
    bar->setPosition(0, 90);
    bar->runAction(MoveTo::create(0.3f, Vec2(0, 0)));
}

// Also called directly when no shop could be made, so the locked buttons are released on that path
// too. The key count is read afresh, as a purchase may have changed it. The top bar goes whether
// showShop made it or found it.
void RewardLayer::didShopClosed() {
    if (openAllButton) {
        openAllButton->setEnable(true);
        if (buyKeysButton) buyKeysButton->setEnable(true);
    }
    if (keyCountLabel) keyCountLabel->setString(std::to_string(playerKeys()));
    if (Node* parent = getParent()) parent->removeChildByTag(TAG_TOP_BAR);
}
