/*
 * Runs a guessing game as a chain of timed actions around one reel. moveSprite scrolls digits
 * until the rules stop it, and renderResult judges the number it stopped on. If the game stays
 * open, keepDrawnNumber and enableButtons follow, and a press in menuActionGuess starts the reel
 * again. The steps share keptNumber, drawnNumber, reelIndex and row; while a guess is open, win is
 * the prize of row - 1. Each step starts the next, so one that schedules nothing leaves the game
 * standing still.
 */
#include "HighLowGameLayer.h"

#include "Button.h"
#include "GameStyle.h"
#include "ProtectedNumber.h"
#include "ScissorPanel.h"
#include "SlotGameScene.h"

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "base/Log.h"
#include "media/SpriteFrameCache.h"
#include "platform/Files.h"

#include <cstdio>

using namespace engine;

namespace {

const float kW = 960;
const float kH = 640;
const Vec2 kWindow(kW / 5, kH / 2);
const Color4B kYellow(255, 255, 0, 255);
const Color4B kGrey(120, 120, 120, 255);
const Color4B kDark(64, 64, 64, 255);

Label* styled(const std::string& text, const char* font, float size, const Color4B& colour, const Color4B& outline,
              int width, float kerning) {
    Label* label = Label::createWithTTF(text, font, size);
    if (!label) return nullptr;
    label->setTextColor(colour);
    label->enableOutline(outline, width);
    label->setAdditionalKerning(kerning);
    return label;
}

std::string numberFrame(int number) {
    char name[48];
    std::snprintf(name, sizeof name, "bonus_big_number_%d.png", number);
    return name;
}

} // namespace

HighLowGameLayer::HighLowGameLayer() : BonusGameLayer(4, 0.5f, true) {}

HighLowGameLayer::~HighLowGameLayer() = default;

HighLowGameLayer* HighLowGameLayer::create(SlotGameScene* scene, int themeId) {
    return game::create<HighLowGameLayer>(scene, themeId);
}

bool HighLowGameLayer::canPlay(const BonusRules::Table& table) const { return BonusRules::highLowCanPlay(table); }

// A digit without a frame leaves the old picture in place; the draw itself reads numbers, so the
// result does not depend on the art.
void HighLowGameLayer::showNumber(Sprite* sprite, int number) {
    const std::string name = numberFrame(number);
    if (sprite && hasFrame(name)) sprite->setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

// Resets the state of the game before making any node, then works out the prizes, because the win,
// the table rows and the rules text come from them.
void HighLowGameLayer::buildBoard() {
    if (Files::getInstance()->isFileExist("numbers.plist")) SpriteFrameCache::getInstance()->addSpriteFramesWithFile("numbers.plist");
    engine::log("%s", sheetPath().c_str());
    row = 1;
    keptNumber = 0;
    drawnNumber = 0;
    isHigher = false;
    isFirstDraw = true;
    keptSprite = nullptr;
    _prizes = BonusRules::winStrikeTable(prizeTable(), scene ? static_cast<int>(scene->getTotalBet()) : 0);
    const std::size_t rows = _prizes.size();
    // The game's win is never below the first row's prize.
    if (!_prizes.empty()) win = convertToEncString(_prizes.front());

    Sprite* window = Sprite::create();
    window->setContentSize(Size(350, 400));
    window->setPosition(kWindow);
    rootNode->addChild(window, 1, TAG_HIGHLOW_REEL_WINDOW);
    ScissorPanel* panel = ScissorPanel::create(Size(350, 400));
    if (panel) {
        panel->setPosition(0, 0);
        window->addChild(panel, 0);
    }
    Node* holder = panel ? static_cast<Node*>(panel) : static_cast<Node*>(window);
    Sprite* background = Sprite::create("ui/bonus/bonus_number_bg_tall.png");
    // A plain sprite of the window's size stands in for a missing picture, since the reel's travel
    // is measured from the background's height.
    if (!background) {
        background = Sprite::create();
        background->setContentSize(Size(350, 400));
    }
    background->setPosition(175, 200);
    holder->addChild(background);
    reelBackground = background;
    const Size bg = background->getContentSize();
    if (hasFrame("bonus_number_fly_bg.png"))
        if (Sprite* overlay = Sprite::createWithSpriteFrameName("bonus_number_fly_bg.png")) {
            overlay->setPosition(bg.width / 2, bg.height / 2);
            background->addChild(overlay, 0);
        }

    const Color4B cream(242, 242, 161, 255);
    const Color4B black(0, 0, 0, 255);
    if (Label* heading = styled("Guess the next", kTitleFont, 45, cream, black, 2, -4)) {
        heading->setPosition(kWindow.x, kWindow.y + 200 + 85);
        rootNode->addChild(heading, 20);
    }
    if (Label* heading = styled("from 1 to 9", kTitleFont, 45, cream, black, 2, -4)) {
        heading->setPosition(kWindow.x, kWindow.y + 200 + 35);
        rootNode->addChild(heading, 20);
    }
    messageLabel = styled("Wait for First Number Drawn!", kTextFont, 32, kWhiteColour, black, 1, -1.5f);
    if (messageLabel) {
        messageLabel->setDimensions(400, 150);
        messageLabel->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
        messageLabel->setPosition(kWindow.x, kWindow.y - 200 - 50);
        rootNode->addChild(messageLabel, 0);
    }

    Sprite* table = Sprite::create();
    table->setContentSize(Size(350, 618));
    table->setPosition(kW * 4 / 5, kH / 2);
    rootNode->addChild(table, 1, TAG_HIGHLOW_TABLE);
    if (Label* title = styled("WIN STRIKE", kTitleFont, 40, Color4B(255, 187, 46, 255), kDark, 2, -4)) {
        title->setPosition(175, 585);
        table->addChild(title);
    }
    for (std::size_t i = 0; i < rows; ++i) {
        const int r = static_cast<int>(i);
        const float y = BonusRules::winStrikeRowY(r, rows);
        if (Sprite* highlight = Sprite::create(i == 0 ? "ui/bonus/bonus_wintable_select_on_s.png"
                                                      : "ui/bonus/bonus_wintable_select_off_s.png")) {
            highlight->setPosition(175, y);
            // Highlight and label share depth 1, so the label must be added second to be drawn on
            // top.
            table->addChild(highlight, 1, r);
        }
        char text[48];
        std::snprintf(text, sizeof text, "%d coins", _prizes[i]);
        if (Label* label = styled(text, "OpenSans-ExtraBold.ttf", 28, i == 0 ? kYellow : kGrey, i == 0 ? kDark : kWhiteColour, 2, -4)) {
            label->setPosition(175, y);
            table->addChild(label, 1, TAG_HIGHLOW_ROW_LABEL + r);
        }
    }

    shuffleNumbers();
    reelSprite = hasFrame(numberFrame(numbers[0])) ? Sprite::createWithSpriteFrameName(numberFrame(numbers[0])) : nullptr;
    if (!reelSprite) {
        // Without the theme's digits the reel still turns, showing nothing.
        reelSprite = Sprite::create();
        reelSprite->setContentSize(Size(200, 260));
    }
    // The digit starts half its height above the centre: the blank 260-high sprite on a 400-high
    // background starts at 200 + 130 = 330.
    reelSprite->setPosition(bg.width / 2, bg.height / 2 + reelSprite->getContentSize().height / 2);
    background->addChild(reelSprite, 1, TAG_HIGHLOW_REEL_NUMBER);

    auto guess = [this](Button* b) { menuActionGuess(b); };
    lowerButton = Button::create("ui/bonus/bonus_btn_lower.png", guess, Button::JELLY);
    higherButton = Button::create("ui/bonus/bonus_btn_higher.png", guess, Button::JELLY);
    if (lowerButton) {
        lowerButton->setPosition(kW / 2 + 20, kH / 2 - 140);
        rootNode->addChild(lowerButton, 1, TAG_HIGHLOW_LOWER);
    }
    if (higherButton) {
        higherButton->setPosition(kW / 2 + 20, kH / 2 + 140);
        rootNode->addChild(higherButton, 1, TAG_HIGHLOW_HIGHER);
    }
    // Both stay grey and disabled until enableButtons, after the first number has been drawn and
    // kept.
    for (Button* b : {lowerButton, higherButton})
        if (b) {
            b->setColor(Color3B(150, 150, 150));
            b->setEnable(false);
        }
}

// The text counts the rows in _prizes, so buildBoard has to run before this.
void HighLowGameLayer::buildRules(Node* panel) {
    const float pw = panel->getContentSize().width;
    if (Label* title = textLabel("Higher? or Lower? Guess your Luck!", 45, Color4B(255, 186, 0, 255))) {
        title->setDimensions(400, 200);
        title->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
        title->setPosition(pw / 2, 375);
        panel->addChild(title);
    }
    if (Sprite* divider = Sprite::create("ui/bonus/bonus_dotline.png")) {
        divider->setPosition(pw / 2, 295);
        panel->addChild(divider);
    }
    if (Label* line = textLabel("Next number will be drawn between 1 to 9.", 35)) {
        line->setPosition(pw / 2, 260);
        panel->addChild(line);
    }
    char text[64];
    std::snprintf(text, sizeof text, "Make %lu win strikes if you can.", static_cast<unsigned long>(_prizes.size()));
    if (Label* line = textLabel(text, 35)) {
        line->setPosition(pw / 2, 220);
        panel->addChild(line);
    }
}

void HighLowGameLayer::beginPlay() { next(); }

void HighLowGameLayer::next() { moveSprite(); }

// reelIndex points into numbers, so a new order starts again at index 0. keptNumber is 0 until the
// first draw.
void HighLowGameLayer::shuffleNumbers() {
    reelIndex = 0;
    numbers = BonusRules::shuffleNumbers(keptNumber);
}

// Moves the digit one leg and is called again when a scrolling leg ends, so the reel turns without
// a loop. A blank 260-high digit on a 400-high background leaves at -130, reappears at 530 and
// stops at 200. BonusRules decides where to stop from reelIndex, the order and the kept number.
void HighLowGameLayer::moveSprite() {
    if (!reelSprite || !reelBackground) return;
    const float step = BonusRules::reelStep(reelIndex);
    const float h = reelSprite->getContentSize().height;
    const float hbg = reelBackground->getContentSize().height;
    const float x = reelSprite->getPositionX();
    // Only a digit that has left at the bottom gets a new picture; on the first leg after a guess
    // the last drawn number is still the one moving out.
    if (reelSprite->getPositionY() <= -h / 2) {
        reelSprite->setPositionY(hbg + h / 2);
        showNumber(reelSprite, numbers[static_cast<std::size_t>(reelIndex % 9)]);
    }
    if (BonusRules::reelGoesOn(reelIndex, isFirstDraw, numbers, keptNumber)) {
        reelSprite->runAction(Sequence::create(MoveTo::create(step, Vec2(x, -h / 2)), CallFunc::create([this]() { moveSprite(); })));
        // The index moves on only when the digit scrolls past. On the stopping leg it stays, so
        // renderResult reads the same entry that was shown; an index of 11 would mean numbers[2]
        // in both places.
        reelIndex = BonusRules::reelNextIndex(reelIndex);
    } else {
        reelSprite->runAction(Sequence::create(MoveTo::create(step, Vec2(x, hbg / 2)), CallFunc::create([this]() { renderResult(); })));
    }
}

void HighLowGameLayer::styleRow(int i, const Color4B& text) {
    Node* table = rootNode->getChildByTag(TAG_HIGHLOW_TABLE);
    if (!table) return;
    if (auto* label = dynamic_cast<Label*>(table->getChildByTag(TAG_HIGHLOW_ROW_LABEL + i))) {
        label->setTextColor(text);
        label->enableOutline(kDark, 2);
    }
}

// Judges the number the reel stopped on. With prizes of 100, 200 and 500 the win starts at 100
// with row 1; the first right guess makes it 200 and row 2, the second 500 and row 3, which ends
// the game. A wrong guess leaves win as it was.
void HighLowGameLayer::renderResult() {
    if (ended()) return;
    const int shown = numbers[static_cast<std::size_t>(reelIndex % 9)];
    // The first draw has nothing before it, so a 6 becomes both numbers. If 8 follows, kept is 6
    // and drawn is 8, the pair guessRight compares.
    keptNumber = drawnNumber < 1 ? shown : drawnNumber;
    drawnNumber = shown;
    const int rows = static_cast<int>(_prizes.size());
    // Prepares the next guess: a new reel order, 0.8 seconds to read the result, then the old kept
    // number fades and the new one flies in after the pause. That takes 1.3 seconds after the
    // first draw and 1 second after later ones.
    auto keepNext = [this](float pause) {
        runAction(Sequence::create(CallFunc::create([this]() { shuffleNumbers(); }), DelayTime::create(0.8f),
                                   CallFunc::create([this]() { removeLastNumber(); }), DelayTime::create(pause),
                                   CallFunc::create([this]() { keepDrawnNumber(); })));
    };
    if (isFirstDraw) {
        isFirstDraw = false;
        // A one-row table has nothing to climb: the first row's prize is the win.
        if (row >= rows) {
            endGame();
            return;
        }
        keepNext(0.5f);
        return;
    }
    if (BonusRules::guessRight(isHigher, keptNumber, drawnNumber)) {
        win = convertToEncString(row < rows ? _prizes[static_cast<std::size_t>(row)] : 0);
        styleRow(row, kYellow);
        if (messageLabel) messageLabel->setString("Great! You guess right!");
        row += 1;
        if (row >= rows)
            endGame();
        else
            keepNext(0.2f);
        return;
    }
    if (messageLabel) messageLabel->setString("Uh-oh. You guess wrong.");
    // The button not pressed was hidden by menuActionGuess, so it has to be shown again before it
    // can pulse as the right answer.
    for (Button* b : {lowerButton, higherButton})
        if (b) b->setVisible(true);
    Button* answer = isHigher ? lowerButton : higherButton;
    // The pulse is what calls endGame, so without a button to pulse the game must end here.
    if (!answer) {
        endGame();
        return;
    }
    answer->runAction(Sequence::create(
        Repeat::create(Sequence::create(ScaleTo::create(0.3f, 1.1f), ScaleTo::create(0.3f, 1.0f)), 3),
        CallFunc::create([this]() { endGame(); })));
}

void HighLowGameLayer::removeLastNumber() {
    if (keptSprite) keptSprite->runAction(FadeOut::create(0.2f));
}

// Makes the drawn number the one to guess against and flies its picture from the reel to the
// middle between the buttons, at half size. Guessing opens only when it arrives.
void HighLowGameLayer::keepDrawnNumber() {
    keptNumber = drawnNumber;
    if (!keptSprite) {
        const std::string name = numberFrame(keptNumber);
        keptSprite = hasFrame(name) ? Sprite::createWithSpriteFrameName(name) : Sprite::create();
        rootNode->addChild(keptSprite, 1);
    } else {
        showNumber(keptSprite, keptNumber);
    }
    // The 0.2 second fade from removeLastNumber can still be running after a 0.2 second pause;
    // left on, it would work against the fade-in.
    keptSprite->stopAllActions();
    keptSprite->setPosition(kWindow);
    keptSprite->setOpacity(0);
    // The fallback 500 is the x both buttons are built at; y 320 lies midway between their 180 and
    // 460.
    const float x = higherButton ? higherButton->getPositionX() : kW / 2 + 20;
    keptSprite->runAction(Sequence::create(
        Spawn::create(MoveTo::create(0.5f, Vec2(x, kH / 2)), FadeIn::create(0.2f), ScaleTo::create(0.5f, 0.5f)),
        CallFunc::create([this]() { enableButtons(); })));
}

// A game that ended while the number was flying must not open for guesses again.
void HighLowGameLayer::enableButtons() {
    if (ended()) return;
    if (messageLabel) messageLabel->setString("Guess next number!\nLower? Higher?");
    for (Button* b : {lowerButton, higherButton})
        if (b) {
            b->setEnable(true);
            b->setColor(Color3B::WHITE);
            b->setVisible(true);
        }
    _awaitingGuess = true;
}

void HighLowGameLayer::menuActionGuess(Node* button) {
    // One guess per draw: a second press (the other button under another finger) finds the
    // guess already taken.
    if (!button || !_awaitingGuess || ended()) return;
    _awaitingGuess = false;
    isHigher = button->getTag() == TAG_HIGHLOW_HIGHER;
    Node* table = rootNode->getChildByTag(TAG_HIGHLOW_TABLE);
    // The highlight moves to the row played for before the result is known; renderResult turns its
    // text yellow only after a right guess. A guess opens only while row is below the number of
    // rows, so both indexes are inside the table.
    if (table && row > 0) {
        if (auto* left = dynamic_cast<Sprite*>(table->getChildByTag(row - 1))) left->setTexture("ui/bonus/bonus_wintable_select_off_s.png");
        styleRow(row - 1, kWhiteColour);
        if (auto* next = dynamic_cast<Sprite*>(table->getChildByTag(row))) next->setTexture("ui/bonus/bonus_wintable_select_on_s.png");
        styleRow(row, kWhiteColour);
    }
    if (messageLabel) messageLabel->setString(std::string("You guess ") + (isHigher ? "HIGHER" : "LOWER") + "!");
    Button* chosen = isHigher ? higherButton : lowerButton;
    Button* other = isHigher ? lowerButton : higherButton;
    if (chosen) chosen->setColor(Color3B(150, 150, 150));
    if (other) other->setVisible(false);
    for (Button* b : {lowerButton, higherButton})
        if (b) b->setEnable(false);
    runAction(Sequence::create(CallFunc::create([this]() { moveSprite(); })));
}

// Closes guessing before the base class ends the game, so a press during the ending changes
// nothing.
void HighLowGameLayer::endGame() {
    for (Button* b : {lowerButton, higherButton})
        if (b) b->setEnable(false);
    _awaitingGuess = false;
    BonusGameLayer::endGame();
}
