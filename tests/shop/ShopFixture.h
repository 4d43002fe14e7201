/*
 * Puts a player and four product lists into the global game state, then builds a screen with a top
 * bar and runs it, so that a test only has to open the shop on a tab. The state comes before the
 * nodes, and the fixture keeps plain pointers to nodes that the scene owns. Lookups go by tag
 * through the shop's panel, so they need a shop that opened successfully. The text and sound
 * helpers work without the fixture.
 */
#pragma once
// Shared pieces of the shop tests: a player and the four product lists in the game state, a
// plain screen with a top bar on stage, the shop opened over it, and lookups of its nodes.
#include "BaseScreen.h"
#include "GameTest.h"
#include "NodeLookup.h"
#include "ScreenDriver.h"

#include "Button.h"
#include "CommonLayer.h"
#include "Model.h"
#include "NumberLabel.h"
#include "ShopLayer.h"
#include "StaticVars.h"
#include "TopBar.h"

#include "2d/Label.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "platform/Audio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shop {

struct Product {
    int quantity;
    int price;
    // The last three fields default to zero, so a short row such as {100, 99} describes a plain
    // product without level or bonus.
    int level = 0;
    int quantitySpecial = 0;
    int bonusRate = 0;
};

inline void setProducts(engine::Vector<Model::ProductPacket*>& list, const std::string& prefix,
                        const std::vector<Product>& products) {
    // Clearing first means that a test can call this again to replace the fixture's products.
    list.clear();
    int n = 0;
    for (const Product& p : products) {
        auto* packet = new Model::ProductPacket();
        // Numbering starts at 1 in each list, so the third coin product has an id ending in
        // "coins3".
        packet->productId = "com.brenmoorinteractive.quendiro" + prefix + std::to_string(++n);
        packet->quantity = p.quantity;
        packet->price = p.price;
        packet->level = p.level;
        packet->quantitySpecial = p.quantitySpecial;
        packet->bonusRate = p.bonusRate;
        list.pushBack(packet);
        // The list holds its own reference, so the one from creation is given up here.
        packet->release();
    }
}

inline Model::UserPacket* setPlayer(long long coins, int level = 10) {
    auto* user = new Model::UserPacket();
    user->userId = 77;
    user->level = level;
    user->coins = coins;
    user->chips = 40;
    user->keys = 3;
    user->maxExp = 1000;
    // The old player is released before it is replaced, so a pointer returned by an earlier call
    // must not be used afterwards. The new one keeps its first reference on behalf of the global.
    if (StaticVars::s_userPacket) StaticVars::s_userPacket->release();
    StaticVars::s_userPacket = user;
    return user;
}

inline std::string textOf(const engine::Node* node) {
    auto* label = dynamic_cast<const engine::Label*>(node);
    return label ? label->getString() : std::string("<none>");
}

// Every label text under a node, depth first.
inline void collectTexts(const engine::Node* node, std::vector<std::string>& out) {
    // Starts with the children, so the text of the given node itself is not collected. The node
    // must not be null; textsUnder checks that for its callers.
    for (const engine::Node* child : node->getChildren()) {
        if (auto* label = dynamic_cast<const engine::Label*>(child)) out.push_back(label->getString());
        collectTexts(child, out);
    }
}
inline std::vector<std::string> textsUnder(const engine::Node* node) {
    std::vector<std::string> out;
    if (node) collectTexts(node, out);
    return out;
}
// Matches the whole text of a label, not a part of it. A null node simply has no texts.
inline bool hasText(const engine::Node* node, const std::string& text) {
    for (const std::string& t : textsUnder(node))
        if (t == text) return true;
    return false;
}

inline int effectsPlayed(const std::string& file) {
    int n = 0;
    // Counts the calls recorded so far, so a test interested in one action should compare the
    // number before and after it.
    for (const engine::AudioCall& call : engine::Audio::getInstance()->callsOf("playEffect"))
        if (call.file == file) ++n;
    return n;
}

// A plain screen with a top bar on stage; the shop opens over it at z 90. Base is GameTest, or
// JvmGameTest for the store through the stand-in activity.
template <class Base>
class ShopTestOn : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        StaticVars::s_isSoundOn = true;
        setPlayer(100000);
        // The third row is the one with a bonus: 50000 raised by 50 percent gives the special
        // quantity of 75000.
        setProducts(StaticVars::s_coinProducts, "coins",
                    {{10000, 99}, {60000, 499}, {50000, 499, 0, 75000, 50}, {40000, 499}});
        setProducts(StaticVars::s_chipProducts, "chips", {{100, 99}, {250, 249}, {600, 499}});
        setProducts(StaticVars::s_keyProducts, "keys", {{5, 2500}, {12, 5000}});
        // The levels 1, 5, 10 and 20 lie on both sides of the default player's level 10, and one
        // matches it exactly.
        setProducts(StaticVars::s_itemProducts, "items", {{10, 1000, 1}, {20, 1800, 5}, {40, 3000, 10}, {80, 5000, 20}});
        // Also fills in the screen pointer, which the next lines need.
        engine::Scene* scene = testsupport::baseScreenScene(screen);
        bar = TopBar::create([](Button*) {});
        screen->addChild(bar, ZORDER_TOP_BAR, TAG_TOP_BAR);
        // Written with this-> because the base class depends on the template parameter, and the
        // compiler would not look for the name there otherwise.
        this->runScene(scene);
    }
    void TearDown() override {
        // The pointers are dropped before the base takes the stage down, as they do not own the
        // nodes.
        shopLayer = nullptr;
        screen = nullptr;
        bar = nullptr;
        Base::TearDown();
    }

    ShopLayer* open(kShopTab tab) {
        shopLayer = ShopLayer::create(tab);
        // When creation fails nothing is added and null is returned. Check the result before using
        // the lookups below, which go straight through shopLayer.
        if (shopLayer) screen->addChild(shopLayer, ZORDER_SHOP);
        this->frames.step(30);  // the pop-in and its fade
        return shopLayer;
    }
    Button* product(int tag) const { return dynamic_cast<Button*>(shopLayer->panel->getChildByTag(tag)); }
    // The buy button carries the same tag as the card it sits on, so one number finds both: first
    // the card on the panel, then the button inside it.
    Button* buyButtonOf(int tag) const {
        Button* card = product(tag);
        return card ? dynamic_cast<Button*>(card->getChildByTag(tag)) : nullptr;
    }
    // Tabs and product cards are both children of the panel; the cast gives null if the tag
    // belongs to a node of another kind.
    engine::Sprite* tab(int tag) const {
        return dynamic_cast<engine::Sprite*>(shopLayer->panel->getChildByTag(tag));
    }
    static bool selectedLook(const engine::Sprite* sprite, const engine::Label* label) {
        // Picture and text colour must both fit, so a tab that changed only one of them counts as
        // neither selected nor unselected. The two file names do not contain each other, so a tab
        // cannot pass both checks.
        return testsupport::textureOf(sprite).find("ui/tab_01_over.png") != std::string::npos &&
               label->getTextColor() == engine::Color4B(255, 255, 255, 255);
    }
    static bool unselectedLook(const engine::Sprite* sprite, const engine::Label* label) {
        return testsupport::textureOf(sprite).find("ui/tab_01.png") != std::string::npos &&
               label->getTextColor() == engine::Color4B(51, 16, 2, 255);
    }

    CommonLayer* screen = nullptr;
    TopBar* bar = nullptr;
    ShopLayer* shopLayer = nullptr;
};

using ShopTest = ShopTestOn<testsupport::GameTest>;

} // namespace shop
