/*
 * Runs a bonus round in which the player opens face-down tiles until one kind has been matched.
 * Each tile button carries a MatchData record as its user data; the layer owns the records and the
 * tiles only point to them. The tiles start disabled, and next() is the one place that enables
 * them: it runs when play begins and after each pick, and either ends the round or opens the board
 * for another pick. endGame marks the winning tiles, stores the prize in win and hands over to
 * BonusGameLayer.
 */
#include "MatchGameLayer.h"

#include "Button.h"
#include "GameStyle.h"
#include "Number.h"
#include "ProtectedNumber.h"
#include "SlotGameScene.h"
#include "WqLib.h"

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "base/Director.h"
#include "base/Log.h"
#include "platform/Random.h"

using namespace engine;

// The caller holds the new record's reference; releaseRecords gives it back. Null when memory runs
// out, and buildBoard then leaves that record out.
MatchData* MatchData::create(int coins, int kind) {
    MatchData* data = new (std::nothrow) MatchData();
    if (!data) return nullptr;
    data->coins = coins;
    data->kind = kind;
    return data;
}

// The 1.8 matches the pulses in endGame, three times 0.3 s up and 0.3 s down, so the two have to
// be changed together.
MatchGameLayer::MatchGameLayer() : BonusGameLayer(2, 1.8f, false) {}

MatchGameLayer::~MatchGameLayer() { releaseRecords(); }

MatchGameLayer* MatchGameLayer::create(SlotGameScene* scene, int themeId) { return game::create<MatchGameLayer>(scene, themeId); }

bool MatchGameLayer::canPlay(const BonusRules::Table& table) const { return BonusRules::matchCanPlay(table); }

void MatchGameLayer::buildBoard() {
    tiles.clear();
    openedCount.fill(0);
    std::vector<MatchData*> records;
    // matchKinds names a kind once for each tile it gets, and each of these records takes its
    // prize from prizeAt(kind, 0).
    for (int kind : BonusRules::matchKinds())
        if (MatchData* data = MatchData::create(prizeAt(kind, 0), kind)) records.push_back(data);
    // Between 3 and 12 shuffles.
    const unsigned shuffles = Random::arc4random() % 10 + 3;
    for (unsigned n = 0; n < shuffles; ++n) Random::shuffle(records.begin(), records.end());
    // Stored before the tiles are made, as they point into these records, and before the early
    // return below, so that the destructor releases them even when there is no board.
    _records = records;

    if (Label* title = outlinedLabel("Find Three Identical Symbols", kTitleFont, 45, Color4B(0, 0, 0, 255), 2)) {
        title->setTextColor(Color4B(242, 242, 161, 255));
        title->setAdditionalKerning(-4);
        title->setPosition(480, 600);
        rootNode->addChild(title, 20);
    }
    const std::string frame = frameName("bonus_item_bg_%d.png", themeId);
    // Without the tile art the list stays empty, and next() ends the round with kind 0.
    if (!hasFrame(frame)) return;
    for (int l = 0; l < BonusRules::kMatchTiles && l < static_cast<int>(_records.size()); ++l) {
        Button* tile = Button::createWithSpriteFrameName(frame, [this](Button* b) { menuActionItemTap(b); }, Button::TINT);
        if (!tile) continue;
        const BonusRules::Point at = BonusRules::matchTilePosition(l);
        tile->setPosition(at.x, at.y);
        // Off until beginPlay calls next(), so nothing can be picked before play starts.
        tile->setEnable(false);
        tile->setUserData(_records[static_cast<std::size_t>(l)]);
        rootNode->addChild(tile, 2);
        tiles.push_back(tile);
    }
}

void MatchGameLayer::buildRules(Node* panel) {
    const float pw = panel->getContentSize().width;
    if (Label* title = textLabel("Flip your LUCK in this MATCH pairing!", 45, Color4B(255, 186, 0, 255))) {
        title->setDimensions(pw - 400, 150);
        title->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
        title->setPosition(pw / 2, 375);
        panel->addChild(title);
    }
    if (Sprite* divider = Sprite::create("ui/bonus/bonus_dotline.png")) {
        divider->setPosition(pw / 2, 290);
        panel->addChild(divider);
    }
    if (Label* rule = textLabel("Match 3 identical items to collect the prize!", 35)) {
        rule->setPosition(pw / 2, 240);
        panel->addChild(rule);
    }
}

void MatchGameLayer::beginPlay() { next(); }

void MatchGameLayer::menuActionItemTap(Button* tile) {
    if (!tile || ended()) return;
    MatchData* data = static_cast<MatchData*>(tile->getUserData());
    const uint64_t frame = Director::getInstance()->getTotalFrames();
    // One pick at a time: an opened tile, or a second press ending in the frame of a pick, is
    // refused even though its button was on when the press began.
    if (!data || data->opened || frame == _pickFrame) return;
    _pickFrame = frame;
    // All tiles go off here, but next() switches the unopened ones on again within this same call.
    // That is why the frame number is needed as well to refuse a second press.
    for (Button* t : tiles) t->setEnable(false);
    data->opened = true;
    // Kinds count from 1 and the array from 0: opening a tile of kind 3 raises openedCount[2].
    if (data->kind >= 1 && data->kind <= BonusRules::kMatchKinds) openedCount[static_cast<std::size_t>(data->kind - 1)] += 1;

    const std::string faceFrame = frameName("bonus_item_%d_%d.png", themeId, data->kind);
    if (hasFrame(faceFrame))
        if (Sprite* face = Sprite::createWithSpriteFrameName(faceFrame)) {
            const Size size = face->getContentSize();
            if (Number* digits = Number::create("bonus_yellow_", itos(data->coins), false)) {
                digits->setPosition(size.width / 2, themeId == 14 ? size.height / 2 : size.height / 4);
                face->addChild(digits);
            }
            face->setPosition(tile->getContentSize().width / 2, tile->getContentSize().height / 2);
            face->setOpacity(0);
            tile->addChild(face, 1, TAG_MATCH_TILE_FACE);
            face->runAction(FadeTo::create(0.2f, 255));
        }
    // Called at once, without waiting for the face to fade in.
    next();
}

void MatchGameLayer::next() {
    if (ended()) return;
    // A sheet without tiles leaves nothing to pick: the game ends at once with nothing won.
    if (tiles.empty()) {
        endGame(0);
        return;
    }
    // A result of 0 means that no kind is complete yet.
    if (const int kind = BonusRules::matchWonKind(openedCount)) {
        endGame(kind);
        return;
    }
    for (std::size_t l = 0; l < tiles.size(); ++l) {
        const MatchData* data = static_cast<MatchData*>(tiles[l]->getUserData());
        const bool on = data && !data->opened;
        tiles[l]->setEnable(on);
        engine::log("enabled? %d - %s", static_cast<int>(l), on ? "yes" : "false");
    }
}

// A kind of 0 stands for a round without a winner: no prize is then written to win here.
void MatchGameLayer::endGame(int kind) {
    if (ended()) return;
    const std::string overlay = frameName("bonus_win_%d_%d.png", themeId, kind);
    for (Button* tile : tiles) {
        tile->setEnable(false);
        const MatchData* data = static_cast<MatchData*>(tile->getUserData());
        if (data && data->opened && data->kind == kind) {
            if (hasFrame(overlay))
                if (Sprite* mark = Sprite::createWithSpriteFrameName(overlay)) {
                    mark->setPosition(tile->getContentSize().width / 2, tile->getContentSize().height / 2);
                    mark->setOpacity(0);
                    tile->addChild(mark, 10);
                    mark->runAction(FadeTo::create(0.5f, 255));
                }
            // Set and not added up: three matching tiles of 500 pay 500, not 1500.
            win = convertToEncString(data->coins);
            tile->runAction(Repeat::create(Sequence::create(ScaleTo::create(0.3f, 1.1f), ScaleTo::create(0.3f, 1.0f)), 3));
        } else {
            tile->setColor(Color3B(100, 100, 100));
            // Unopened tiles have no face yet, so the lookup may find nothing.
            if (Node* face = tile->getChildByTag(TAG_MATCH_TILE_FACE)) face->setColor(Color3B(100, 100, 100));
        }
    }
    // The report follows the winners' three pulses (1.8 s).
    BonusGameLayer::endGame();
}

// The tiles let go of their records first, so no button is left pointing to a released one. The
// tiles must therefore still exist when this runs.
void MatchGameLayer::releaseRecords() {
    for (Button* tile : tiles) tile->setUserData(nullptr);
    for (MatchData* data : _records) data->release();
    _records.clear();
}
