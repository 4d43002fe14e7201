/*
 * Draws one hotel's item slots dark, lights the owned ones in turn and cashes a complete set
 * through a server request. init lays out the background and the bars and may time showStamp;
 * onEnter then builds the board, at once or after the hotel's pack is installed. buildBoard fills
 * pieceSprites and countBadges side by side, slot i at index i in both, and tags each item i + 1,
 * from which showPiece finds its way back to the badge. The counts live in StaticVars, so a
 * collect answer has to be merged there before the slots are redrawn from it.
 */
#include "CollectionDetailScene.h"

#include "Button.h"
#include "CollectionBoard.h"
#include "CollectionRules.h"
#include "GameLinks.h"
#include "GameStyle.h"
#include "HttpUtil.h"
#include "Model.h"
#include "StaticVars.h"
#include "TopBar.h"
#include "WqLib.h"

#include "2d/Label.h"
#include "2d/ParticleSystem.h"
#include "2d/Sprite.h"
#include "2d/TransitionFade.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/WeakNodeRef.h"
#include "platform/Files.h"

#include <cstdio>

using namespace engine;

Scene* CollectionDetailScene::scene(int from, int hotel, int theme) {
    return game::scene<CollectionDetailScene>(from, hotel, theme);
}

CollectionDetailScene* CollectionDetailScene::create(int from, int hotel, int theme) {
    return game::create<CollectionDetailScene>(from, hotel, theme);
}

// Ends a showStamp timer still pending on this node, as its callback holds a bare pointer to the
// board.
CollectionDetailScene::~CollectionDetailScene() { stopAllActions(); }

bool CollectionDetailScene::init(int from, int hotel, int theme) {
    if (!CommonLayer::init()) return false;
    fromSceneTag = from;
    hotelId = hotel;
    themeId = theme;
    countBadges.clear();
    pieceSprites.clear();

    addBackground();
    topBar = addTopBar([this](Button* b) { menuActionShop(b); });
    addBackButton([this](Button* b) { menuActionBack(b); });
    log("rewarded: %d", StaticVars::getCollectionRewardedCount(hotelId));
    // The wait lets the lighting finish first on a board built on entering: with all 16 owned, the
    // last item starts at 0.5 + 0.2 * 15 = 3.5 s.
    if (StaticVars::getCollectionCount(hotelId) == collection::kItemCount)
        runAction(Sequence::create(DelayTime::create(4), CallFunc::create([this] { showStamp(); })));
    return true;
}

// Called from init and again once a pack has landed, because the picture may only be found then.
// An empty path or a failed load leaves _background null, so the second call tries again; after a
// success it does nothing.
void CollectionDetailScene::addBackground() {
    if (_background) return;
    const std::string path = collection::backgroundPath(hotelId);
    if (path.empty()) return;
    if ((_background = Sprite::create(path))) {
        _background->setPosition(480, 320);
        rootNode->addChild(_background, 0);
    }
}

void CollectionDetailScene::onEnter() {
    CommonLayer::onEnter();
    if (boardSprite) return;
    if (!collection::sheetPath(hotelId).empty()) {
        buildBoard();
        return;
    }
    // The sheet comes with the hotel's pack: the board waits for it (the indicator turns while
    // it downloads); a pack that fails leaves the background, the bar and Back.
    installHotelPack(hotelId, [this] {
        addBackground();
        buildBoard();
    });
}

void CollectionDetailScene::buildBoard() {
    if (boardSprite) return;
    // Both names are kept because onExit needs them to unload the sheet. Loading comes before the
    // first frameOrBlank call, which asks for frames by name.
    _sheet = collection::sheetPath(hotelId);
    _sheetTexture = collection::loadSheet(_sheet);

    boardSprite = collection::frameOrBlank("bg.png", 900, 560);
    boardSprite->setPosition(480, 275);
    boardSprite->setScale(0.95f);
    rootNode->addChild(boardSprite, 0);
    collection::addBonusTexts(boardSprite);
    rewardCountLabel = collection::addRewardCount(boardSprite, hotelId);

    // Counts owned items only, so missing ones leave no pause in the sequence: with slots 0, 3 and
    // 7 owned, they light at 0.5, 0.7 and 0.9 s.
    int lit = 0;
    for (int i = 0; i < collection::kItemCount; ++i) {
        Sprite* item = collection::frameOrBlank(collection::itemFrame(i, false), 80, 80);
        item->setPosition(collection::slotPosition(i));
        item->setTag(i + 1);
        boardSprite->addChild(item, 0);
        pieceSprites.pushBack(item);
        const int count = StaticVars::getCollectionItem(hotelId, i);
        // A slot with a count of 0 gets a badge too; skipping it would shift the later badges away
        // from their items' indexes.
        countBadges.pushBack(collection::addBadge(boardSprite, item, count));
        if (count > 0) {
            item->runAction(Sequence::create(DelayTime::create(0.5f + 0.2f * lit),
                                             CallFuncN::create([this](Node* node) { showPiece(node); })));
            ++lit;
        }
    }
    if (_stampDue) showStamp();
}

void CollectionDetailScene::onExit() {
    collection::unloadSheet(_sheet, _sheetTexture);
    _sheet.clear();
    _sheetTexture.clear();
    CommonLayer::onExit();
}

void CollectionDetailScene::showPiece(Node* item) {
    if (!item) return;
    const int n = item->getTag();
    // The tag becomes an index into both vectors, so it is held to their sizes first: tag 16 gives
    // index 15 and frame "16.png", tag 0 is turned away.
    if (n < 1 || n > static_cast<int>(pieceSprites.size()) || n > static_cast<int>(countBadges.size())) return;
    collection::setFrame(dynamic_cast<Sprite*>(item), collection::itemFrame(n - 1, true));
    if (!Files::getInstance()->fullPathForFilename("particle_firework.plist").empty())
        if (ParticleSystem* burst = ParticleSystem::create("particle_firework.plist")) {
            // Without this the finished burst would stay on the item as a child.
            burst->setAutoRemoveOnFinish(true);
            burst->setPosition(40, 70);
            item->addChild(burst, 0);
        }
    playEffect("sounds/item_get.mp3");
    // The three moves add up to zero (-2 + 4 - 2), so the board ends where it began. A shake takes
    // 0.12 s and is over before the next item lights 0.2 s later.
    if (boardSprite)
        boardSprite->runAction(Sequence::create(MoveBy::create(0.01f, Vec2(-2, 0)), MoveBy::create(0.1f, Vec2(4, 0)),
                                                MoveBy::create(0.01f, Vec2(-2, 0))));
    collection::showBadge(countBadges.at(static_cast<std::size_t>(n - 1)), StaticVars::getCollectionItem(hotelId, n - 1));
}

// Reached from the timer in init and from buildBoard; the test of collectButton keeps a second
// call from adding another button.
void CollectionDetailScene::showStamp() {
    if (StaticVars::getCollectionCompletionCount(hotelId) < 1 || collectButton) return;
    // The 4 s may end before a downloading pack has brought the board: the button follows it.
    if (!boardSprite) {
        _stampDue = true;
        return;
    }
    _stampDue = false;
    collectButton = collection::addCollectButton(boardSprite, hotelId, [this](Button* b) { menuActionCollectReward(b); });
}

void CollectionDetailScene::menuActionCollectReward(Button* sender) {
    // Disabled before the request goes out, so a second press cannot send another while the answer
    // is pending.
    if (sender) sender->setEnable(false);
    startIndicator();
    playEffect("sounds/click.mp3");
    // Player 12 on hotel 3 sends "12::3". Two 32-bit numbers of up to 11 characters each, the
    // colons and the terminator need 25 bytes at most.
    char params[64];
    std::snprintf(params, sizeof params, "%d::%d", StaticVars::s_userPacket ? StaticVars::s_userPacket->userId : 0,
                  hotelId);
    // The reward is merged whether or not the board is still there to show it.
    WeakNodeRef self(this);
    std::weak_ptr<void> alive = lifeToken.watch();
    HttpUtil::SharedUtil()->requestData(
        [self, alive](Model::ResponseData* response) {
            auto* board = dynamic_cast<CollectionDetailScene*>(self.get());
            // The callback carries no bare pointer to the board: the node reference and the life
            // token must both still hold before the board gets the answer.
            if (board && !alive.expired()) {
                // The handler releases the response on both of its ways out, so control must leave
                // here; going on would release it twice.
                board->onResponseCollectReward(response);
                return;
            }
            if (isResponseOK(response)) StaticVars::updatePacket(response);
            releaseResponseData(response);
        },
        params, REQUEST::SET_COLLECTION_REWARD);
}

void CollectionDetailScene::onResponseCollectReward(Model::ResponseData* response) {
    stopIndicator();
    if (!isResponseOK(response)) {
        networkError();
        releaseResponseData(response);
        return;
    }
    StaticVars::updatePacket(response);
    for (std::size_t i = 0; i < pieceSprites.size() && i < countBadges.size(); ++i) {
        const int count = StaticVars::getCollectionItem(hotelId, static_cast<int>(i));
        // An item whose merged count is 0 goes dark and loses its badge, while one that still has
        // 2 stays lit and shows 2.
        if (count == 0) {
            collection::setFrame(pieceSprites.at(i), collection::itemFrame(static_cast<int>(i), false));
            countBadges.at(i)->setVisible(false);
        } else {
            collection::showBadge(countBadges.at(i), count);
        }
    }
    collection::refreshAfterCollect(hotelId, rewardCountLabel, collectButton);
    log("%d", StaticVars::getCollectionRewardedCount(hotelId));
    if (topBar) topBar->refreshCash();
    playEffect("sounds/buy_success.mp3");
    releaseResponseData(response);
}

void CollectionDetailScene::menuActionShop(Button* sender) {
    const int tag = sender ? sender->getTag() : 0;
    // A tag other than the chips tab, or no sender at all, opens the coins tab.
    const int tab = tag == SHOP_TAB_CHIPS ? SHOP_TAB_CHIPS : SHOP_TAB_COINS;
    const auto& shop = GameLinks::get().shopLayer;
    if (Node* layer = shop ? shop(tab) : nullptr) addChild(layer, ZORDER_SHOP);
}

void CollectionDetailScene::menuActionBack(Button*) {
    if (leaving) return;
    log("back to hotel: %i, theme: %i", hotelId, themeId);
    const GameLinks& links = GameLinks::get();
    Scene* next = nullptr;
    switch (collection::backTarget(fromSceneTag, hotelId, themeId)) {
    case collection::BoardExit::Overview:
        next = links.collectionScene ? links.collectionScene() : nullptr;
        break;
    case collection::BoardExit::Lobby:
        next = links.lobbyScene ? links.lobbyScene(hotelId) : nullptr;
        break;
    case collection::BoardExit::CardSelect:
        next = links.cardSelectScene ? links.cardSelectScene(hotelId, themeId) : nullptr;
        break;
    case collection::BoardExit::Main:
        next = links.mainScene ? links.mainScene() : nullptr;
        break;
    }
    // A refused screen (a lobby above the player's level) keeps the board.
    if (!next) return;
    // Set only when there is a screen to go to, so a refused Back can be pressed again; from then
    // on it stops further presses during the fade from making another scene.
    leaving = true;
    Director::getInstance()->replaceScene(TransitionFade::create(0.5f, next, Color3B::BLACK));
}
