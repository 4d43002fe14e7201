/*
 * Plays the shop steps as small state machines that are called again until they return Done or
 * Fail. In each step _phase 0 means that nothing has been done yet and 1 that the tap or the
 * opening has been made and its effect is awaited. The three steps share _phase and _waited, so
 * reset has to run before a new step begins. What happened is read back from the node tree and the
 * global user packet, not kept here.
 */
#include "ShopPlayer.h"

#include "Button.h"
#include "GameLinks.h"
#include "Model.h"
#include "Output.h"
#include "ScreenDriver.h"
#include "ShopLayer.h"
#include "StaticVars.h"
#include "TopBar.h"

#include "2d/Label.h"
#include "2d/Scene.h"

#include <chrono>
#include <functional>
#include <thread>

using testsupport::ScreenDriver;

namespace host {

namespace {

// Searches depth first, testing a child before the nodes below it, so the first match in child
// order wins. The root itself is not tested, and a null root gives null.
engine::Node* find(engine::Node* root, const std::function<bool(engine::Node*)>& wanted) {
    if (!root) return nullptr;
    for (engine::Node* child : root->getChildren()) {
        if (wanted(child)) return child;
        if (engine::Node* below = find(child, wanted)) return below;
    }
    return nullptr;
}

// The running screen: the first CommonLayer of the running scene.
CommonLayer* runningScreen() {
    engine::Scene* scene = ScreenDriver::scene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* layer = dynamic_cast<CommonLayer*>(child)) return layer;
    return nullptr;
}

// Reads the packet at the moment of the call, so the same function gives the balances before and
// after a purchase.
std::string balances() {
    const Model::UserPacket* user = StaticVars::s_userPacket;
    if (!user) return "no player";
    return "coins " + std::to_string(user->coins) + ", chips " + std::to_string(user->chips) + ", keys " +
           std::to_string(user->keys);
}

} // namespace

ShopLayer* ShopPlayer::runningShop() {
    // The static_cast holds because the search accepts only nodes that passed the dynamic_cast to
    // ShopLayer.
    return static_cast<ShopLayer*>(
        find(ScreenDriver::scene(), [](engine::Node* node) { return dynamic_cast<ShopLayer*>(node) != nullptr; }));
}

ShopPlayer::Progress ShopPlayer::open(const std::string& tab, std::string& error) {
    // 0 marks an unknown word, which works as long as no tab tag is 0.
    const int tag = tab == "coins" ? SHOP_TAB_COINS
                    : tab == "chips" ? SHOP_TAB_CHIPS
                    : tab == "items" ? SHOP_TAB_ITEMS
                    : tab == "keys"  ? SHOP_TAB_KEYS
                                     : 0;
    if (!tag) {
        error = "shop: coins, chips, items or keys";
        return Progress::Fail;
    }
    if (ShopLayer* shop = runningShop()) {
        if (shop->currentTab == tag) {
            printLine("shop " + tab);
            return Progress::Done;
        }
        // A shop on another tab before this step has done anything is a mistake in the script.
        // After the step's own tap it is waited out, because the wanted tab may still come.
        if (_phase == 0 && _waited == 0) {
            error = "another shop is open";
            return Progress::Fail;
        }
        return Progress::Wait;
    }
    // A popup of the street (news, an event) may have taken the tap: tap again a second later.
    if (_phase > 0 && ++_waited % 60 != 0) return Progress::Wait;
    // Control gets here on the first call and then when _waited reaches 60, 120 and so on. Without
    // a screen the phase stays as it is, so a first attempt is simply made again on the next call.
    CommonLayer* screen = runningScreen();
    if (!screen) return Progress::Wait;
    // Coins and chips from the top bar's buy buttons, as a player would.
    if (tag == SHOP_TAB_COINS || tag == SHOP_TAB_CHIPS) {
        if (auto* bar = dynamic_cast<TopBar*>(
                find(screen, [](engine::Node* node) { return dynamic_cast<TopBar*>(node) != nullptr; }))) {
            // The bar's buy buttons carry the tag of the tab they open. When none of them can be
            // pressed, the shop is opened through the link below instead.
            for (Button* button : bar->buttons)
                if (button->getTag() == tag && ScreenDriver::pressable(button)) {
                    ScreenDriver::tap(button);
                    _phase = 1;
                    return Progress::Wait;
                }
        }
    }
    if (!GameLinks::get().shopLayer) {
        error = "no shop link";
        return Progress::Fail;
    }
    // The link may give no shop; the phase still moves on, so the next attempt comes 60 calls
    // later.
    if (engine::Node* shop = GameLinks::get().shopLayer(tag)) screen->addChild(shop, ZORDER_SHOP);
    _phase = 1;
    return Progress::Wait;
}

ShopPlayer::Progress ShopPlayer::buy(int product, std::string& error) {
    ShopLayer* shop = runningShop();
    if (!shop) {
        error = "no shop on screen";
        return Progress::Fail;
    }
    if (_phase == 0) {
        // Products count from 1 and the list from 0: with six buttons 1 to 6 are accepted, and
        // product 1 is element 0.
        if (product < 1 || product > static_cast<int>(shop->productButtons.size())) {
            error = "no product " + std::to_string(product) + " on this page";
            return Progress::Fail;
        }
        Button* button = shop->productButtons[product - 1];
        // A power item card is bought through its buy button, once it is the selected card.
        if (shop->currentTab == SHOP_TAB_ITEMS) {
            // The tap selects the card. Its buy button is the child with the card's own tag;
            // without such a child the card itself is pressed below.
            if (button->getEnable()) ScreenDriver::tap(button);
            if (auto* buy = dynamic_cast<Button*>(button->getChildByTag(button->getTag()))) button = buy;
        }
        if (!ScreenDriver::pressable(button)) {
            error = "product " + std::to_string(product) + " cannot be bought";
            return Progress::Fail;
        }
        // The product's description is put together from the labels directly on the button, so "A"
        // and "B" become "A B". It is read before the tap, while the button still shows what is
        // being bought.
        _what = "";
        for (engine::Node* child : button->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child)) _what += (_what.empty() ? "" : " ") + label->getString();
        // Taken before the tap, since the purchase may change the balances as soon as the button
        // is pressed.
        const std::string before = balances();
        ScreenDriver::tap(button);
        printLine("buy " + std::to_string(product) + ": " + _what + "; before: " + before);
        _phase = 1;
        return Progress::Wait;
    }
    // Frozen until the answer; a not-enough-coins popup answers at once. The store's leg runs on
    // a Java thread in real time: a fast run's frames give it real time to answer in.
    if (!shop->touchEnabled) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return Progress::Wait;
    }
    // Touch being enabled again is the only sign of an answer, so this line is printed for a
    // refused purchase too; the balances show whether anything changed.
    printLine("buy " + std::to_string(product) + " answered; after: " + balances());
    return Progress::Done;
}

ShopPlayer::Progress ShopPlayer::close(std::string& error) {
    ShopLayer* shop = runningShop();
    // After the tap the step is done once no shop is left in the scene, so a closing animation is
    // waited out.
    if (_phase > 0) return shop ? Progress::Wait : Progress::Done;
    if (!shop || !shop->closeButton || !ScreenDriver::pressable(shop->closeButton)) {
        error = "no shop to close";
        return Progress::Fail;
    }
    ScreenDriver::tap(shop->closeButton);
    printLine("close shop");
    _phase = 1;
    return Progress::Wait;
}

} // namespace host
