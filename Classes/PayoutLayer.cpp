/*
 * Shows a slot theme's paytable as a popup with pages for the jackpot, the symbol payouts, the
 * special symbols and the game rules. init draws what stays, the background, dots and buttons, and
 * setPage then builds the current page on the background. The arrow buttons change the page number
 * within its bounds and call setPage again, which first takes down the old content. Page content
 * has to go in through addPageNode, because setPage removes just the nodes recorded there. The pay
 * numbers come from the scene's theme packet, so init refuses a scene without one.
 */
#include "PayoutLayer.h"

#include "Button.h"
#include "GameStyle.h"
#include "SlotGameScene.h"
#include "SlotSprite.h"
#include "StaticVars.h"

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "actions/ActionInterval.h"
#include "media/SpriteFrameCache.h"

#include <cstdio>
#include <new>

using namespace engine;

namespace {

// Folds a missing scene and a missing theme into one null, so callers test a single pointer.
const Model::ThemePacket* themeOf(const SlotGameScene* scene) { return scene ? scene->theme() : nullptr; }

// A symbol frame scaled to a height; null when the theme pack lacks it.
Sprite* symbol(int theme, int image, float height) {
    Sprite* sprite = Sprite::createWithSpriteFrameName(SlotSprite::frameName(theme, image, 0));
    if (!sprite) return nullptr;
    const float h = sprite->getContentSize().height;
    // Scales both axes alike: a frame 120 high asked for at 90 gets 0.75. A frame of zero height
    // keeps its own scale, which avoids a division by zero.
    if (h > 0) sprite->setScale(height / h);
    return sprite;
}

} // namespace

PayoutLayer* PayoutLayer::create(SlotGameScene* scene) { return game::create<PayoutLayer>(scene); }

bool PayoutLayer::isJackpotMachine() const {
    const Model::ThemePacket* packet = themeOf(scene);
    return packet && packet->type == THEME_KIND_JACKPOT;
}

// Turns a payout row into text, longest match first, reading the row from its end. With five
// columns, {0, 5, 20, 100} gives "5 - 100", "4 - 20", "3 - 5" and an empty string. With jackpotTop
// the first line shows dollar signs whatever number the row holds.
std::vector<std::string> PayoutLayer::payLines(const std::vector<int>& row, int columnCount, bool jackpotTop) {
    std::vector<std::string> lines;
    const int length = static_cast<int>(row.size());
    for (int k = 0; k < length; ++k) {
        char text[64];
        const int pay = row[length - 1 - k];
        if (k == 0 && jackpotTop) {
            std::snprintf(text, sizeof text, "%d - $$$$$", columnCount);
        } else if (pay > 0) {
            std::snprintf(text, sizeof text, "%d - %d", columnCount - k, pay);
        } else {
            // A match that pays nothing still takes a place in the list, so index k keeps standing
            // for columnCount - k symbols.
            text[0] = '\0';
        }
        lines.push_back(text);
    }
    return lines;
}

bool PayoutLayer::init(SlotGameScene* scene_) {
    if (!CommonLayer::init()) return false;
    // The scene is stored before this test because isJackpotMachine and setPage read the theme
    // through it.
    scene = scene_;
    if (!themeOf(scene)) return false;
    setOpacity(100);

    background = Sprite::create("ui/paytable/paytable_bg.png");
    // The background is the one picture the popup cannot do without, as the page content is added
    // to it; missing dots and buttons are skipped.
    if (!background) return false;
    background->setPosition(480, 320);
    rootNode->addChild(background, 1);

    const int count = isJackpotMachine() ? 4 : 3;
    for (int i = 0; i < count; ++i) {
        Sprite* dot = Sprite::create("ui/paytable/payout_page_1.png");
        if (!dot) continue;
        // The spacing is a whole-number division: four dots stand 33 apart and three stand 50
        // apart, so both rows span about 100 from x 323.5.
        dot->setPosition(i * (100 / (count - 1)) + 323.5f, 40);
        background->addChild(dot, 2);
        pageDots.pushBack(dot);
    }

    leftButton = Button::create("ui/paytable/btn_payout_left.png", [this](Button* s) { menuActionLeft(s); }, Button::JELLY);
    if (leftButton) {
        leftButton->setPosition(200, 40);
        background->addChild(leftButton, 2);
    }
    rightButton =
        Button::create("ui/paytable/btn_payout_right.png", [this](Button* s) { menuActionRight(s); }, Button::JELLY);
    if (rightButton) {
        rightButton->setPosition(547, 40);
        background->addChild(rightButton, 2);
    }

    // The page number must be set before setPage, which chooses the content and the lit dot by it.
    page = firstPage();
    setPage();

    if (Button* close = Button::create("ui/btn_close.png", [this](Button* s) { menuActionClose(s); }, Button::JELLY)) {
        close->setPosition(732, 478);
        background->addChild(close, 2);
    }

    popIn(background);
    return true;
}

void PayoutLayer::menuActionLeft(Button*) {
    if (page <= firstPage()) return;
    --page;
    setPage();
}

void PayoutLayer::menuActionRight(Button*) {
    // Page 4, the game rules, is the last for both kinds of machine; they differ at the start of
    // the range.
    if (page >= 4) return;
    ++page;
    setPage();
}

void PayoutLayer::menuActionClose(Button*) { close(); }

// Puts a node on the background and records it for removal at the next page change. A null node is
// ignored, so callers may pass on a failed creation.
Node* PayoutLayer::addPageNode(Node* node, int z) {
    if (!node) return nullptr;
    background->addChild(node, z);
    pageNodes.pushBack(node);
    return node;
}

void PayoutLayer::addTitle(const std::string& text) {
    if (Label* title = Label::createWithTTF(text, kTitleFont, 40)) {
        title->setTextColor(Color4B(0, 0, 0, 255));
        title->setPosition(373.5f, 439);
        addPageNode(title);
    }
}

void PayoutLayer::addText(const std::string& text, float x, float y) {
    if (Label* label = Label::createWithTTF(text, kTextFont, 22)) {
        label->setTextColor(Color4B(73, 73, 73, 255));
        // With the anchor at the top left, x and y name the text's upper left corner and further
        // lines grow downward.
        label->setAnchorPoint(Vec2(0, 1));
        label->setAlignment(TextHAlignment::LEFT);
        label->setPosition(x, y);
        addPageNode(label);
    }
}

void PayoutLayer::setPage() {
    // Both steps are needed: the nodes leave the background, and the emptied list then collects
    // those of the new page alone. Dots and buttons are not in the list and stay.
    for (Node* node : pageNodes) node->removeFromParent();
    pageNodes.clear();

    // The jackpot machine has a dot for page 1, the others start at page 2: page 3 lights dot 2 of
    // four on a jackpot machine and dot 1 of three elsewhere, counting from 0.
    const int lit = isJackpotMachine() ? page - 1 : page - 2;
    for (int i = 0; i < static_cast<int>(pageDots.size()); ++i)
        pageDots.at(i)->setTexture(i == lit ? "ui/paytable/payout_page_2.png" : "ui/paytable/payout_page_1.png");

    const Model::ThemePacket* packet = themeOf(scene);
    const int theme = scene->themeId;
    const int columns = scene->columnCount;
    const Model::IntTable& payout = packet->payout;

    if (page == 1) {
        addTitle("JACKPOT");
        if (Sprite* picture = Sprite::create("ui/paytable/jackpot_l.png")) {
            picture->setPosition(155, 282);
            addPageNode(picture);
        }
        int four = 0, three = 0;
        // Row 9 belongs to symbol 10, the one page 2 marks with the jackpot line. Its last entry
        // is not read, since the top prize is shown in words; the two before it pay for four and
        // three symbols. A missing or short row shows 0 for both.
        if (payout.size() > 9 && payout[9].size() >= 3) {
            const Model::IntList& top = payout[9];
            four = top[top.size() - 2];
            three = top[top.size() - 3];
        }
        char text[128];
        // The counts 5, 4 and 3 are fixed here, whereas payLines counts down from the scene's
        // column count.
        std::snprintf(text, sizeof text, "5 - Jackpot Prize!!! \n4 - %d \n3 - %d", four, three);
        if (Label* label = Label::createWithTTF(text, kTextFont, 25)) {
            label->setTextColor(Color4B(0, 0, 0, 255));
            label->setPosition(158, 126);
            addPageNode(label);
        }
        addText("- The Progressive Jackpot value will continue\n to increase until there is any user who wins\n the "
                "JACKPOT. It will then get reset.",
                300, 364);
        addText("- The number of active pay lines and bet is\n always MAX BET to play the Progressive\n Jackpot Slot.", 300,
                267);
        addText("- 5 JACKPOT symbols on active pay line wins \n the Progressive Jackpot Prize!", 300, 170);
    } else if (page == 2) {
        addTitle("PAYOUTS");
        // Ten symbols stand in two rows of five, the highest image number first. For i = 7 the
        // column is 2 and the row 1, so image 3 is drawn at (374, 184).
        for (int i = 0; i < 10; ++i) {
            const float x = (i % 5) * 134.0f;
            const float y = (i / 5) * 170.0f;
            if (Sprite* sprite = symbol(theme, 10 - i, 90)) {
                sprite->setPosition(x + 106, 354 - y);
                addPageNode(sprite);
            }
            // Payout rows count from 0 and images from 1, so image n pays by row n - 1: i = 7
            // shows image 3 with row 2.
            const int row = 9 - i;
            // A table with fewer rows leaves the symbol without pay lines instead of reading past
            // its end.
            if (row >= static_cast<int>(payout.size())) continue;
            const std::vector<std::string> lines = payLines(payout[row], columns, i == 0 && isJackpotMachine());
            // Each line keeps the height of its index, 19 units apart, so a skipped empty line
            // leaves a gap.
            for (int k = 0; k < static_cast<int>(lines.size()); ++k)
                if (!lines[k].empty()) addText(lines[k], x + 65, 313 - y - 19.0f * k);
        }
    } else if (page == 3) {
        addTitle("SPECIALS");
        // The two dividers fall between the three columns, which are centred at 138, 373.5 and
        // 609.
        for (float x : {253.5f, 493.5f})
            if (Sprite* divider = Sprite::create("ui/paytable/v_shadow.png")) {
                divider->setPosition(x, 240);
                addPageNode(divider);
            }
        struct Column {
            float x;
            const char* heading;
            // The images used here, 11 to 13, follow the ten paying symbols of page 2.
            int image;
            const char* text;
        };
        const Column columnsText[] = {
            {138, "BONUS", 13, "3+ Bonus symbols\non an active pay line \nactivates Bonus game!"},
            {373.5f, "SCATTER", 11, "3+ Scatter symbols\nanywhere will activate\nFree Spins"},
            {609, "WILD", 12, "Wild symbol is used to\nsubstitute any other\nsymbol except\nBonus or Scatter"},
        };
        for (const Column& column : columnsText) {
            if (Label* heading = Label::createWithTTF(column.heading, kTitleFont, 33)) {
                heading->enableOutline(Color4B(124, 124, 124, 255), 2);
                heading->setAdditionalKerning(-4);
                heading->setPosition(column.x, 369);
                addPageNode(heading);
            }
            // A symbol missing from the theme pack leaves a gap, while the heading and the text
            // still appear.
            if (Sprite* sprite = symbol(theme, column.image, 120)) {
                sprite->setPosition(column.x, 255.5f);
                addPageNode(sprite);
            }
            if (Label* text = Label::createWithTTF(column.text, kTextFont, 22)) {
                text->setTextColor(Color4B(73, 73, 73, 255));
                text->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
                text->setPosition(column.x, 136);
                addPageNode(text);
            }
        }
    } else {
        addTitle("GAME RULES");
        addText("- All symbols pay left to right \n except Sctter & Bonus", 30, 375);
        addText("- Only the highest win is paid \n on each pay line.", 30, 310);
        addText("- Bonus wins are paid in\n addition to active pay line wins.", 30, 245);
        addText("- All wins are multiplied by \n total bet/10. The higher bet, \n the more you win!", 30, 180);
        char file[64];
        // The picture is chosen by the theme's column and line counts: 5 columns and 20 lines load
        // patterns_5_20.png. Without a picture for that pair the page shows the rules alone.
        std::snprintf(file, sizeof file, "ui/paytable/patterns_%d_%d.png", packet->columnCount, packet->line);
        if (Sprite* patterns = Sprite::create(file)) {
            patterns->setPosition(540, 230);
            addPageNode(patterns);
        }
    }
}
