/*
 * Runs a bonus round in which the player picks one covered button in each row until a bomb or the
 * end of the rows stops it. buildBoard makes the buttons and gives each a LadderData record, held
 * in _records for as long as the buttons point at it. beginPlay opens the first row through
 * nextLine. A tap then passes the open row's records to BonusRules::ladderPick, uncovers the whole
 * row, adds the win and either ends the game or calls nextLine again. currentRow ties these steps
 * together, so the board must be built before play begins.
 */
#include "LadderGameLayer.h"

#include "Button.h"
#include "GameStyle.h"
#include "NumberLabel.h"
#include "SlotGameScene.h"
#include "WqLib.h"

#include "2d/Label.h"
#include "2d/ParticleSystem.h"
#include "2d/Sprite.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "platform/Files.h"
#include "platform/Random.h"

#include <algorithm>

using namespace engine;

namespace {

ActionInterval* pulseTwice() {
    // Four steps of 0.5 s make a pulse of two seconds. The last step returns to scale 1.0, so the
    // node is left at normal size.
    return Sequence::create(ScaleTo::create(0.5f, 1.2f), ScaleTo::create(0.5f, 1.0f), ScaleTo::create(0.5f, 1.2f),
                            ScaleTo::create(0.5f, 1.0f));
}

Label* panelLabel(Node* panel, const char* text, float y) {
    Label* label = textLabel(text, 25);
    if (!label) return nullptr;
    // Anchored at the left edge, so texts of different lengths all start at x 115 of the panel.
    label->setAnchorPoint(Vec2(0, 0.5f));
    label->setPosition(115, y);
    panel->addChild(label);
    return label;
}

// Returns null and adds nothing when the sprite cannot be created, so callers that go on to use
// the result test it first.
Sprite* placed(Node* parent, const char* file, float x, float y, int z) {
    Sprite* sprite = Sprite::create(file);
    if (!sprite) return nullptr;
    sprite->setPosition(x, y);
    parent->addChild(sprite, z);
    return sprite;
}

} // namespace

LadderData* LadderData::create(const BonusRules::LadderItem& item) {
    // The creator holds the new record and must release it; here the layer does so in
    // releaseRecords.
    LadderData* data = new (std::nothrow) LadderData();
    if (!data) return nullptr;
    data->coins = item.coins;
    data->row = item.row;
    data->lucky = item.lucky;
    data->bomb = item.bomb;
    return data;
}

// Copies the record back into the plain value that BonusRules::ladderPick works on.
BonusRules::LadderItem LadderData::item() const {
    BonusRules::LadderItem i;
    i.coins = coins;
    i.row = row;
    i.lucky = lucky;
    i.bomb = bomb;
    return i;
}

LadderGameLayer::LadderGameLayer() : BonusGameLayer(1, 1.5f, true) {}

// rows holds plain pointers, and releaseRecords writes to those buttons. This body runs before the
// base class destructor, so the buttons must still exist at this point.
LadderGameLayer::~LadderGameLayer() { releaseRecords(); }

LadderGameLayer* LadderGameLayer::create(SlotGameScene* scene, int themeId) { return game::create<LadderGameLayer>(scene, themeId); }

bool LadderGameLayer::canPlay(const BonusRules::Table& table) const { return BonusRules::ladderCanPlay(table); }

void LadderGameLayer::buildBoard() {
    rows.clear();
    // One before the first row, because nextLine adds 1 before it opens a row.
    currentRow = -1;
    if (Sprite* lucky = placed(rootNode, "ui/bonus/bonus_lucky.png", 136.5f, 580, 1)) {
        panelLabel(lucky, "wins all coins", 55);
        panelLabel(lucky, "in the row!", 30);
    }
    if (Sprite* bomb = placed(rootNode, "ui/bonus/bonus_skull.png", 820.5f, 580, 1)) {
        panelLabel(bomb, "ends this", 55);
        panelLabel(bomb, "bonus game!", 30);
    }
    placed(rootNode, "ui/bonus/bonus_total.png", 480, 580, 1);
    if (Label* caption = textLabel("Total :", 30, Color4B(208, 208, 208, 255))) {
        caption->setAnchorPoint(Vec2(0, 0.5f));
        caption->setPosition(310, 582);
        rootNode->addChild(caption, 2);
    }
    if (NumberLabel* label = NumberLabel::create(0, kTextFont, 50)) {
        label->setTextColor(Color4B(255, 255, 14, 255));
        label->enableOutline(Color4B(255, 255, 14, 255), 1);
        label->setAdditionalKerning(-2);
        label->setAnchorPoint(Vec2(0, 0.5f));
        label->setPosition(430, 582);
        rootNode->addChild(label, 2, TAG_LADDER_WIN_LABEL);
    }

    // Without a scene the bet is 0; otherwise any fraction of the total bet is cut off.
    const int bet = scene ? static_cast<int>(scene->getTotalBet()) : 0;
    for (int i = 0; i < BonusRules::kLadderRows; ++i) {
        const BonusRules::Table& table = prizeTable();
        // Ladder row i takes its values from table entry i + 1, so row 0 reads entry 1. An entry
        // the table lacks gives an empty row, which nextLine passes over.
        std::vector<int> values = i + 1 < static_cast<int>(table.size()) ? table[static_cast<std::size_t>(i + 1)] : std::vector<int>();
        // The remainder is 0 to 9, so the values are shuffled 3 to 12 times.
        const unsigned shuffles = Random::arc4random() % 10 + 3;
        for (unsigned n = 0; n < shuffles; ++n) Random::shuffle(values.begin(), values.end());
        const std::string frame = frameName("bonus_item_%d_%d.png", themeId, i + 1);
        std::vector<Button*> row;
        for (int value : values) {
            Button* item = Button::createWithSpriteFrameName(frame, [this](Button* b) { menuActionItemTap(b); }, Button::TINT);
            // Without the row's picture the item cannot be shown; its row then holds fewer picks.
            if (!item) continue;
            LadderData* data = LadderData::create(BonusRules::ladderItem(value, i, bet));
            if (!data) continue;
            // Stored before the button gets its pointer, so releaseRecords reaches every record
            // that a button uses.
            _records.push_back(data);
            item->setUserData(data);
            // Starts dimmed and disabled; nextLine brightens and enables the row when its turn
            // comes.
            item->setEnable(false);
            item->setOpacity(150);
            // The column comes from the buttons already placed, not from the value's index, so a
            // skipped item leaves no gap. The third button of row 1 sits at x 136 * 2 + 72 = 344,
            // y 128 + 67 = 195.
            item->setPosition(136.0f * static_cast<float>(row.size()) + 72, 128.0f * i + 67);
            rootNode->addChild(item, 2);
            row.push_back(item);
        }
        rows.push_back(row);
    }
}

void LadderGameLayer::buildRules(Node* panel) {
    const float pw = panel->getContentSize().width;
    if (Label* title = textLabel("Total of 4 Chances to Win!", 45, Color4B(255, 186, 0, 255))) {
        title->setPosition(pw / 2, 400);
        panel->addChild(title);
    }
    placed(panel, "ui/bonus/bonus_dotline.png", pw / 2, 350, 0);
    // Each icon and text is tested by itself, so a missing picture drops only that piece of the
    // panel.
    if (Sprite* icon = placed(panel, "ui/bonus/bonus_lucky_coin.png", 150, 300, 0)) icon->setScale(0.7f);
    if (Label* rule = textLabel("LUCKY COIN wins all coins in the line!", 35)) {
        rule->setAnchorPoint(Vec2(0, 0.5f));
        rule->setPosition(210, 300);
        panel->addChild(rule);
    }
    if (Sprite* icon = placed(panel, "ui/bonus/bonus_skull_icon.png", 160, 240, 0)) icon->setScale(0.7f);
    if (Label* rule = textLabel("BOMB will end the bonus game.", 35)) {
        rule->setAnchorPoint(Vec2(0, 0.5f));
        rule->setPosition(210, 240);
        panel->addChild(rule);
    }
}

void LadderGameLayer::beginPlay() { nextLine(); }

void LadderGameLayer::nextLine() {
    if (ended()) return;
    // The first call moves from -1 to 0. If row 1 is empty, the call after row 0 goes on to row 2.
    currentRow += 1;
    // A row without items cannot be picked in: it counts as passed.
    while (currentRow < static_cast<int>(rows.size()) && rows[static_cast<std::size_t>(currentRow)].empty()) currentRow += 1;
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (Button* item : rows[r]) {
            if (static_cast<int>(r) == currentRow) {
                item->setOpacity(255);
                item->setEnable(true);
                item->runAction(Sequence::create(ScaleTo::create(0.5f, 1.1f), ScaleTo::create(0.5f, 1.0f)));
            } else {
                item->setEnable(false);
            }
        }
    // Past the last row no index matched in the loop above, so every button is already disabled
    // when the game ends.
    if (currentRow >= BonusRules::kLadderRows) {
        currentRow = BonusRules::kLadderRows;
        endGame();
    }
}

void LadderGameLayer::menuActionItemTap(Button* item) {
    // One pick per row: a press that began before the row closed (two fingers, or a button
    // turned off under a finger) finds its row no longer open and is refused.
    if (!item || ended() || currentRow < 0 || currentRow >= static_cast<int>(rows.size())) return;
    std::vector<Button*>& row = rows[static_cast<std::size_t>(currentRow)];
    // Finds the button in the open row only; its position there is also the index that ladderPick
    // needs.
    const auto found = std::find(row.begin(), row.end(), item);
    if (found == row.end()) return;
    for (Button* b : row)
        if (!b->getUserData()) return; // the records are gone with the stage
    // The row closes before anything is paid, so a second tap cannot count it again.
    for (Button* b : row) b->setEnable(false);

    std::vector<BonusRules::LadderItem> items;
    for (Button* b : row) items.push_back(static_cast<LadderData*>(b->getUserData())->item());
    const std::size_t picked = static_cast<std::size_t>(found - row.begin());
    const BonusRules::LadderPick pick = BonusRules::ladderPick(items, picked);
    // Must run before nextLine, since reveal reads currentRow to name the picture of the row just
    // played.
    for (std::size_t i = 0; i < row.size(); ++i)
        reveal(row[i], static_cast<LadderData*>(row[i]->getUserData()), pick.won[i], i == picked);
    // The win is added before either branch below, because both endGame and nextLine can finish
    // the round.
    addWin(pick.coins);

    const LadderData* chosen = static_cast<LadderData*>(item->getUserData());
    if (chosen->bomb) {
        playEffect("sounds/bonus_fail.mp3");
        ParticleSystem* blast =
            Files::getInstance()->isFileExist("particle_bumb.plist") ? ParticleSystem::create("particle_bumb.plist") : nullptr;
        if (blast) {
            blast->setAutoRemoveOnFinish(true);
            blast->setPosition(item->getPosition());
            rootNode->addChild(blast, 3);
        }
        endGame();
    } else {
        playEffect("sounds/bonus_success.mp3");
        nextLine();
    }
    // The label only displays the total kept by addWin, so a board without it still counts the
    // win.
    if (auto* label = dynamic_cast<NumberLabel*>(rootNode->getChildByTag(TAG_LADDER_WIN_LABEL)))
        label->setNumberWithAnimate(getWin());
}

void LadderGameLayer::reveal(Button* item, LadderData* data, bool won, bool picked) {
    // Coins are tested first: an item worth at least 1 shows its amount, even if it is also marked
    // lucky or bomb.
    if (data->coins >= 1) {
        const std::string text = itos(data->coins);
        Label* front = Label::createWithTTF(text, "ChunkSix-Regular.ttf", 50);
        Label* back = Label::createWithTTF(text, "ChunkSix-Regular.ttf", 50);
        // Only the display is skipped here; the tap handler adds the win separately.
        if (!front || !back) return;
        const Vec2 at(item->getContentSize().width / 2, 40);
        front->setTextColor(Color4B(60, 183, 243, 255));
        front->enableOutline(Color4B(255, 255, 14, 255), 5);
        front->setAdditionalKerning(-8);
        back->setTextColor(Color4B(128, 128, 128, 255));
        // The back copy has a wider outline (7 against 5) and a lower z order, so it shows as a
        // rim around the front text.
        back->enableOutline(Color4B(128, 128, 128, 255), 7);
        back->setAdditionalKerning(-13);
        for (Label* label : {front, back}) {
            label->setPosition(at);
            label->setOpacity(0);
        }
        item->addChild(front, 2);
        item->addChild(back, 1);
        if (won) {
            const std::string selected = frameName("bonus_item_%d_%d_sel.png", themeId, currentRow + 1);
            // The selected frame uses the same numbering as buildBoard, row index plus 1. If it is
            // not loaded, the button keeps its picture.
            if (themeId == 15 && hasFrame(selected)) item->setSpriteFrame(selected);
            for (Label* label : {front, back}) label->runAction(Spawn::create(FadeTo::create(0.5f, 255), pulseTwice()));
        } else {
            const std::string box = frameName("bonus_box_%d.png", themeId);
            if (hasFrame(box)) item->setSpriteFrame(box);
            for (Label* label : {front, back}) label->runAction(FadeTo::create(0.5f, 255));
            // Replaces the blue text and yellow outline set above, so coins that were not won look
            // grey.
            front->setTextColor(Color4B(192, 192, 192, 255));
            front->enableOutline(Color4B(255, 255, 255, 255), 5);
            back->setTextColor(Color4B(128, 128, 128, 255));
            back->enableOutline(Color4B(128, 128, 128, 255), 7);
        }
        return;
    }
    // An item with no coins that is neither lucky nor bomb keeps its cover.
    if (!data->lucky && !data->bomb) return;
    if (themeId == 15) {
        item->setOpacity(0);
    } else {
        const std::string box = frameName("bonus_box_%d.png", themeId);
        if (hasFrame(box)) item->setSpriteFrame(box);
    }
    Sprite* icon = Sprite::create(data->lucky ? "ui/bonus/bonus_lucky_coin.png" : "ui/bonus/bonus_skull_icon.png");
    if (!icon) return;
    icon->setPosition(item->getContentSize().width / 2, item->getContentSize().height / 2);
    item->addChild(icon, 3);
    // Only the tapped icon pulses; the others in the row are tinted grey.
    if (picked)
        icon->runAction(pulseTwice());
    else
        icon->setColor(Color3B(128, 128, 128));
}

// Darkens and disables every button, including rows that were never opened.
void LadderGameLayer::willShowEndPopup() {
    for (const auto& row : rows)
        for (Button* item : row) {
            item->setColor(Color3B(100, 100, 100));
            item->setEnable(false);
        }
}

void LadderGameLayer::releaseRecords() {
    // The buttons drop their pointers before the records are released. A later tap then finds null
    // and is refused, and a second call finds _records empty and releases nothing twice.
    for (const auto& row : rows)
        for (Button* item : row) item->setUserData(nullptr);
    for (LadderData* data : _records) data->release();
    _records.clear();
}
