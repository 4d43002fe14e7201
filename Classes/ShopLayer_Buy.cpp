// The shop's buying half: store purchases and server orders, their answers, the power item info
// box, the jump to the coins page and closing.
#include "ShopLayer.h"

#include "BingoGameScene.h"
#include "CardSelectScene.h"
#include "Button.h"
#include "GameStyle.h"
#include "HttpUtil.h"
#include "Model.h"
#include "NumberLabel.h"
#include "PopupLayer.h"
#include "PopupMessage.h"
#include "ShopRules.h"
#include "StaticVars.h"
#include "TopBar.h"
#include "WqLib.h"

#include "2d/Label.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/ScopedRetain.h"
#include "base/WeakNodeRef.h"

#include <algorithm>

using namespace engine;

// Used by goCoinTab to take the selected look off the tab being left.
void shopUnselectedLook(Sprite* tab, Label* label);

namespace {

struct ItemText {
    const char* name;
    const char* effect;
};
// The order is a contract: an inventory button's tag less TAG_INVENTORY_FIRST is the index here,
// and playerItemCounts lists its first eight counts in the same order. Moving an entry means
// moving all of these together.
const ItemText kItemTexts[ShopLayer::kInventorySize] = {
    {"Coins", "Gives free coins\nwhen you daub the cell."},
    {"Bingo Chips", "Gives free chips\nwhen you daub the cell."},
    {"Treasure Chest", "Gives Treasure Chest\nwhen you daub the cell."},
    {"Single Cell", "Daubs 1 random cell\nfor each card."},
    {"Instant Bingo", "Makes Instant Bingo\nwhen you daub the cell."},
    {"Double Cell", "Daubs 2 random cells\nfor each card."},
    {"Triple Cell", "Daubs 3 random cells\nfor each card."},
    {"Double Instant", "Makes Instant Bingo\nwhen you daub the cell."},
};

// The bingo round on screen, when one is played.
BingoGameScene* runningRound() {
    // Null comes back when no scene is running, when the scene has no child under the tag, or when
    // that child is of another type, so callers treat null as "no round".
    Scene* scene = Director::getInstance()->getRunningScene();
    return scene ? dynamic_cast<BingoGameScene*>(scene->getChildByTag(TAG_BINGO_GAME_SCENE)) : nullptr;
}

// A player packet the server sent during a round still counts what the round has spent (its
// cost, card changes, power items used): the round screen takes that back out of it.
void correctForRound(BingoGameScene* round) {
    if (round) round->correctMergedPlayer();
}

// The order of the lists matches the hundreds of a product tag: tag 203 is decoded to list 2,
// index 3, which is the fourth key product. An index outside its list gives null instead of
// reaching `at`.
const Model::ProductPacket* productAt(int list, int index) {
    const engine::Vector<Model::ProductPacket*>* lists[4] = {&StaticVars::s_coinProducts, &StaticVars::s_chipProducts,
                                                            &StaticVars::s_keyProducts, &StaticVars::s_itemProducts};
    if (list < 0 || list > 3 || index < 0 || index >= static_cast<int>(lists[list]->size())) return nullptr;
    return lists[list]->at(index);
}

} // namespace

// The result has nine entries even without a player packet, so callers may index it unchecked. The
// ninth, itemDaubx4, has no text or inventory place, because kInventorySize is 8.
std::vector<int> ShopLayer::playerItemCounts() {
    const Model::UserPacket* u = StaticVars::s_userPacket;
    if (!u) return std::vector<int>(9, 0);
    return {u->itemCoins,     u->itemChips, u->itemChest,     u->itemDaubx1, u->itemInstantx1,
            u->itemDaubx2,    u->itemDaubx3, u->itemInstantx2, u->itemDaubx4};
}

void ShopLayer::storeItemCount() {
    const std::vector<int> counts = playerItemCounts();
    // The copy has no bound of its own: it relies on itemCounts having as many entries as
    // playerItemCounts returns, so the two must grow together.
    std::copy(counts.begin(), counts.end(), itemCounts);
}

Model::ResponseData* ShopLayer::storeResponse(const std::string& answer) {
    if (answer == "error") return nullptr;
    auto* response = new Model::ResponseData();
    response->requestType = REQUEST::STORE_PURCHASE;
    response->packets = HttpUtil::parse(answer.c_str());
    // An answer without a RESULT_PACKET keeps the result code and message the response was
    // constructed with, and isResponseOK then judges those.
    if (response->packets)
        if (auto* result = response->packetAs<Model::ResultPacket>("RESULT_PACKET")) {
            response->resultCode = result->status;
            response->message = result->message;
        }
    return response;
}

bool ShopLayer::mergeAnswer(Model::ResponseData* response) {
    if (!isResponseOK(response)) return false;
    // The old address is kept only for the comparison below. It must not be followed after
    // updatePacket, which can put another packet in its place.
    const Model::UserPacket* before = StaticVars::s_userPacket;
    StaticVars::updatePacket(response);
    // Only a replaced player packet still holds the round's chips; an unchanged one was
    // corrected already.
    if (StaticVars::s_userPacket != before) correctForRound(runningRound());
    return true;
}

// ---- Buying

void ShopLayer::menuActionBuy(Button* sender) {
    // Coin and chip packs go to the platform store, while keys and power items are paid in coins
    // through the game server. Both ways freeze the shop first and end in onResponseCallback if
    // the shop is still there.
    if (!sender || !StaticVars::s_userPacket) return;
    const int tag = sender->getTag();
    int list = 0, index = 0;
    // The current list sizes are passed in, so with four power items tag 302 gives list 3, index
    // 2, while tag 304 is refused and nothing is bought.
    if (!ShopRules::decodeProductTag(tag, static_cast<int>(StaticVars::s_coinProducts.size()),
                                     static_cast<int>(StaticVars::s_chipProducts.size()),
                                     static_cast<int>(StaticVars::s_keyProducts.size()),
                                     static_cast<int>(StaticVars::s_itemProducts.size()), list, index))
        return;
    const Model::ProductPacket* product = productAt(list, index);
    if (!product) return;
    const int userId = StaticVars::s_userPacket->userId;
    // The answer can arrive after the popup has been closed, so the callbacks hold a weak
    // reference and test it instead of capturing `this`.
    WeakNodeRef self(this);
    if (list <= 1) {
        freezing();
        WqLib::purchase(product->productId, userId, [self](const std::string& answer) {
            if (auto* shop = static_cast<ShopLayer*>(self.get())) {
                shop->didPurchased(answer);
                return;
            }
            // The shop has gone: what was bought still counts.
            Model::ResponseData* response = storeResponse(answer);
            mergeAnswer(response);
            releaseResponseData(response);
        });
        return;
    }
    // The coins are compared before anything is sent: 500 coins buy a product priced 500, while
    // 499 lead to the popup and no request. The server may still refuse, which onResponseCallback
    // handles.
    if (StaticVars::s_userPacket->coins < product->price) {
        showNotEnoughCoins();
        return;
    }
    freezing();
    // The order is the user id and the product id joined by "::", so user 42 buying "k1" sends
    // "42::k1".
    const std::string params = itos(userId) + "::" + product->productId;
    HttpUtil::SharedUtil()->requestData(
        [self](Model::ResponseData* response) {
            // The response is released once on either path: onResponseCallback does it itself,
            // otherwise the lines after this branch do.
            if (auto* shop = static_cast<ShopLayer*>(self.get())) {
                shop->onResponseCallback(response);
                return;
            }
            mergeAnswer(response);
            releaseResponseData(response);
        },
        params, list == 2 ? REQUEST::BUY_KEYS : REQUEST::BUY_ITEMS);
}

void ShopLayer::showNotEnoughCoins() {
    WeakNodeRef self(this);
    PopupLayer* popup = PopupLayer::create(
        PopupLayer::Callback(),
        [self]() {
            if (auto* shop = static_cast<ShopLayer*>(self.get())) shop->goCoinTab();
        },
        PopupMessage("Not Enough Coins", "You do not have enough Coins. Go and get some now!"), false,
        SHOP_TAB_COINS);
    // As a child of the shop the popup goes away together with it.
    if (popup) addChild(popup, 200);
}

// Each call needs a later unfreezing, or the shop stays locked. The indicator started here is not
// stopped by unfreezing, so the answer handlers call stopIndicator themselves.
void ShopLayer::freezing() {
    if (closeButton) closeButton->setEnable(false);
    for (Button* button : productButtons) button->setEnable(false);
    // A selected power item card holds its buy button under the same tag as the card, hence the
    // two lookups. The initial -1 means that no card is selected.
    if (selectedProductTag > 0)
        if (Node* card = panel->getChildByTag(selectedProductTag))
            if (auto* buy = dynamic_cast<Button*>(card->getChildByTag(selectedProductTag))) buy->setEnable(false);
    touchEnabled = false;
    startIndicator();
}

void ShopLayer::unfreezing() {
    if (closeButton) closeButton->setEnable(true);
    const auto& items = StaticVars::s_itemProducts;
    for (Button* button : productButtons) {
        const int tag = button->getTag();
        // Only power item tags can be locked. An item of level 5 stays disabled for a player of
        // level 4, and without a player packet all listed power items stay disabled.
        const bool locked = tag >= 300 && tag - 300 < static_cast<int>(items.size()) &&
                            (!StaticVars::s_userPacket || StaticVars::s_userPacket->level < items.at(tag - 300)->level);
        button->setEnable(!locked);
    }
    // This has to follow the loop, which may just have enabled the selected card. The card itself
    // goes back to disabled and only its inner buy button takes presses.
    if (selectedProductTag > 0)
        if (auto* card = dynamic_cast<Button*>(panel->getChildByTag(selectedProductTag))) {
            card->setEnable(false);
            if (auto* buy = dynamic_cast<Button*>(card->getChildByTag(selectedProductTag))) buy->setEnable(true);
        }
    touchEnabled = true;
}

void ShopLayer::didPurchased(const std::string& answer) {
    stopIndicator();
    // A store "error" ends here without a popup; passed on as a null response it would be reported
    // as a network error.
    if (answer == "error") {
        unfreezing();
        return;
    }
    onResponseCallback(storeResponse(answer));
}

// Takes over the response and releases it on both exits. The shop is unfrozen before the result is
// looked at, so a refused order leaves it usable too.
void ShopLayer::onResponseCallback(Model::ResponseData* response) {
    // The popups below may restart the game: keep this shop to the end of the call.
    ScopedRetain keep(this);
    unfreezing();
    stopIndicator();
    if (!isResponseOK(response)) {
        if (response && response->message == "not_enough_coins")
            showNotEnoughCoins();
        else
            networkError();
        releaseResponseData(response);
        return;
    }
    // The counts must be copied before the merge, which overwrites them; the comparison with
    // `after` shows which items were bought.
    const std::vector<int> before = playerItemCounts();
    mergeAnswer(response);
    // Read after the merge, since the packet may have been replaced by it.
    const Model::UserPacket* user = StaticVars::s_userPacket;
    if (Node* parent = getParent())
        if (auto* bar = dynamic_cast<TopBar*>(parent->getChildByTag(TAG_TOP_BAR))) {
            if (bar->chipLabel) bar->chipLabel->setNumberWithAnimate(user->chips);
            if (bar->coinLabel) bar->coinLabel->setNumberWithAnimate(user->coins);
        }
    playEffect("sounds/buy_success.mp3");
    const std::vector<int> after = playerItemCounts();
    if (currentTab == SHOP_TAB_ITEMS) {
        for (int k = 0; k < kInventorySize; ++k) {
            // Only counts that grew are animated and rewritten: going from 2 to 5 bounces the item
            // and shows "5".
            if (after[k] <= before[k]) continue;
            if (k < static_cast<int>(inventoryButtons.size())) {
                Button* item = inventoryButtons[k];
                item->runAction(Sequence::create(ScaleTo::create(0.3f, 1.4f), ScaleTo::create(0.3f, 0.8f),
                                                 ScaleTo::create(0.1f, 1.0f), nullptr));
                item->setOpacity(255);
            }
            if (k < static_cast<int>(inventoryCountLabels.size())) inventoryCountLabels[k]->setString(itos(after[k]));
        }
    } else if (currentTab == SHOP_TAB_KEYS && keyCountLabel) {
        keyCountLabel->setString(itos(user->keys));
        // The bounce is relative to the label's resting scale and ends on it. With c = 0.5 the
        // steps are 0.75, 0.4 and 0.5; fixed values would leave the label at the wrong size.
        const float c = keyCountLabel->getScale();
        keyCountLabel->runAction(Sequence::create(ScaleTo::create(0.3f, 1.5f * c), ScaleTo::create(0.3f, 0.8f * c),
                                                  ScaleTo::create(0.1f, c), nullptr));
    }
    releaseResponseData(response);
}

void ShopLayer::goCoinTab() {
    if (currentTab != SHOP_TAB_COINS) {
        // The old tab must lose its look before the two pointers move to entry 0, the coins tab.
        // The page is rebuilt below even when coins was already open.
        shopUnselectedLook(currentTabSprite, currentTabLabel);
        currentTabSprite = tabSprites[0];
        currentTabLabel = tabLabels[0];
    }
    switchTab(SHOP_TAB_COINS);
}

void ShopLayer::menuActionShowPowerItemInfo(Button* sender) {
    if (!sender) return;
    const int i = sender->getTag() - TAG_INVENTORY_FIRST;
    if (i < 0 || i >= kInventorySize) return;
    infoBox->removeAllChildren();
    // One box serves all items, so the hide still pending from an earlier tap must be cancelled.
    // Otherwise a second tap 3 seconds later would show its text for only 2 seconds instead of 5.
    infoBox->stopAllActions();
    infoBox->setPosition(
        Vec2(sender->getPositionX(), sender->getPositionY() + sender->getContentSize().height / 2));
    const float width = infoBox->getContentSize().width;
    if (Label* name = Label::createWithTTF(kItemTexts[i].name, kTextFont, 22)) {
        name->setAnchorPoint(Vec2(0.5f, 0.5f));
        name->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
        name->setPosition(Vec2(width / 2, 86));
        name->setTextColor(kWhiteColour);
        infoBox->addChild(name);
    }
    if (Label* effect = Label::createWithTTF(kItemTexts[i].effect, kTextFont, 20, Size(350, 100),
                                             TextHAlignment::CENTER, TextVAlignment::CENTER)) {
        effect->setAnchorPoint(Vec2(0.5f, 0.5f));
        effect->setPosition(Vec2(width / 2, 50));
        effect->setTextColor(Color4B(43, 43, 43, 255));
        infoBox->addChild(effect);
    }
    infoBox->setVisible(true);
    infoBox->runAction(Sequence::create(DelayTime::create(5), Hide::create(), nullptr));
}

void ShopLayer::menuActionClose(Button*) {
    Node* parent = getParent();
    // A round or card selection screen is told that the shop closed and does its own follow-up;
    // under another parent only the top bar, if there is one, is refreshed.
    if (auto* round = dynamic_cast<BingoGameScene*>(parent)) {
        round->didShopClosed();
    } else if (auto* cards = dynamic_cast<CardSelectScene*>(parent)) {
        cards->didShopClosed();
    } else if (parent) {
        if (auto* bar = dynamic_cast<TopBar*>(parent->getChildByTag(TAG_TOP_BAR))) bar->refreshCash();
    }
    stopAllActions();
    // Removal runs as an action, so the shop is still whole while this button callback returns. It
    // must come after stopAllActions, which would cancel it.
    runAction(RemoveSelf::create(true));
}
