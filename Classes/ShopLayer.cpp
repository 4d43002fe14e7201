/*
 * Shows four product tabs on one panel and rebuilds the page below them at each tab change.
 * switchTab removes the nodes listed in productButtons and pageNodes, then a build method fills
 * the page from a product list in StaticVars. Whatever a page adds to the panel must be entered in
 * one of those lists, or it stays on screen under the next tab. A product's tag is the page's base
 * (0, 100, 200 or 300) plus its index, and it travels with the button to the buy callback. The
 * touch handlers at the end turn a press and release on a tab into a switchTab call.
 */
#include "ShopLayer.h"

#include "Button.h"
#include "GameStyle.h"
#include "Model.h"
#include "ShopRules.h"
#include "StaticVars.h"
#include "WqLib.h"

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "input/Touch.h"

#include <cstdio>

using namespace engine;

namespace {

const char* const kTabPicture = "ui/tab_01.png";
const char* const kTabPictureSelected = "ui/tab_01_over.png";
const Color4B kTabText(51, 16, 2, 255);
const char* const kAmountFont = "OpenSans-ExtraBold.ttf";
const Color4B kBlack(0, 0, 0, 255);
const Color4B kGreyText(43, 43, 43, 255);

struct TabText {
    const char* label;
    const char* title;
    const char* subtitle;
};
// Indexed by tab value minus SHOP_TAB_COINS, so the rows must keep the order of the enum and the
// four tab values must be consecutive.
const TabText kTabs[4] = {
    {"Coins", "Buy Coins", "Buy Coins and get Unbeatable Huge Bonus Coins!"},
    {"Chips", "Buy Bingo Chips", "Buy Bingo Chips to purchase BINGO Cards and more!"},
    {"Power Items", "Buy Power Items", ""},
    {"Keys", "Buy Keys", "Buy more Keys to open more Treasure Chests!"},
};

// A sprite of the file, or an empty one when the picture is missing, so a page keeps its nodes.
Sprite* spriteOf(const std::string& file) {
    if (Sprite* sprite = Sprite::create(file)) return sprite;
    return Sprite::create();
}

// A plain label stands in when the font fails to load, so callers set text and position without a
// null check.
Label* labelOf(const std::string& text, const char* font, float size) {
    Label* label = Label::createWithTTF(text, font, size);
    return label ? label : Label::create();
}

// The pattern must hold exactly one int conversion, with a literal percent sign doubled: "+%d%%
// FREE" with 25 gives "+25% FREE". Results longer than 63 characters are cut.
std::string format(const char* pattern, int value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// Takes whole cents: 499 becomes "$4.99", and %.2f rounds away the binary error of the
// multiplication. Used for coins and chips; keys and power items show their price as a plain
// number beside a coin.
std::string priceText(int cents) {
    char text[64];
    std::snprintf(text, sizeof text, "$%.2f", cents * 0.01);
    return text;
}

// Recolours a tab. The outline size is read back and passed on unchanged, so the 2 set in init
// survives each change of look.
void selectedLook(Sprite* tab, Label* label) {
    if (tab) tab->setTexture(kTabPictureSelected);
    if (label) {
        label->setTextColor(kWhiteColour);
        label->enableOutline(kOutlineColour, label->getOutlineSize());
    }
}

// Without a user packet no level counts as reached, so all power items appear locked.
bool levelReached(const Model::ProductPacket* product) {
    const Model::UserPacket* user = StaticVars::s_userPacket;
    return user && user->level >= product->level;
}

// The tab whose tag is the value; -1 for none.
int tabIndex(int tab) { return tab >= SHOP_TAB_COINS && tab <= SHOP_TAB_KEYS ? tab - SHOP_TAB_COINS : -1; }

} // namespace

// Exported for the buying half: the unselected look of a tab.
void shopUnselectedLook(Sprite* tab, Label* label) {
    // Either part may be null and is then skipped; onTouchMoved uses this to reset the label
    // alone.
    if (tab) tab->setTexture(kTabPicture);
    if (label) {
        label->setTextColor(kTabText);
        label->enableOutline(kWhiteColour, label->getOutlineSize());
    }
}

ShopLayer* ShopLayer::create(kShopTab tab) { return game::create<ShopLayer>(tab); }

ShopLayer::~ShopLayer() = default;

bool ShopLayer::init(kShopTab tab) {
    if (!CommonLayer::init()) return false;
    setOpacity(127);
    currentTab = tab;

    panel = spriteOf("ui/shop/shop_bg.png");
    panel->setPosition(Vec2(480, 252.5f));
    rootNode->addChild(panel);

    titleLabel = labelOf("", kTitleFont, 45);
    titleLabel->setColor(Color3B(248, 221, 0));
    titleLabel->setPosition(Vec2(470, 428));
    panel->addChild(titleLabel);
    titleStarLeft = spriteOf("ui/titles/title_star.png");
    titleStarRight = spriteOf("ui/titles/title_star.png");
    // Hidden until switchTab has set a title, because their positions depend on its width.
    titleStarLeft->setVisible(false);
    titleStarRight->setVisible(false);
    panel->addChild(titleStarLeft);
    panel->addChild(titleStarRight);

    float firstWidth = 0;
    for (int k = 0; k < 4; ++k) {
        Sprite* tabSprite = spriteOf(kTabPicture);
        // The first tab's width sets the spacing for all four, with a gap of 1. At width 150 the
        // centres are 135, 286, 437 and 588.
        if (k == 0) firstWidth = tabSprite->getContentSize().width;
        tabSprite->setAnchorPoint(Vec2(0.5f, 0));
        tabSprite->setPosition(Vec2(135 + k * (firstWidth + 1), 480));
        // The tag holds the tab's enum value; onTouchEnded reads it back to learn which page to
        // open.
        panel->addChild(tabSprite, 0, SHOP_TAB_COINS + k);
        tabSprites.push_back(tabSprite);
        Label* label = labelOf(kTabs[k].label, kAmountFont, 30);
        label->setAnchorPoint(Vec2(0.5f, 0.5f));
        label->setTextColor(kTabText);
        label->enableOutline(kWhiteColour, 2);
        label->setAdditionalKerning(-5);
        const Size size = tabSprite->getContentSize();
        label->setPosition(Vec2(size.width / 2, size.height / 2));
        tabSprite->addChild(label);
        tabLabels.push_back(label);
    }

    infoBox = spriteOf("ui/shop/msgbox.png");
    infoBox->setAnchorPoint(Vec2(0.5f, 0));
    infoBox->setVisible(false);
    // The huge z order keeps the box above all page nodes, which use 0, 2 and 5. It belongs to no
    // page list, so switchTab hides it and does not remove it.
    panel->addChild(infoBox, 987465);

    closeButton = Button::create("ui/btn_close.png", [this](Button* sender) { menuActionClose(sender); },
                                 Button::SCALE_DOWN);
    if (closeButton) {
        closeButton->setAnchorPoint(Vec2(0.5f, 0));
        closeButton->setPosition(Vec2(903, 482));
        panel->addChild(closeButton);
    }

    // Has to follow the creation of the title, stars, tabs and info box, since switchTab uses them
    // all without null checks.
    switchTab(currentTab);

    panel->setScale(0.5f);
    // Overshoots and settles: 0.5 to 1.1, back to 0.95, then 1.0, in 0.35 s. The first page is
    // already built at this point, so its nodes exist when the fade starts.
    panel->runAction(Sequence::create(Show::create(), ScaleTo::create(0.15f, 1.1f), ScaleTo::create(0.1f, 0.95f),
                                      ScaleTo::create(0.1f, 1.0f), nullptr));
    runActionWithChildren(panel, FadeIn::create(0.3f));
    return true;
}

// Rebuilds the page even if the tab is already current. The tab being left keeps its selected look
// here; onTouchEnded resets that before calling, and any other caller that changes the tab must do
// the same.
void ShopLayer::switchTab(kShopTab tab) {
    currentTab = tab;
    // The panel owns these nodes and the lists hold plain pointers, so each list is cleared
    // straight after its nodes are removed. Children such as prices and Buy buttons go with their
    // parent.
    for (Button* button : productButtons) button->removeFromParentAndCleanup(true);
    productButtons.clear();
    for (Node* node : pageNodes) node->removeFromParentAndCleanup(true);
    pageNodes.clear();
    infoBox->setVisible(false);

    const float width = panel->getContentSize().width;
    _subtitle = labelOf("", kTextFont, 35);
    _subtitle->setAnchorPoint(Vec2(0.5f, 0.5f));
    _subtitle->setScale(0.8f);
    _subtitle->setPosition(Vec2(width / 2, 387));
    panel->addChild(_subtitle);
    pageNodes.push_back(_subtitle);
    // Means no product chosen. It must be reset before the page is built, because buildItemsPage
    // ends by selecting a card.
    selectedProductTag = -1;

    const int k = tabIndex(tab);
    // An unknown tab leaves an empty page, and the title and highlighted tab stay as they were.
    if (k < 0) return;
    currentTabLabel = tabLabels[k];
    currentTabSprite = tabSprites[k];
    selectedLook(currentTabSprite, currentTabLabel);
    titleLabel->setString(kTabs[k].title);
    const Vec2 title = titleLabel->getPosition();
    // Measured after setString, since the width depends on the text. A title 200 wide at x 470
    // puts the stars at 340 and 600, 30 beyond each end.
    const float half = titleLabel->getContentSize().width / 2;
    titleStarLeft->setPosition(Vec2(title.x - half - 30, title.y));
    titleStarRight->setPosition(Vec2(title.x + half + 30, title.y));
    titleStarLeft->setVisible(true);
    titleStarRight->setVisible(true);
    _subtitle->setString(kTabs[k].subtitle);

    switch (tab) {
    case SHOP_TAB_COINS: buildCoinsPage(); break;
    case SHOP_TAB_CHIPS: buildChipsPage(); break;
    case SHOP_TAB_ITEMS: buildItemsPage(); break;
    case SHOP_TAB_KEYS: buildKeysPage(); break;
    default: break;
    }
}

// Adds a buy button with its price to the panel and enters it in productButtons. Null when the
// picture is missing; nothing is then entered, so a position in productButtons may differ from the
// product's index and the tag is what identifies the product. The price sits at the bottom middle
// of the button, moved by priceOffset.
Button* ShopLayer::addProductButton(const std::string& picture, const Vec2& position, int tag,
                                    const std::string& cost, const Vec2& priceOffset) {
    Button* button = Button::create(picture, [this](Button* sender) { menuActionBuy(sender); }, Button::SCALE_DOWN);
    if (!button) return nullptr;
    button->setPosition(position);
    panel->addChild(button, 0, tag);
    productButtons.push_back(button);
    Label* price = labelOf(cost, kAmountFont, 28);
    price->setPosition(Vec2(button->getContentSize().width / 2, 0) + priceOffset);
    price->enableOutline(kOutlineColour, 2);
    price->setAdditionalKerning(-3);
    button->addChild(price);
    return button;
}

void ShopLayer::buildCoinsPage() {
    const auto& products = StaticVars::s_coinProducts;
    const int n = static_cast<int>(products.size());
    const float width = panel->getContentSize().width;
    for (int i = 0; i < n; ++i) {
        const Model::ProductPacket* product = products.at(i);
        // Splits the panel, less 40 at each side, into n equal slots and centres a button in each.
        // With width 880 and four products, 800 / 8 = 100, giving x = 140, 340, 540 and 740. The
        // position depends on i alone, so a button with a missing picture leaves a gap and the
        // others stay put.
        Button* button = addProductButton(format("ui/shop/buy_coin_%i.png", i + 1),
                                          Vec2((width - 80) / (2 * n) * (2 * i + 1) + 40, 202), i,
                                          priceText(product->price), Vec2(0, 30));
        if (!button) continue;
        const Size size = button->getContentSize();
        const float w = size.width, h = size.height;

        Sprite* coin = spriteOf("ui/coin_tiny.png");
        coin->setPosition(Vec2(w / 6 - (i >= 3 ? 5 : 0), h - 25));
        button->addChild(coin);

        // A positive special quantity is the amount shown in bold black; the regular one then
        // appears below it, greyed and struck through.
        const int special = product->quantitySpecial;
        Label* amount = labelOf(toScoreString(special > 0 ? special : product->quantity), kAmountFont, 25);
        amount->setColor(Color3B(0, 0, 0));
        amount->setPosition(Vec2(w / 2 + 18, h - 25));
        button->addChild(amount);
        // The first product is the yardstick for the bonus of the others, so it carries no ribbon.
        if (i < 1) continue;

        // With a special quantity the product's own bonusRate is shown. Otherwise coinBonusPercent
        // works the figure out against the first product and writes it into percent; when it
        // returns false, the ribbon stays but has no text.
        int percent = product->bonusRate;
        // The ribbon goes lower here to leave room for the struck-out amount at h - 52; without
        // that amount it moves up to h - 55.
        float ribbonY = h - 78;
        bool bonusShown = true;
        if (special <= 0) {
            ribbonY = h - 55;
            const Model::ProductPacket* first = products.at(0);
            bonusShown = ShopRules::coinBonusPercent(product->quantity, product->price, first->quantity, first->price,
                                                     percent);
        } else {
            Label* old = labelOf(toScoreString(product->quantity), kAmountFont, 22);
            old->setColor(Color3B(64, 64, 64));
            old->setPosition(Vec2(w / 2, h - 52));
            button->addChild(old);
            // A dash stretched into a strike-through. It is anchored at its left end, set on the
            // left edge of the old amount and scaled to its width: an amount 90 wide and a dash 20
            // wide give a scale of 4.5. The width test avoids dividing by zero for an empty label.
            Label* strike = labelOf("\u2014", kAmountFont, 20);
            strike->setAnchorPoint(Vec2(0, 0.5f));
            strike->setColor(Color3B(64, 64, 64));
            const float oldWidth = old->getContentSize().width;
            strike->setPosition(Vec2(old->getPositionX() - oldWidth / 2, old->getPositionY()));
            const float strikeWidth = strike->getContentSize().width;
            if (strikeWidth > 0) strike->setScaleX(oldWidth / strikeWidth);
            button->addChild(strike);
        }
        Sprite* ribbon = spriteOf("ui/shop/buy_ribbon.png");
        ribbon->setPosition(Vec2(w / 2, ribbonY));
        button->addChild(ribbon);
        if (!bonusShown) continue;
        Label* bonus = labelOf(format("+%d%% FREE", percent), kAmountFont, 18);
        bonus->setPosition(Vec2(w / 2, ribbonY));
        button->addChild(bonus);
    }
    for (Button* button : productButtons) button->setEnable(true);
}

void ShopLayer::buildChipsPage() {
    const auto& products = StaticVars::s_chipProducts;
    const int n = static_cast<int>(products.size());
    const float width = panel->getContentSize().width;
    for (int i = 0; i < n; ++i) {
        const Model::ProductPacket* product = products.at(i);
        // Same slot layout as the coins page, with tags from 100 so that chip and coin products
        // stay distinct.
        Button* button = addProductButton(format("ui/shop/buy_chip_%i.png", i + 1),
                                          Vec2((width - 80) / (2 * n) * (2 * i + 1) + 40, 202), 100 + i,
                                          priceText(product->price), Vec2(0, 30));
        if (!button) continue;
        const Size size = button->getContentSize();
        const float w = size.width, h = size.height;

        Label* amount = labelOf(itos(product->quantity), kAmountFont, 25);
        amount->setColor(Color3B(0, 0, 0));
        amount->setPosition(Vec2(w / 2 + 15, h - 25));
        button->addChild(amount);
        Sprite* chip = spriteOf("ui/chip_tiny.png");
        chip->setPosition(Vec2(w / 6, h - 25));
        button->addChild(chip);
        if (i < 1) continue;
        Sprite* ribbon = spriteOf("ui/shop/buy_ribbon.png");
        ribbon->setPosition(Vec2(w / 2, h - 52));
        button->addChild(ribbon);
        const Model::ProductPacket* first = products.at(0);
        int extra = 0;
        // The bonus is a number of chips, not a percentage. When chipBonus returns false the
        // ribbon is left without text.
        if (!ShopRules::chipBonus(product->quantity, product->price, first->quantity, first->price, extra)) continue;
        Label* bonus = labelOf(format("%d FREE", extra), kAmountFont, 18);
        bonus->setPosition(Vec2(w / 2, h - 52));
        button->addChild(bonus);
    }
    for (Button* button : productButtons) button->setEnable(true);
}

void ShopLayer::buildKeysPage() {
    const auto& products = StaticVars::s_keyProducts;
    for (int i = 0; i < static_cast<int>(products.size()); ++i) {
        const Model::ProductPacket* product = products.at(i);
        // The spacing is fixed and does not adapt to the number of products: x is 178, 469 and 760
        // for the first three. All keys share one picture and differ in amount and price.
        Button* button = addProductButton("ui/shop/buy_key_1.png", Vec2(178 + 291 * i, 204), 200 + i,
                                          toScoreString(product->price), Vec2(20, 35));
        if (!button) continue;
        const Size size = button->getContentSize();
        const float w = size.width, h = size.height;
        Label* amount = labelOf(format("x%d", product->quantity), kAmountFont, 30);
        amount->setColor(Color3B(0, 0, 0));
        amount->setPosition(Vec2(w / 2, h - 35));
        button->addChild(amount);
        Sprite* coin = spriteOf("ui/coin_tiny.png");
        coin->setPosition(Vec2(w / 4, 32));
        button->addChild(coin);
    }
    Sprite* box = spriteOf("ui/shop/shop_key_box.png");
    box->setPosition(Vec2(830.5f, 426.5f));
    panel->addChild(box);
    // Entering the box alone is enough, since the icon and count are its children and go with it.
    pageNodes.push_back(box);
    Sprite* key = spriteOf("ui/shop/shop_icon_key_s.png");
    key->setPosition(Vec2(34, 20.5f));
    box->addChild(key);
    const int keys = StaticVars::s_userPacket ? StaticVars::s_userPacket->keys : 0;
    // The label lives as long as this page: the next switchTab removes the box that holds it. Use
    // keyCountLabel only while the keys tab is showing.
    keyCountLabel = labelOf(itos(keys), kAmountFont, 30);
    keyCountLabel->setTextColor(kGreyText);
    keyCountLabel->setPosition(Vec2(86, 22));
    box->addChild(keyCountLabel);
    for (Button* button : productButtons) button->setEnable(true);
}

void ShopLayer::buildItemsPage() {
    const auto& products = StaticVars::s_itemProducts;
    // Ends up as the tag of the last unlocked card that could be built, which is the one selected
    // at first. With three products and the third locked it is 301.
    int last = 0;
    for (int i = 0; i < static_cast<int>(products.size()); ++i) {
        const Model::ProductPacket* product = products.at(i);
        const int tag = 300 + i;
        Button* card = nullptr;
        if (!levelReached(product)) {
            card = Button::create("ui/shop/buy_power_grey.png", [this](Button* sender) { menuActionBuy(sender); },
                                  Button::SCALE_DOWN);
            if (!card) continue;
            // A locked card is disabled and has no Buy button inside, but it keeps its tag and its
            // place in the row.
            card->setEnable(false);
            const Size size = card->getContentSize();
            Sprite* lock = spriteOf("ui/icon_lock.png");
            lock->setPosition(Vec2(size.width / 2, 90));
            lock->setScale(0.7f);
            card->addChild(lock);
            Label* unlock = labelOf(format("Unlock at Lv %d", product->level), kTextFont, 22);
            unlock->setPosition(Vec2(size.width / 2, 40));
            unlock->enableOutline(kOutlineColour, 2);
            unlock->setAdditionalKerning(-4);
            card->addChild(unlock);
        } else {
            // Tapping the card only selects it; the order goes through the Buy button inside. The
            // tag is captured by value because the callback runs long after this loop pass has
            // ended.
            card = Button::create("ui/shop/buy_power_0.png", [this, tag](Button*) { selectProduct(tag); },
                                  Button::JELLY);
            if (!card) continue;
            last = tag;
            const Size size = card->getContentSize();
            Label* amount = labelOf(format("x%d", product->quantity), kAmountFont, 30);
            amount->setColor(Color3B(0, 0, 0));
            amount->setPosition(Vec2(size.width / 2, size.height - 30));
            card->addChild(amount);
            Button* buy = Button::create("ui/shop/buy_button_grey.png",
                                         [this](Button* sender) { menuActionBuy(sender); }, Button::JELLY);
            if (buy) {
                buy->setPosition(Vec2(size.width / 2, 34));
                // Card and Buy button share one tag at two levels of the tree. selectProduct
                // relies on this: it finds the card in the panel and then the Buy button in the
                // card by the same number.
                card->addChild(buy, 0, tag);
                const Size buySize = buy->getContentSize();
                Label* price = labelOf(toScoreString(product->price), kAmountFont, 28);
                price->setPosition(Vec2(buySize.width / 2 + 15, buySize.height / 2));
                price->enableOutline(kOutlineColour, 2);
                price->setAdditionalKerning(-4);
                buy->addChild(price, 2);
                Sprite* coin = spriteOf("ui/coin_tiny.png");
                coin->setPosition(Vec2(coin->getContentSize().width / 2 + 10, buySize.height / 2));
                buy->addChild(coin);
            }
        }
        const float w = card->getContentSize().width;
        // Cards stand edge to edge from x = 40. At a width of 200 the centres are 140, 340 and
        // 540. The formula uses each card's own width, so the grey and normal pictures need to be
        // equally wide.
        card->setPosition(Vec2(w / 2 * (2 * i + 1) + 40, 264));
        panel->addChild(card, 0, tag);
        productButtons.push_back(card);
    }

    const float width = panel->getContentSize().width;
    Sprite* strip = spriteOf("ui/shop/inventory_bg.png");
    strip->setPosition(Vec2(width / 2, 65));
    panel->addChild(strip);
    pageNodes.push_back(strip);
    // These buttons were also in pageNodes, so switchTab has already removed them; here the
    // leftover pointers are dropped before the lists are refilled.
    inventoryButtons.clear();
    inventoryCountLabels.clear();
    // Comes before the loop, which reads itemCounts for both the dimming and the numbers.
    storeItemCount();
    for (int k = 0; k < kInventorySize; ++k) {
        // The double instant shows its own bingo picture (the eighth picture is the quadruple cell's).
        const std::string picture = k < 7 ? format("ui/bingo/p_item_0%i.png", k + 1) : "ui/bingo/p_item_09.png";
        Button* item = Button::create(picture, [this](Button* sender) { menuActionShowPowerItemInfo(sender); },
                                      Button::TINT);
        // Falls back to the count box picture, so a cell without its own picture can still be
        // tapped for its info.
        if (!item) item = Button::create("ui/shop/n_box.png", [this](Button* s) { menuActionShowPowerItemInfo(s); },
                                         Button::TINT);
        if (!item) continue;
        // The tag tells the cells apart. A position in inventoryButtons would not do, since a cell
        // that could not be built is left out of the list.
        item->setTag(TAG_INVENTORY_FIRST + k);
        // The strip is divided into eighths, with 50 free at each end. At width 900 a cell is 100
        // wide and the centres run 100, 200 and so on.
        item->setPosition(Vec2((width - 100) / 8 * (k + 0.5f) + 50, 65));
        // An item the player has none of is drawn at about half opacity but stays enabled.
        if (itemCounts[k] == 0) item->setOpacity(128);
        panel->addChild(item, 5);
        pageNodes.push_back(item);
        Sprite* box = spriteOf("ui/shop/n_box.png");
        box->setPosition(Vec2(64, 14));
        item->addChild(box);
        Label* count = labelOf(itos(itemCounts[k]), kTextFont, 30);
        count->setScale(22.0f / 30.0f);
        count->setColor(Color3B(43, 43, 43));
        const Size boxSize = box->getContentSize();
        count->setPosition(Vec2(boxSize.width / 2, boxSize.height / 2));
        box->addChild(count);
        inventoryButtons.push_back(item);
        inventoryCountLabels.push_back(count);
    }
    // Must come last: it looks the cards up in the panel by tag.
    selectProduct(last);
}

// Makes one card the chosen one and moves the pointer and the blue bar to it. Outside the items
// tab, for a negative tag or without a node of that tag, it changes nothing.
void ShopLayer::selectProduct(int tag) {
    if (currentTab != SHOP_TAB_ITEMS || tag < 0) return;
    Node* card = panel->getChildByTag(tag);
    if (!card) return;
    const auto& products = StaticVars::s_itemProducts;
    for (int i = 0; i < static_cast<int>(products.size()); ++i) {
        // Skipping locked cards keeps their grey picture and disabled state.
        if (!levelReached(products.at(i))) continue;
        auto* each = dynamic_cast<Button*>(panel->getChildByTag(300 + i));
        if (!each) continue;
        auto* buy = dynamic_cast<Button*>(each->getChildByTag(300 + i));
        const bool chosen = 300 + i == tag;
        each->setTexture(chosen ? "ui/shop/buy_power_2.png" : "ui/shop/buy_power_0.png");
        // The chosen card is disabled while its Buy button is enabled, and the reverse holds for
        // the other unlocked cards. So one Buy button at most is active, and buying another item
        // takes a tap to select it first.
        each->setEnable(!chosen);
        if (buy) {
            buy->setTexture(chosen ? "ui/shop/buy_button.png" : "ui/shop/buy_button_grey.png");
            buy->setEnable(chosen);
        }
        if (chosen) selectedProductTag = tag;
    }

    const float width = panel->getContentSize().width;
    // Created at the first selection on this page and only moved afterwards. It is in pageNodes,
    // so leaving the tab removes it and the next visit creates a new one.
    auto* pointer = dynamic_cast<Sprite*>(panel->getChildByTag(TAG_POINTER));
    if (!pointer) {
        pointer = spriteOf("ui/shop/pointer.png");
        pointer->setAnchorPoint(Vec2(0.5f, 1));
        panel->addChild(pointer, 2, TAG_POINTER);
        pageNodes.push_back(pointer);
    }
    // The pointer hangs from its top edge, 9 below the card. A card 300 high at y 264 puts it at
    // 264 - 150 - 9 = 105.
    pointer->setPosition(Vec2(card->getPositionX(), card->getPositionY() - card->getContentSize().height / 2 - 9));

    auto* bar = dynamic_cast<Sprite*>(panel->getChildByTag(TAG_HIGHLIGHT));
    if (!bar) {
        bar = spriteOf("ui/shop/highlight_blue.png");
        bar->setAnchorPoint(Vec2(0, 0.5f));
        bar->setPosition(Vec2(90, 65));
        panel->addChild(bar, 0, TAG_HIGHLIGHT);
        pageNodes.push_back(bar);
    }
    const float barWidth = bar->getContentSize().width;
    // The bar covers the first tag - 296 cells of the strip: four for the first product (tag 300)
    // and one more for each next one. At width 900 tag 300 gives 100 * 4 - 80 = 320 and tag 301
    // gives 420. The 80 taken off leaves room for the two end pieces.
    if (barWidth > 0) bar->setScaleX(((width - 100) / 8 * (tag - 296) - 80) / barWidth);

    // The left end piece does not depend on the selection, so it is placed once.
    if (!panel->getChildByTag(TAG_HIGHLIGHT_LEFT)) {
        Sprite* left = spriteOf("ui/shop/highlight_blue_1.png");
        left->setAnchorPoint(Vec2(0, 0.5f));
        left->setPosition(Vec2(40, 65));
        panel->addChild(left, 0, TAG_HIGHLIGHT_LEFT);
        pageNodes.push_back(left);
    }
    auto* right = panel->getChildByTag(TAG_HIGHLIGHT_RIGHT);
    if (!right) {
        Sprite* sprite = spriteOf("ui/shop/highlight_blue_2.png");
        sprite->setAnchorPoint(Vec2(0, 0.5f));
        panel->addChild(sprite, 0, TAG_HIGHLIGHT_RIGHT);
        pageNodes.push_back(sprite);
        right = sprite;
    }
    // Starts where the stretched bar ends: 90 is the bar's left edge, so a bar of 320 puts this
    // piece at 410. It has to run after the bar's scale is set.
    right->setPosition(Vec2(barWidth * bar->getScaleX() + 90, 65));
}

// ---- Tab touches

namespace {

bool onTab(const Sprite* tab, const Touch* touch) {
    // The converted point is measured from the tab's anchor, so the rectangle is shifted by the
    // same anchor. A tab of 150 by 50 anchored at (0.5, 0) covers x from -75 to 75 and y from 0 to
    // 50.
    const Vec2 point = tab->convertToNodeSpaceAR(touch->getLocation());
    const Size size = tab->getContentSize();
    const Vec2 anchor = tab->getAnchorPoint();
    return Rect(-size.width * anchor.x, -size.height * anchor.y, size.width, size.height).containsPoint(point);
}

} // namespace

void ShopLayer::onEnter() {
    // Paired with the stop in onExit, so the layer listens for touches only while it is on stage.
    touchListener.start(this, true);
    CommonLayer::onEnter();
}

void ShopLayer::onExit() {
    touchListener.stop();
    CommonLayer::onExit();
}

bool ShopLayer::onTouchBegan(Touch* touch, Event*) {
    // While an order is pending the shop claims nothing: the screen beneath gets the touch.
    if (!touchEnabled || !LayerTouchListener::isOn(this, touch)) return false;
    // Previews the selected look on the tab under the finger and remembers it; the page changes on
    // release. The current tab is skipped, so pressing it starts nothing. A touch that hits no tab
    // is still claimed below.
    for (std::size_t k = 0; k < tabSprites.size(); ++k) {
        Sprite* tab = tabSprites[k];
        if (tab == currentTabSprite || !onTab(tab, touch)) continue;
        pressedTabSprite = tab;
        pressedTabLabel = tabLabels[k];
        selectedLook(pressedTabSprite, pressedTabLabel);
        break;
    }
    return true;
}

void ShopLayer::onTouchMoved(Touch* touch, Event*) {
    if (!touchEnabled || !pressedTabSprite) return;
    // Sliding off the tab cancels the press. Both pressed pointers are cleared, so sliding back
    // does not bring it alive again and the release does nothing.
    if (onTab(pressedTabSprite, touch)) return;
    shopUnselectedLook(nullptr, pressedTabLabel);
    pressedTabLabel = nullptr;
    pressedTabSprite->setTexture(kTabPicture);
    pressedTabSprite = nullptr;
}

void ShopLayer::onTouchEnded(Touch*, Event*) {
    if (!touchEnabled || !pressedTabSprite || !pressedTabLabel) return;
    // The old tab must get its normal look before the two current pointers are overwritten, as
    // they are the way to reach it. The new tab already has the selected look from onTouchBegan.
    shopUnselectedLook(currentTabSprite, currentTabLabel);
    currentTabSprite = pressedTabSprite;
    currentTabLabel = pressedTabLabel;
    pressedTabSprite = nullptr;
    pressedTabLabel = nullptr;
    playEffect("sounds/click.mp3");
    const int tab = currentTabSprite->getTag();
    // The page is rebuilt only if the tab differs from the one showing.
    if (currentTab != tab) switchTab(static_cast<kShopTab>(tab));
}
