/*
 * Deals the records out as cards are tapped and ends the game on the second FAIL or when the
 * records run out. buildBoard fills records and cards, then beginPlay enables the cards through
 * next. Each tap runs through menuActionItemTap, which takes the next record, has openCard draw
 * it, books the prize or the FAIL and calls next or endGame. A card's tag holds its state: below
 * kCards it is closed, from kCards up it is opened.
 */
#include "TreasureGameLayer.h"

#include "Button.h"
#include "GameStyle.h"
#include "Number.h"
#include "NumberLabel.h"
#include "SlotGameScene.h"
#include "WqLib.h"

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "base/Director.h"
#include "base/Log.h"
#include "media/Animate.h"
#include "media/Animation.h"
#include "media/SpriteFrameCache.h"
#include "platform/Files.h"
#include "platform/Random.h"

using namespace engine;

namespace {

const int kCards = BonusRules::kTreasureCards;

// Returns null and adds nothing when the sprite cannot be made, so a missing picture costs only
// that picture. The parent holds the sprite; callers that don't need it can drop the result.
Sprite* placed(Node* parent, const char* file, float x, float y, int z) {
    Sprite* sprite = Sprite::create(file);
    if (!sprite) return nullptr;
    sprite->setPosition(x, y);
    parent->addChild(sprite, z);
    return sprite;
}

// Cards 0 to 3 form the upper row and the rest the lower one, shifted by about half a step so that
// the upper cards sit over the gaps. In the wide layout card 1 is at x = 192 * 2 = 384, between
// card 5 at 96 + 192 = 288 and card 6 at 480.
Vec2 cardPosition(int theme, int k) {
    const bool narrow = theme == 17 || theme == 13;
    if (k < 4) {
        if (narrow) return Vec2(222.0f + 172.0f * k, theme == 13 ? 280.0f : 260.0f);
        return Vec2(192.0f * (k + 1), 393);
    }
    if (narrow) return Vec2(128.0f + 172.0f * (k - 4), theme == 13 ? 100.0f : 120.0f);
    return Vec2(96.0f + 192.0f * (k - 4), 180);
}

// Where an amount or a FAIL mark sits on a card.
Vec2 markPosition(int theme, const Size& card) {
    // The result is in the card's own coordinates, because the mark is added as a child of the
    // card and moves and scales with it.
    switch (theme) {
    case 17: return Vec2(card.width / 2, 100);
    case 13: return Vec2(card.width / 2, 120);
    case 14: return Vec2(card.width / 2, card.height / 2);
    default: return Vec2(card.width / 2, 40);
    }
}

} // namespace

// The record is not autoreleased: the caller owns the reference it starts with, and the layer
// gives it back in releaseRecords.
TreasureData* TreasureData::create(int coins, int image, bool fail) {
    TreasureData* data = new (std::nothrow) TreasureData();
    if (!data) return nullptr;
    data->coins = coins;
    data->image = image;
    data->fail = fail;
    return data;
}

TreasureData::~TreasureData() = default;

TreasureGameLayer::TreasureGameLayer() : BonusGameLayer(3, 1.5f, true) {}

TreasureGameLayer::~TreasureGameLayer() { releaseRecords(); }

TreasureGameLayer* TreasureGameLayer::create(SlotGameScene* scene, int themeId) {
    return game::create<TreasureGameLayer>(scene, themeId);
}

bool TreasureGameLayer::canPlay(const BonusRules::Table& table) const { return BonusRules::treasureCanPlay(table); }

const char* TreasureGameLayer::digitPrefix(int theme) {
    switch (theme) {
    case 9: return "bonus_gold_";
    case 7: return "n_w";
    case 14: return "gold_";
    default: return "bonus_yellow_";
    }
}

void TreasureGameLayer::buildBoard() {
    if (Files::getInstance()->isFileExist("numbers.plist")) SpriteFrameCache::getInstance()->addSpriteFramesWithFile("numbers.plist");
    cards.clear();
    failMarks.clear();
    failCount = 0;
    m_count = 0;

    placed(rootNode, "ui/bonus/score_bg.png", 790, 550, 1);
    if (NumberLabel* label = NumberLabel::create(0, kTextFont, 40)) {
        label->setPosition(820, 550);
        rootNode->addChild(label, 2, TAG_TREASURE_WIN_LABEL);
    }
    placed(rootNode, "ui/bonus/fails_bg.png", 170, 550, 1);

    std::vector<TreasureData*> made;
    // Prize rows count from 0 but card pictures from 1, so item k takes its coins from row k - 1.
    // The two FAILs follow the items at the end of made, and treasureOrder's indexes refer to this
    // layout.
    for (int k = 1; k <= BonusRules::kTreasureItems; ++k) made.push_back(TreasureData::create(prizeAt(k - 1, 0), k, false));
    made.push_back(TreasureData::create(0, 0, true));
    made.push_back(TreasureData::create(0, 0, true));
    // Gives 3 to 9 shuffles; the second draw, 0 to 99, is handed to treasureOrder as it is.
    const unsigned shuffles = Random::arc4random() % 7 + 3;
    const unsigned reshuffle = Random::arc4random() % 100;
    // The references in made pass to records here without a retain. The order must therefore name
    // each index exactly once: a repeated one would be released twice, an omitted one not at all.
    for (int index : BonusRules::treasureOrder(shuffles, reshuffle)) records.push_back(made[static_cast<std::size_t>(index)]);

    for (int k = 0; k < kCards; ++k) {
        Button* card = Button::createWithSpriteFrameName("card_bg.png", [this](Button* b) { menuActionItemTap(b); }, Button::TINT);
        // A sheet without the card back has no cards to open.
        if (!card) continue;
        // Cards stay off until beginPlay calls next, so no tap can arrive before play starts.
        card->setEnable(false);
        card->setTag(k);
        // With the anchor on the lower edge, the y from cardPosition is the bottom of the card in
        // this theme.
        if (themeId == 13) card->setAnchorPoint(Vec2(0.5f, 0));
        card->setPosition(cardPosition(themeId, k));
        rootNode->addChild(card, 2);
        cards.push_back(card);
    }
}

void TreasureGameLayer::buildRules(Node* panel) {
    const float pw = panel->getContentSize().width;
    if (Label* title = textLabel("Find Total of 7 BONUS ITEMs to win it ALL!", 45, Color4B(255, 186, 0, 255))) {
        // The box is 400 narrower than the panel, so the long title wraps and stays clear of the
        // panel's sides.
        title->setDimensions(pw - 400, 150);
        title->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
        title->setPosition(pw / 2, 375);
        panel->addChild(title);
    }
    placed(panel, "ui/bonus/bonus_dotline.png", pw / 2, 295, 0);
    if (Label* line = textLabel("But beware!", 35)) {
        line->setPosition(pw / 2, 260);
        panel->addChild(line);
    }
    if (Label* line = textLabel("Selecting 2 FAIL items will end the game.", 35)) {
        line->setPosition(pw / 2, 220);
        panel->addChild(line);
    }
}

void TreasureGameLayer::beginPlay() {
    // Nothing to open: the game ends with what it has (nothing).
    if (cards.empty()) {
        endGame();
        return;
    }
    next();
}

void TreasureGameLayer::next() {
    if (ended()) return;
    // The tag test keeps opened cards off: card 2 carries tag 2 + kCards after its pick and fails
    // it.
    for (Button* card : cards) card->setEnable(card->getTag() < kCards);
}

void TreasureGameLayer::menuActionItemTap(Button* card) {
    const uint64_t frame = Director::getInstance()->getTotalFrames();
    // One card at a time: an opened card, or a second press ending in the frame of a pick, is
    // refused even though its button was on when the press began.
    if (!card || ended() || card->getTag() >= kCards || frame == _pickFrame) return;
    // Guards the index into records below; m_count is both the number of picks made and the index
    // of the next record.
    if (m_count >= static_cast<int>(records.size())) return;
    // The frame has to be remembered because next turns the remaining cards on again before this
    // method returns, so disabling them does not stop a second press in the same frame.
    _pickFrame = frame;
    for (Button* c : cards) c->setEnable(false);
    m_count += 1;
    card->setTag(card->getTag() + kCards);
    // m_count has already been raised, so the first pick reads record 0 whichever card was tapped.
    const TreasureData* data = records[static_cast<std::size_t>(m_count - 1)];
    engine::log("m_count: %d, fail:%d, image:%d", m_count, data->fail ? 1 : 0, data->image);
    openCard(card, data);

    if (!data->fail) {
        playEffect("sounds/bonus_success.mp3");
        // The win must grow before the label is updated below, since the label animates to
        // getWin().
        addWin(data->coins);
        if (Number* amount = Number::create(digitPrefix(themeId), itos(data->coins), false)) {
            amount->setPosition(markPosition(themeId, card->getContentSize()));
            card->addChild(amount, 3);
            // The fade is run on each digit sprite separately; children of another type are passed
            // over.
            for (Node* child : amount->getChildren())
                if (auto* digit = dynamic_cast<Sprite*>(child)) {
                    digit->setOpacity(0);
                    digit->runAction(FadeTo::create(0.5f, 255));
                }
        }
    } else {
        failCount += 1;
        playEffect("sounds/bonus_fail.mp3");
        // The first FAIL icon goes to x = 188 and the second to 238, side by side on the fails
        // panel.
        placed(rootNode, "ui/bonus/fail_icon.png", failCount == 1 ? 188.0f : 238.0f, 555, 10);
        // Without this frame the FAIL still counts, but the card gets no mark and endGame has one
        // less to pulse.
        if (hasFrame("num_fail.png"))
            if (Sprite* mark = Sprite::createWithSpriteFrameName("num_fail.png")) {
                mark->setPosition(markPosition(themeId, card->getContentSize()));
                mark->setOpacity(0);
                card->addChild(mark, 3);
                mark->runAction(FadeTo::create(0.5f, 255));
                failMarks.push_back(mark);
            }
    }
    if (auto* label = dynamic_cast<NumberLabel*>(rootNode->getChildByTag(TAG_TREASURE_WIN_LABEL)))
        label->setNumberWithAnimate(getWin());
    // With FAILs as records 2 and 6, for example, the sixth pick brings failCount to 2 and ends
    // the game with four prizes won.
    if (failCount < 2 && m_count < static_cast<int>(records.size()))
        next();
    else
        endGame();
}

// Draws the reveal in one of three ways: turning frames with the face as a separate sprite,
// turning frames that end in the face, or a squeeze when the sheet has no turning frames. It
// changes no game state, so a missing picture does not affect the prize or the FAIL count.
void TreasureGameLayer::openCard(Button* card, const TreasureData* data) {
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    const std::string faceName = data->fail ? std::string("card_fail.png") : frameName("card_%d.png", data->image);
    SpriteFrame* face = frames->getSpriteFrameByName(faceName);
    Animation* animation = Animation::create();
    if (!animation) return;
    animation->setDelayPerUnit(0.1f);
    if (SpriteFrame* first = frames->getSpriteFrameByName("card_ani_1.png")) {
        animation->addSpriteFrame(first);
        for (int n = 2; n <= 9; ++n) {
            SpriteFrame* step = frames->getSpriteFrameByName(frameName("card_ani_%d.png", n));
            // Stops at the first gap, so a shorter series plays as far as it goes.
            if (!step) break;
            animation->addSpriteFrame(step);
        }
        // In these two themes the face is a child above the card at a height of its own, and the
        // card itself keeps the last turning frame.
        if (themeId == 17 || themeId == 13) {
            if (face)
                if (Sprite* shown = Sprite::createWithSpriteFrame(face)) {
                    shown->setAnchorPoint(Vec2(0.5f, 0));
                    shown->setPosition(card->getContentSize().width / 2, themeId == 17 ? 80.0f : 90.0f);
                    card->addChild(shown, 2);
                }
        } else if (face) {
            animation->addSpriteFrame(face);
        }
        card->runAction(Animate::create(animation));
        return;
    }
    if (face) animation->addSpriteFrame(face);
    // The card narrows to zero width, changes its picture while it can't be seen and widens again,
    // which looks like a turn.
    card->runAction(Sequence::create(ScaleTo::create(0.2f, 0.0f, 1.0f), Animate::create(animation), ScaleTo::create(0.2f, 1.0f, 1.0f)));
}

// Once the game has ended a further call does nothing, so the marks are not pulsed again. Each
// mark swells and shrinks twice, 2 x (0.5 + 0.5) = 2 seconds, while the base class carries on with
// the ending.
void TreasureGameLayer::endGame() {
    if (ended()) return;
    for (Button* card : cards) card->setEnable(false);
    for (Sprite* mark : failMarks)
        mark->runAction(Repeat::create(Sequence::create(ScaleTo::create(0.5f, 1.1f), ScaleTo::create(0.5f, 1.0f)), 2));
    BonusGameLayer::endGame();
}

void TreasureGameLayer::releaseRecords() {
    for (TreasureData* data : records)
        if (data) data->release();
    // Emptying the list lets the destructor call this again after an earlier release without
    // releasing a record twice.
    records.clear();
}
