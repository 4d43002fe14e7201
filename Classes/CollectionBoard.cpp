/*
 * Finds and loads a hotel's sprite sheet and adds the board's parts to nodes passed in by the
 * caller. The order matters: sheetPath gives the path, loadSheet puts the frames in the shared
 * cache and returns the texture key, the frame functions look names up there, and unloadSheet
 * needs both strings to undo the load. An empty string stands for a missing sheet throughout.
 * Counts are read from StaticVars at each call, so a server answer must be merged before they are
 * asked for.
 */
#include "CollectionBoard.h"

#include "GameStyle.h"
#include "StaticVars.h"
#include "WqLib.h"

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "media/SpriteFrame.h"
#include "media/Texture2D.h"
#include "media/SpriteFrameCache.h"
#include "media/TextureCache.h"
#include "platform/Files.h"

#include <cstdio>

using namespace engine;

namespace collection {

// For hotel 3 the installed file is data/hotel3/collection_3.plist under the writable path, and it
// wins over the bundled one. The fallback returns the relative name, left for the engine's search
// paths to resolve.
std::string sheetPath(int hotel) {
    char name[64];
    std::snprintf(name, sizeof name, "hotel%d/collection_%d.plist", hotel, hotel);
    Files* files = Files::getInstance();
    const std::string installed = files->getWritablePath() + "data/" + name;
    if (files->isFileExist(installed)) return installed;
    return files->fullPathForFilename(name).empty() ? std::string() : std::string(name);
}

std::string backgroundPath(int hotel) {
    char name[48];
    std::snprintf(name, sizeof name, "data/hotel%d/bg.jpg", hotel);
    const std::string path = Files::getInstance()->getWritablePath() + name;
    return Files::getInstance()->isFileExist(path) ? path : std::string();
}

// The result is also empty when the sheet has no bg.png frame; unloadSheet then still drops the
// frames but leaves the texture alone.
std::string loadSheet(const std::string& sheet) {
    if (sheet.empty()) return std::string();
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile(sheet);
    // The board frame, just loaded, names the sheet's texture.
    SpriteFrame* board = frames->getSpriteFrameByName("bg.png");
    return board && board->getTexture() ? board->getTexture()->getPath() : std::string();
}

void unloadSheet(const std::string& sheet, const std::string& texture) {
    if (sheet.empty()) return;
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(sheet);
    if (!texture.empty()) TextureCache::getInstance()->removeTextureForKey(texture);
}

Sprite* frameSprite(const std::string& name) {
    // The cache is asked first, so the sprite is created only from a name that exists.
    if (!SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) return nullptr;
    return Sprite::createWithSpriteFrameName(name);
}

Sprite* frameOrBlank(const std::string& name, float width, float height) {
    if (Sprite* sprite = frameSprite(name)) return sprite;
    Sprite* blank = Sprite::create();
    // The size keeps the layout intact without a picture: addBadge places its badge by the item's
    // content size.
    blank->setContentSize(Size(width, height));
    return blank;
}

Label* outlinedText(const std::string& text) {
    Label* label = outlinedLabel(text, kTitleFont, 26, kOutlineColour, 2);
    if (label) label->setAdditionalKerning(-5);
    return label;
}

void addBonusTexts(Node* board) {
    if (Label* top = textLabel("Extra Daily Bonus when completed: +50%", 30)) {
        top->setPosition(board->getContentSize().width / 2, 105);
        board->addChild(top, 0);
    }
    if (Label* bottom = textLabel("Complete this Collection to get Extra Daily Bonus!", 30)) {
        bottom->setPosition(425, 65);
        board->addChild(bottom, 0);
    }
}

Label* addRewardCount(Node* board, int hotel) {
    if (Label* title = outlinedText("Reward Count:")) {
        title->setPosition(170, 150);
        board->addChild(title, 6);
    }
    Label* count = outlinedText(itos(StaticVars::getCollectionRewardedCount(hotel)));
    if (count) {
        // Anchored on its left edge, so a longer count grows away from the title.
        count->setAnchorPoint(Vec2(0, 0.5f));
        count->setPosition(280, 150);
        board->addChild(count, 6);
    }
    return count;
}

Button* addCollectButton(Node* board, int hotel, const Button::Callback& callback) {
    Button* button = Button::create("ui/collection/bt_collect.png", callback, Button::JELLY);
    if (!button) return nullptr;
    button->setPosition(700, 150);
    board->addChild(button, 6);
    const float mid = button->getContentSize().height / 2;
    if (Label* get = outlinedText("Get")) {
        get->setPosition(40, mid);
        button->addChild(get, 1);
    }
    // The amount is the hotel number times 10000, so hotel 3 shows 30 thousand. The cast comes
    // before the product, which is therefore computed in long long.
    if (Label* amount = outlinedText(toScoreString(static_cast<long long>(hotel) * 10000))) {
        amount->setAnchorPoint(Vec2(0, 0.5f));
        amount->setPosition(105, mid);
        button->addChild(amount, 1);
    }
    if (Sprite* coin = Sprite::create("ui/coin_tiny.png")) {
        coin->setPosition(85, mid);
        button->addChild(coin, 1);
    }
    return button;
}

Sprite* addBadge(Node* board, Node* item, int count) {
    Sprite* badge = Sprite::create("ui/count_bg1.png");
    if (!badge) badge = Sprite::create();
    badge->setAnchorPoint(Vec2(1, 1));
    const Size size = item->getContentSize();
    // Half the size is added on the assumption that the item is anchored at its centre: an 80 by
    // 80 item at (200, 300) puts the badge's top right corner at (240, 340).
    badge->setPosition(item->getPositionX() + size.width / 2, item->getPositionY() + size.height / 2);
    badge->setVisible(false);
    board->addChild(badge, 10);
    if (Label* label = textLabel(itos(count), 20)) {
        label->setPosition(badge->getContentSize().width / 2, badge->getContentSize().height / 2);
        // Badge and label are hidden separately, so both have to be turned on again; showBadge
        // does that.
        label->setVisible(false);
        badge->addChild(label, 0, kTagCountLabel);
    }
    return badge;
}

void showBadge(Node* badge, int count) {
    if (!badge) return;
    badge->setVisible(true);
    if (auto* label = dynamic_cast<Label*>(badge->getChildByTag(kTagCountLabel))) {
        label->setVisible(true);
        label->setString(itos(count));
    }
}

// Call it after the answer has been merged into StaticVars, as both counts come from there. The
// button is passed by reference so that the caller's pointer is cleared with its removal and never
// dangles.
void refreshAfterCollect(int hotel, Label* rewardCountLabel, Button*& collectButton) {
    if (rewardCountLabel) rewardCountLabel->setString(itos(StaticVars::getCollectionRewardedCount(hotel)));
    if (!collectButton) return;
    if (StaticVars::getCollectionCompletionCount(hotel) > 0) {
        collectButton->setEnable(true);
    } else {
        collectButton->removeFromParentAndCleanup(true);
        collectButton = nullptr;
    }
}

void setFrame(Sprite* sprite, const std::string& name) {
    if (!sprite) return;
    // A name that is not in the cache leaves the sprite's present frame in place.
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) sprite->setSpriteFrame(frame);
}

} // namespace collection
