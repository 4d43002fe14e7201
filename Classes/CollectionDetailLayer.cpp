/*
 * Shows a hotel's collection board as a popup and, when opened for an item, asks the server to
 * record the award and then flies the item into its slot. init loads the sheet and builds the
 * slots before the request goes out. Both requests pass through sendMerged, and their handlers
 * merge the answer into StaticVars before the board reads a count. After the flight the flown item
 * stands in for the slot's own piece, until a collected set makes the slots redraw. onExit gives
 * the sheet back.
 */
#include "CollectionDetailLayer.h"

#include "Button.h"
#include "CollectionBoard.h"
#include "CollectionRules.h"
#include "GameStyle.h"
#include "HttpUtil.h"
#include "SlotGameScene.h"
#include "StaticVars.h"
#include "TopBar.h"
#include "WqLib.h"

#include "2d/Label.h"
#include "2d/ParticleSystem.h"
#include "2d/Sprite.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "base/ScopedRetain.h"
#include "base/WeakNodeRef.h"
#include "media/SpriteFrameCache.h"
#include "platform/Audio.h"
#include "platform/Files.h"

#include <cstdio>
#include <new>

using namespace engine;

namespace {

const int kTagFlownItem = 100;

} // namespace

CollectionDetailLayer* CollectionDetailLayer::create(int hotel, int item, int source_) { return game::create<CollectionDetailLayer>(hotel, item, source_); }

Vec2 CollectionDetailLayer::slotPosition(int index) { return collection::slotPosition(index); }

// The fields are user, hotel, item and source: user 7 in hotel 3 winning item 12 from source 0
// sends "7::3::12::0". The user id is 0 while no user packet is loaded.
std::string CollectionDetailLayer::awardParams() const {
    const Model::UserPacket* user = StaticVars::s_userPacket;
    char text[128];
    std::snprintf(text, sizeof text, "%d::%d::%d::%d", user ? user->userId : 0, hotelId, itemIndex, source);
    return text;
}

bool CollectionDetailLayer::init(int hotel, int item, int source_) {
    if (!CommonLayer::init()) return false;
    playEffect("sounds/collection_popup.mp3");
    setTag(TAG_COLLECTION_DETAIL_LAYER);
    setOpacity(127);
    hotelId = hotel;
    // An index outside 0 to 15 becomes -1, which opens the board for viewing only: slots stay
    // unlit, badges stay hidden and no award is requested.
    itemIndex = item >= 0 && item <= 15 ? item : -1;
    source = source_ < 0 ? 0 : source_;
    countBadges.clear();
    pieceSprites.clear();

    // A missing sheet leaves blank slots: a missing frame is never used.
    _sheet = collection::sheetPath(hotelId);
    _sheetTexture = collection::loadSheet(_sheet);

    boardSprite = collection::frameOrBlank("bg.png", 900, 560);
    boardSprite->setPosition(480, 320);
    rootNode->addChild(boardSprite, 0);
    closeButton = Button::create("ui/btn_close.png", [this](Button* s) { menuActionClose(s); }, Button::SCALE_DOWN);
    if (closeButton) {
        closeButton->setPosition(840, 540);
        boardSprite->addChild(closeButton, 0);
    }
    boardSprite->setScale(0);
    boardSprite->runAction(Sequence::create(ScaleTo::create(0.15f, 1.2f), ScaleTo::create(0.1f, 0.95f),
                                            ScaleTo::create(0.1f, 1.0f)));

    // Piece and badge are appended together, so index i means the same slot in both lists;
    // updateCount and the collect handler rely on that. The counts here are those from before the
    // award is answered.
    for (int i = 0; i < collection::kItemCount; ++i) {
        const int count = StaticVars::getCollectionItem(hotelId, i);
        const bool lit = itemIndex >= 0 && count > 0;
        Sprite* piece = collection::frameOrBlank(collection::itemFrame(i, lit), 80, 80);
        piece->setPosition(slotPosition(i));
        boardSprite->addChild(piece, 0);
        pieceSprites.pushBack(piece);
        Sprite* badge = collection::addBadge(boardSprite, piece, count);
        if (lit) collection::showBadge(badge, count);
        countBadges.pushBack(badge);
    }
    collection::addBonusTexts(boardSprite);

    // Sent last, because the answer's handler works on the board built above.
    if (itemIndex >= 0) sendMerged(REQUEST::SET_COLLECTION, awardParams(), &CollectionDetailLayer::onResponseCallback);
    return true;
}

// Sends a request whose answer may arrive after the popup has closed. The response has one owner
// at a time: a living popup's handler must release it, otherwise the lambda does.
void CollectionDetailLayer::sendMerged(REQUEST::RequestType type, const std::string& params,
                                       void (CollectionDetailLayer::*handler)(Model::ResponseData*)) {
    WeakNodeRef self(this);
    std::weak_ptr<void> alive = lifeToken.watch();
    HttpUtil::SharedUtil()->requestData(
        [self, alive, handler](Model::ResponseData* response) {
            auto* popup = dynamic_cast<CollectionDetailLayer*>(self.get());
            // Both the node reference and the life token must still hold before the handler is
            // called on the popup.
            if (popup && !alive.expired()) {
                (popup->*handler)(response);
                return;
            }
            // The popup has gone: what the server recorded still reaches the game state.
            if (isResponseOK(response)) StaticVars::updatePacket(response);
            releaseResponseData(response);
        },
        params, type);
}

void CollectionDetailLayer::onResponseCallback(Model::ResponseData* response) {
    stopIndicator();
    if (!isResponseOK(response)) {
        networkError();
        releaseResponseData(response);
        return;
    }
    // Merged first, since the completion count, the reward count and the badge shown on landing
    // are all read from StaticVars.
    StaticVars::updatePacket(response);
    Sprite* item = collection::frameOrBlank(collection::itemFrame(itemIndex, true), 80, 80);
    item->setPosition(boardSprite->getContentSize().width / 2, 310);
    item->setScale(0);
    boardSprite->addChild(item, 20, kTagFlownItem);
    // The item pops up at the board's middle for 0.55 s, the firework starts, and after a 0.2 s
    // pause it flies for 0.5 s. So the count changes and the sound plays about 1.25 s after the
    // answer, followed by a short bounce.
    item->runAction(Sequence::create(
        DelayTime::create(0.2f), ScaleTo::create(0.15f, 1.15f), ScaleTo::create(0.1f, 0.95f), ScaleTo::create(0.1f, 1.25f),
        CallFuncN::create([this](Node* node) { showPiece(node); }), DelayTime::create(0.2f),
        Spawn::create(MoveTo::create(0.5f, slotPosition(itemIndex)), ScaleTo::create(0.5f, 1.0f)),
        CallFuncN::create([this](Node* node) { updateCount(node); }), CallFunc::create([this]() { playPutSound(); }),
        ScaleTo::create(0.15f, 1.15f), ScaleTo::create(0.15f, 1.0f)));
    // At once, not after the flight: the set may be complete already.
    if (StaticVars::getCollectionCompletionCount(hotelId) > 0 && !collectButton)
        collectButton = collection::addCollectButton(boardSprite, hotelId, [this](Button* b) { menuActionCollectReward(b); });
    if (!rewardCountLabel) rewardCountLabel = collection::addRewardCount(boardSprite, hotelId);
    releaseResponseData(response);
}

void CollectionDetailLayer::showPiece(Node* item) {
    // The file is looked up first, so a missing particle file only costs the effect.
    if (!item || Files::getInstance()->fullPathForFilename("particle_firework.plist").empty()) return;
    if (ParticleSystem* burst = ParticleSystem::create("particle_firework.plist")) {
        burst->setAutoRemoveOnFinish(true);
        // In the item's own space: centred across its 80 units and near the top.
        burst->setPosition(40, 70);
        item->addChild(burst);
    }
}

void CollectionDetailLayer::updateCount(Node* item) {
    if (itemIndex < 0 || itemIndex >= static_cast<int>(countBadges.size())) return;
    if (itemIndex >= static_cast<int>(pieceSprites.size())) return;
    collection::showBadge(countBadges.at(itemIndex), StaticVars::getCollectionItem(hotelId, itemIndex));
    // The slot's piece turns transparent because the flown item now covers its place. Dropping
    // that item from z 20 to 5 keeps it above the pieces at 0 but lets the badge at 10 show over
    // it.
    pieceSprites.at(itemIndex)->setOpacity(0);
    if (item) item->setLocalZOrder(5);
}

void CollectionDetailLayer::playPutSound() {
    playEffect("sounds/collection_put.mp3");
}

void CollectionDetailLayer::menuActionClose(Button*) {
    // The flag lets only the first tap through, so the machine's result is not shown twice.
    if (closed) return;
    closed = true;
    if (closeButton) closeButton->setEnable(false);
    // Keeps the popup alive to the end of this method even if closing drops the last other
    // reference. showResult comes before close, while the parent can still be reached.
    ScopedRetain keep(this);
    if (SlotGameScene* machine = dynamic_cast<SlotGameScene*>(getParent())) machine->showResult();
    close();
}

void CollectionDetailLayer::menuActionCollectReward(Button* sender) {
    // Turned off before sending, so a second tap cannot ask for the same reward while the first
    // request is under way.
    if (sender) sender->setEnable(false);
    startIndicator();
    playEffect("sounds/click.mp3");
    char params[64];
    std::snprintf(params, sizeof params, "%d::%d", StaticVars::s_userPacket ? StaticVars::s_userPacket->userId : 0,
                  hotelId);
    sendMerged(REQUEST::SET_COLLECTION_REWARD, params, &CollectionDetailLayer::onResponseCollectReward);
}

void CollectionDetailLayer::onResponseCollectReward(Model::ResponseData* response) {
    stopIndicator();
    if (!isResponseOK(response)) {
        networkError();
        releaseResponseData(response);
        return;
    }
    StaticVars::updatePacket(response);
    // Collecting can change the counts, so each slot is redrawn from the merged state. A count of
    // 0 gives the unlit frame without a badge; a count of 2 gives the lit frame with a badge
    // showing 2.
    for (std::size_t i = 0; i < pieceSprites.size() && i < countBadges.size(); ++i) {
        const int count = StaticVars::getCollectionItem(hotelId, static_cast<int>(i));
        Sprite* piece = pieceSprites.at(i);
        if (count == 0) {
            collection::setFrame(piece, collection::itemFrame(static_cast<int>(i), false));
            countBadges.at(i)->setVisible(false);
        } else {
            collection::setFrame(piece, collection::itemFrame(static_cast<int>(i), true));
            collection::showBadge(countBadges.at(i), count);
        }
        // Undoes the transparency that updateCount gave the awarded slot's piece.
        piece->setOpacity(255);
    }
    // The flown item steps aside: the slot's own item shows its state again.
    if (Node* flown = boardSprite->getChildByTag(kTagFlownItem)) flown->setOpacity(0);
    // Turns the button on again if another set is complete, otherwise removes it and clears the
    // pointer.
    collection::refreshAfterCollect(hotelId, rewardCountLabel, collectButton);
    // Only a slot machine screen as parent has its top bar refreshed here, to show the new cash.
    if (dynamic_cast<SlotGameScene*>(getParent()))
        if (auto* bar = dynamic_cast<TopBar*>(getParent()->getChildByTag(TAG_TOP_BAR))) bar->refreshCash();
    playEffect("sounds/buy_success.mp3");
    releaseResponseData(response);
}

void CollectionDetailLayer::onExit() {
    collection::unloadSheet(_sheet, _sheetTexture);
    // With the names cleared, a further exit finds nothing to unload.
    _sheet.clear();
    _sheetTexture.clear();
    PopupBase::onExit();
}
