// The auto-daub overlay: the choice buttons laid out by the theme's card_max, the surcharge of the
// choice on the auto-daub button, and the start or skip through the card selection.
#include "DauberLayer.h"

#include "BingoRules.h"
#include "Button.h"
#include "CardSelectRules.h"
#include "CardSelectScene.h"
#include "GameStyle.h"
#include "StaticVars.h"

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "base/Log.h"
#include "platform/Settings.h"

#include <string>

using namespace engine;

namespace {

// Passes on a null from the label factory, so each caller tests the result and leaves that text
// out instead of failing the overlay.
Label* outlined(const std::string& text, const char* font, float size, const Color4B& colour, const Color4B& outline,
                float kerning) {
    Label* label = Label::createWithTTF(text, font, size);
    if (!label) return nullptr;
    label->setTextColor(colour);
    label->enableOutline(outline, 2);
    label->setAdditionalKerning(kerning);
    return label;
}

const Color4B kDeepOutline(23, 0, 47, 255);

} // namespace

DauberLayer* DauberLayer::create(CardSelectScene* cardSelectScene, int theme, int cards) {
    return game::create<DauberLayer>(cardSelectScene, theme, cards);
}

DauberLayer::~DauberLayer() = default;

// Fewer than three cards are refused before the base init, so a refused overlay builds nothing.
// selectedCount starts at -1, which no choice button carries as its tag, and so stands for nothing
// chosen yet.
bool DauberLayer::init(CardSelectScene* scene, int themeNumber, int cards) {
    if (cards < 3) return false;
    if (!CommonLayer::init()) return false;
    cardSelectScene = scene;
    theme = themeNumber;
    cardCount = cards;
    selectedCount = -1;
    const float g = getScreenGapNormalized().height / 4;

    roundBox = Sprite::create(CardSelectScene::roundBoxFile(theme));
    // The buttons and texts below are all placed inside roundBox, so a missing picture is replaced
    // by an empty sprite to keep a parent for them.
    if (!roundBox) roundBox = Sprite::create();
    roundBox->setPosition(384, 280 - 0.3f * g);
    rootNode->addChild(roundBox);
    const Size box = roundBox->getContentSize();
    const float cx = box.width / 2;
    const float cy = box.height / 2;

    if (Label* title = outlined("Select No. of Cards to Auto-Daub", kTitleFont, 35, Color4B(248, 221, 0, 255), kDeepOutline, -5)) {
        title->setPosition(cx, cy + 195);
        roundBox->addChild(title);
    }
    if (Label* hint = outlined("Use Auto-Daub to automatically daub the called bingo ball!", kTextFont, 25, kWhiteColour,
                               kDeepOutline, -4)) {
        hint->setPosition(cx, cy + 160);
        roundBox->addChild(hint);
    }

    const Model::ThemePacket* data = BingoRules::themePacket(theme);
    // The grid is computed from the theme's cardMax and not from the number of cards in play; that
    // number stands in only when the theme has no packet.
    const int cardMax = data ? data->cardMax : cards;
    for (int i = 0; i < cards; ++i) {
        Button* choice = Button::create("ui/bingo_auto/card_" + std::to_string(i + 1) + ".png",
                                        [this](Button* b) { menuActionSelectDaubCard(b); }, Button::SCALE_DOWN);
        if (!choice) continue;
        // The tag is the number of cards the button stands for. onEnter and
        // menuActionSelectDaubCard read the choice from it, not from the position in the vector.
        choice->setTag(i + 1);
        const float half = (choice->getContentSize().height + 10) / 2;
        const int row = CardSelectRules::rowOf(i, cardMax);
        // Rows lie half a button plus 5 above or below cy + 5. With a button 90 high, half is 50:
        // row 0 lands at cy + 55 and row 1 at cy - 45, which leaves a gap of 10 between them.
        choice->setPosition(cx + CardSelectRules::columnOffset(i, cardMax), cy + 5 + half * (1 - 2 * row));
        roundBox->addChild(choice);
        buttons.push_back(choice);
    }

    const float buttonY = cy - 175;
    if (Button* autoDaub = Button::create("ui/bingo_auto/btn_autodaub.png", [this](Button* b) { menuActionAutoDaub(b); },
                                          Button::SCALE_DOWN)) {
        const Size size = autoDaub->getContentSize();
        autoDaub->setPosition(cx + size.width / 2 - 60, buttonY);
        roundBox->addChild(autoDaub);
        buttons.push_back(autoDaub);
        if (Sprite* chip = Sprite::create("ui/chip_small.png")) {
            chip->setPosition(295, size.height / 2);
            autoDaub->addChild(chip);
        }
        costLabel = Label::createWithTTF("0", kTextFont, 35);
        if (costLabel) {
            costLabel->setTextColor(kWhiteColour);
            costLabel->setPosition(340, size.height / 2 + 2);
            autoDaub->addChild(costLabel);
        }
    }
    if (Button* skip = Button::create("ui/bingo_auto/btn_skip.png", [this](Button* b) { menuActionSkip(b); }, Button::SCALE_DOWN)) {
        skip->setPosition(cx - skip->getContentSize().width / 2 - 70, buttonY);
        roundBox->addChild(skip);
        buttons.push_back(skip);
        if (Label* caption = outlined("Skip Auto-Daub", kTitleFont, 27, kWhiteColour, kOutlineColour, -5)) {
            caption->setPosition(skip->getContentSize().width / 2, skip->getContentSize().height / 2);
            skip->addChild(caption);
        }
    }
    return true;
}

void DauberLayer::onEnter() {
    CommonLayer::onEnter();
    const int stored = Settings::getInstance()->getIntegerForKey("auto_daub");
    const int n = CardSelectRules::preselectedAutoCards(stored, cardCount);
    // The range test keeps a preselection outside 1 to cardCount from matching a button that is
    // not a choice. A match goes through the tap handler, so the check mark, the cost and the
    // sound come as for a real press.
    for (Button* button : buttons)
        if (button->getTag() == n && n >= 1 && n <= cardCount) {
            menuActionSelectDaubCard(button);
            break;
        }
}

void DauberLayer::menuActionSelectDaubCard(Button* sender) {
    if (!sender) return;
    const int n = sender->getTag();
    // A second press on the current choice ends here, so it gets no second check mark and no
    // sound.
    if (n == selectedCount) return;
    // The old choice is found through selectedCount, so this loop has to run before the new number
    // is stored at the end.
    for (int i = 0; i < cardCount && i < static_cast<int>(buttons.size()); ++i)
        if (buttons[static_cast<std::size_t>(i)]->getTag() == selectedCount)
            buttons[static_cast<std::size_t>(i)]->removeChildByTag(kCheckMarkTag);
    if (Sprite* check = Sprite::create("ui/bingo_auto/card_check.png")) {
        check->setPosition(sender->getContentSize().width / 2, sender->getContentSize().height / 2);
        check->setTag(kCheckMarkTag);
        sender->addChild(check, 11);
    }
    const Model::ThemePacket* data = BingoRules::themePacket(theme);
    // Without a theme packet the fixed cost counts as 0.
    const int cost = CardSelectRules::surcharge(data ? data->fixedCost : 0, n, StaticVars::s_autodaub_base_cost);
    if (costLabel) {
        costLabel->setString(std::to_string(cost));
        // The font size depends on the cost. The label's own configuration is read, changed in
        // size only and set again, so its other settings stay.
        TTFConfig config = costLabel->getTTFConfig();
        config.fontSize = CardSelectRules::surchargeFontSize(cost);
        costLabel->setTTFConfig(config);
    }
    selectedCount = n;
    playEffect("sounds/card_select.mp3");
}

// Until a choice is made selectedCount is -1 and the press does nothing.
void DauberLayer::menuActionAutoDaub(Button*) {
    // The buttons stay on: a start refused for lack of chips can be retried with fewer cards.
    if (cardSelectScene && selectedCount > 0) cardSelectScene->startBingo(selectedCount);
}

// Skipping starts the round with 0 auto-daub cards, whatever choice was marked. Unlike the
// auto-daub press, it turns the buttons off first.
void DauberLayer::menuActionSkip(Button*) {
    for (Button* button : buttons) button->setEnable(false);
    if (cardSelectScene) cardSelectScene->startBingo(0);
}
