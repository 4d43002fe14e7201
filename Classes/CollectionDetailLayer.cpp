#include "CollectionDetailLayer.h"

#include "Button.h"
#include "GameStyle.h"
#include "HttpUtil.h"
#include "SlotGameScene.h"
#include "StaticVars.h"
#include "WqLib.h"

#include "2d/Label.h"
#include "2d/ParticleSystem.h"
#include "2d/Sprite.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "base/ScopedRetain.h"
#include "media/SpriteFrameCache.h"
#include "platform/Audio.h"
#include "platform/Files.h"

#include <cstdio>
#include <new>

using namespace engine;

namespace {

const int kTagFlownItem = 100;
const int kTagCountLabel = 100;

std::string frameName(const char* pattern, int number) {
    char name[32];
    std::snprintf(name, sizeof name, pattern, number);
    return name;
}

// The hotel's collection sheet: the installed pack, else the copy bundled with the app.
std::string sheetPath(int hotel) {
    char name[64];
    std::snprintf(name, sizeof name, "hotel%d/collection_%d.plist", hotel, hotel);
    std::string installed = Files::getInstance()->getWritablePath() + "data/" + name;
    if (Files::getInstance()->isFileExist(installed)) return installed;
    return Files::getInstance()->fullPathForFilename(name).empty() ? std::string() : std::string(name);
}

} // namespace

CollectionDetailLayer* CollectionDetailLayer::create(int hotel, int item, int source_) { return game::create<CollectionDetailLayer>(hotel, item, source_); }

Vec2 CollectionDetailLayer::slotPosition(int index) {
    return Vec2((index % 8) * 90.0f + 130, 365.0f - (index / 8) * 110.0f);
}

Sprite* CollectionDetailLayer::makeFrame(const std::string& name) const {
    // A missing frame is never used: the slot gets an empty sprite instead.
    if (!SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) return nullptr;
    return Sprite::createWithSpriteFrameName(name);
}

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
    itemIndex = item >= 0 && item <= 15 ? item : -1;
    source = source_ < 0 ? 0 : source_;
    countBadges.clear();
    pieceSprites.clear();

    const std::string sheet = sheetPath(hotelId);
    if (!sheet.empty()) SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);

    boardSprite = makeFrame("bg.png");
    if (!boardSprite) {
        boardSprite = Sprite::create();
        boardSprite->setContentSize(Size(900, 560));
    }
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

    for (int i = 0; i < 16; ++i) {
        const int count = StaticVars::getCollectionItem(hotelId, i);
        const bool lit = itemIndex >= 0 && count > 0;
        Sprite* piece = makeFrame(frameName(lit ? "%02d.png" : "%02d_off.png", i + 1));
        if (!piece) {
            piece = Sprite::create();
            piece->setContentSize(Size(80, 80));
        }
        piece->setPosition(slotPosition(i));
        boardSprite->addChild(piece, 0);
        pieceSprites.pushBack(piece);

        Sprite* badge = Sprite::create("ui/count_bg1.png");
        if (!badge) badge = Sprite::create();
        badge->setAnchorPoint(Vec2(1, 1));
        const Size size = piece->getContentSize();
        badge->setPosition(piece->getPositionX() + size.width / 2, piece->getPositionY() + size.height / 2);
        badge->setVisible(lit);
        boardSprite->addChild(badge, 10);
        countBadges.pushBack(badge);
        if (Label* label = Label::createWithTTF(itos(count), kTextFont, 20)) {
            label->setPosition(badge->getContentSize().width / 2, badge->getContentSize().height / 2);
            label->setVisible(lit);
            badge->addChild(label, 0, kTagCountLabel);
        }
    }

    if (itemIndex >= 0)
        HttpUtil::SharedUtil()->requestData(
            lifeToken, [this](Model::ResponseData* response) { onResponseCallback(response); }, awardParams(),
            REQUEST::SET_COLLECTION);
    return true;
}

void CollectionDetailLayer::onResponseCallback(Model::ResponseData* response) {
    stopIndicator();
    if (!isResponseOK(response)) {
        networkError();
        releaseResponseData(response);
        return;
    }
    StaticVars::updatePacket(response);
    Sprite* item = makeFrame(frameName("%02d.png", itemIndex + 1));
    if (!item) {
        item = Sprite::create();
        item->setContentSize(Size(80, 80));
    }
    item->setPosition(boardSprite->getContentSize().width / 2, 310);
    item->setScale(0);
    boardSprite->addChild(item, 20, kTagFlownItem);
    item->runAction(Sequence::create(
        DelayTime::create(0.2f), ScaleTo::create(0.15f, 1.15f), ScaleTo::create(0.1f, 0.95f), ScaleTo::create(0.1f, 1.25f),
        CallFuncN::create([this](Node* node) { showPiece(node); }), DelayTime::create(0.2f),
        Spawn::create(MoveTo::create(0.5f, slotPosition(itemIndex)), ScaleTo::create(0.5f, 1.0f)),
        CallFuncN::create([this](Node* node) { updateCount(node); }), CallFunc::create([this]() { playPutSound(); }),
        ScaleTo::create(0.15f, 1.15f), ScaleTo::create(0.15f, 1.0f)));
    releaseResponseData(response);
}

void CollectionDetailLayer::showPiece(Node* item) {
    if (!item || Files::getInstance()->fullPathForFilename("particle_firework.plist").empty()) return;
    if (ParticleSystem* burst = ParticleSystem::create("particle_firework.plist")) {
        burst->setAutoRemoveOnFinish(true);
        burst->setPosition(40, 70);
        item->addChild(burst);
    }
}

void CollectionDetailLayer::updateCount(Node* item) {
    if (itemIndex < 0 || itemIndex >= static_cast<int>(countBadges.size())) return;
    Sprite* badge = countBadges.at(itemIndex);
    badge->setVisible(true);
    if (Label* label = dynamic_cast<Label*>(badge->getChildByTag(kTagCountLabel))) {
        label->setVisible(true);
        label->setString(itos(StaticVars::getCollectionItem(hotelId, itemIndex)));
    }
    pieceSprites.at(itemIndex)->setOpacity(0);
    if (item) item->setLocalZOrder(5);
}

void CollectionDetailLayer::playPutSound() {
    playEffect("sounds/collection_put.mp3");
}

void CollectionDetailLayer::menuActionClose(Button*) {
    if (closed) return;
    closed = true;
    if (closeButton) closeButton->setEnable(false);
    ScopedRetain keep(this);
    if (SlotGameScene* machine = dynamic_cast<SlotGameScene*>(getParent())) machine->showResult();
    close();
}
