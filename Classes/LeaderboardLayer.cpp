/*
 * Builds a popup with a title, an own row and a scrolling list, and fills it from one server
 * request. init lays out the fixed parts and calls startLoading; the answer reaches
 * onResponseCallback, which copies the packets into rankPackets and myRank, and refreshList then
 * rebuilds the rows from those copies. A failed answer takes the same road to refreshList, so the
 * busy indicator ends there in both cases. The copies are counted references that the layer must
 * release itself.
 */
#include "LeaderboardLayer.h"

#include "AvatarFetch.h"
#include "Button.h"
#include "GameStyle.h"
#include "HttpUtil.h"
#include "Model.h"
#include "SocialRules.h"
#include "StaticVars.h"
#include "WqLib.h"
#include "WqScrollView.h"

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "base/Log.h"
#include "base/ScopedRetain.h"

using namespace engine;

namespace {

const Color4B kHeadColour(216, 240, 254, 255);
const Color4B kLevelColour(238, 159, 81, 255);
const char* kNoPicture = "ui/social_pic_no.png";

// Only ever shrinks, and by the same factor both ways: a name 300 wide with a limit of 240 gets
// scale 0.8, one 200 wide stays as it is.
void fitWidth(Node* node, float most) {
    const float width = node->getContentSize().width;
    if (width > most && width > 0) node->setScale(most / width);
}

// The clone carries a reference for the caller, who must release it; it outlives the response that
// the packet came from.
Model::LeaderboardPacket* keep(const Model::LeaderboardPacket* packet) {
    Model::LeaderboardPacket* kept = packet->clone();
    kept->retain();
    return kept;
}

} // namespace

LeaderboardLayer* LeaderboardLayer::create(int themeId) { return game::create<LeaderboardLayer>(themeId); }

LeaderboardLayer::~LeaderboardLayer() {
    if (myRank) myRank->release();
    for (auto* entry : rankPackets) entry->release();
}

bool LeaderboardLayer::init(int theme) {
    if (!CommonLayer::init()) return false;
    setOpacity(127);
    themeId = theme;

    background = Sprite::create("ui/popup_bg_m.png");
    // The layout below is worked out from the background's size, so a missing picture is replaced
    // by an empty sprite with a size of its own.
    if (!background) {
        background = Sprite::create();
        background->setContentSize(Size(860, 560));
    }
    background->setPosition(480, 289);
    rootNode->addChild(background, 0, TAG_BACKGROUND);
    const Size bg = background->getContentSize();

    if (Button* close = Button::create("ui/btn_close.png", [this](Button* b) { menuActionClose(b); }, Button::SCALE_DOWN)) {
        close->setAnchorPoint(Vec2(0.5f, 0));
        close->setPosition(bg.width - 35, bg.height - 10);
        background->addChild(close);
    }

    std::string name;
    // Theme ids count from 1, so id 3 reads index 2. An id outside the list leaves the name empty
    // and the title reads just " Leaderboard".
    if (themeId >= 1 && themeId <= static_cast<int>(StaticVars::s_themePacket.size()))
        name = StaticVars::s_themePacket.at(themeId - 1)->name;
    if (Label* title = Label::createWithTTF(name + " Leaderboard", kTitleFont, 45)) {
        title->setTextColor(Color4B(248, 221, 0, 255));
        const Vec2 place(bg.width / 2, bg.height - 60);
        title->setPosition(place);
        background->addChild(title);
        // Half the title's width plus 30 on either side: a title 400 wide puts the stars 230 left
        // and right of its centre.
        const float offset = title->getContentSize().width / 2 + 30;
        for (float side : {-1.0f, 1.0f})
            if (Sprite* star = Sprite::create("ui/titles/title_star.png")) {
                star->setPosition(place.x + side * offset, place.y);
                background->addChild(star);
            }
    }
    struct Head {
        const char* text;
        float x;
    };
    for (const Head& head : {Head{"Rank", 100}, Head{"Total Win", bg.width - 200}})
        if (Label* label = Label::createWithTTF(head.text, kTextFont, 22)) {
            label->setTextColor(kHeadColour);
            label->setPosition(head.x, bg.height - 97);
            background->addChild(label);
        }

    scrollView = WqScrollView::create(fitScale, Size(bg.width - 50, bg.height - 220));
    scrollView->setPosition(bg.width / 2, bg.height / 2 - 77);
    background->addChild(scrollView, 100);

    // background and scrollView must be set by now, since the answer ends in refreshList, which
    // uses both without a null check.
    startLoading();

    background->setScale(0);
    background->runAction(Sequence::create(Show::create(), ScaleTo::create(0.15f, 1.1f), ScaleTo::create(0.1f, 0.95f),
                                           ScaleTo::create(0.1f, 1.0f)));
    return true;
}

void LeaderboardLayer::startLoading() {
    startIndicator();
    const Model::UserPacket* user = StaticVars::s_userPacket;
    HttpUtil::SharedUtil()->requestData(lifeToken, [this](Model::ResponseData* r) { onResponseCallback(r); },
                                        social::leaderboardParams(themeId, user ? user->userId : 0),
                                        REQUEST::GET_LEADERBOARD);
}

void LeaderboardLayer::onResponseCallback(Model::ResponseData* response) {
    // Keeps the layer alive to the end of the method, even if a step below drops the last other
    // reference to it.
    ScopedRetain hold(this);
    if (!isResponseOK(response)) {
        networkError();
    } else {
        // The vector holds plain pointers, so clearing it alone would leak the clones. After a
        // failed answer this branch is skipped and the entries held before are drawn again.
        for (auto* entry : rankPackets) entry->release();
        rankPackets.clear();
        if (const auto* list = response->list<Model::LeaderboardPacket>("LEADERBOARD_PACKETS"))
            for (Model::LeaderboardPacket* entry : *list) rankPackets.push_back(keep(entry));
        if (myRank) myRank->release();
        myRank = nullptr;
        if (auto* own = response->packetAs<Model::LeaderboardPacket>("MYRANK_PACKETS")) myRank = keep(own);
    }
    // The kept entries are clones, so the response can go before refreshList reads them.
    releaseResponseData(response);
    refreshList();
}

// Builds one row for either use: the own row above the list or an entry in it. The sprite comes
// back without an extra reference, so the caller must add it to a parent straight away.
Sprite* LeaderboardLayer::makeRow(const Model::LeaderboardPacket* entry, const std::string& rankText, bool own,
                                  bool highlight) {
    Sprite* row = Sprite::create(highlight ? "ui/list_bg_h.png" : "ui/list_bg.png");
    if (!row) {
        row = Sprite::create();
        row->setContentSize(Size(800, 70));
    }
    const Size s = row->getContentSize();
    auto white = [](Label* label) {
        label->enableOutline(kOutlineColour, 2);
        return label;
    };
    if (Label* rank = Label::createWithTTF(rankText, "OpenSans-ExtraBold.ttf", 30)) {
        white(rank);
        if (!own) rank->setAdditionalKerning(-4);
        rank->setPosition(45, s.height / 2);
        row->addChild(rank, 0, CELL_RANK);
    }
    AvatarFetch::Look look{kNoPicture, kNoPicture, 55, 55};
    if (Sprite* picture = AvatarFetch::show(entry->picture, look, &lifeToken, [this] { stopIndicator(); })) {
        // Scaled by width to 55, so a picture 110 wide gets 0.5; the test avoids dividing by zero.
        // With the anchor on the left edge it covers x 85 to 140, clear of the name at 150.
        const float width = picture->getContentSize().width;
        if (width > 0) picture->setScale(55 / width);
        picture->setAnchorPoint(Vec2(0, 0.5f));
        picture->setPosition(85, s.height / 2 + 1);
        row->addChild(picture, 0, CELL_PICTURE);
    }
    if (Label* name = Label::createWithSystemFont(entry->name, "Arial-BoldMT", 30)) {
        white(name);
        name->setAnchorPoint(Vec2(0, 0.5f));
        name->setPosition(150, s.height / 2);
        // At most 240 wide from x 150, so the name ends by 390; in a row 800 wide the level starts
        // at 500.
        fitWidth(name, kNameWidth);
        row->addChild(name, 0, CELL_NAME);
    }
    if (Label* level = Label::createWithTTF("Lv." + std::to_string(entry->level), kTextFont, 30)) {
        white(level);
        level->setTextColor(kLevelColour);
        level->setAdditionalKerning(-4);
        level->setAnchorPoint(Vec2(0, 0.5f));
        level->setPosition(s.width - 300, s.height / 2);
        row->addChild(level, 0, CELL_LEVEL);
    }
    if (Label* win = Label::createWithTTF("$" + toScoreString(entry->totalWin), kTextFont, 30)) {
        white(win);
        win->setAdditionalKerning(-4);
        // Anchored on the right, so a longer amount grows to the left. In a row 800 wide it ends
        // at 770 and, held to 190, starts no further left than 580.
        win->setAnchorPoint(Vec2(1, 0.5f));
        win->setPosition(s.width - 30, s.height / 2);
        fitWidth(win, kTotalWinWidth);
        row->addChild(win, 0, CELL_TOTAL_WIN);
    }
    return row;
}

void LeaderboardLayer::refreshList() {
    scrollView->removeAllItems();
    const Size bg = background->getContentSize();
    // The own row and its line are found by tag and removed first, or a second refresh would lay
    // new ones over them.
    background->removeChildByTag(TAG_OWN_ROW);
    background->removeChildByTag(TAG_RANK_LINE);
    // Without an own entry (a failure, or an answer without one) the list is drawn alone.
    if (myRank) {
        Sprite* own = makeRow(myRank, social::rankText(myRank->rank), true, true);
        own->setPosition(bg.width / 2, bg.height - 147);
        background->addChild(own, 0, TAG_OWN_ROW);
        if (Sprite* line = Sprite::create("ui/lobby/rank_line.png")) {
            line->setPosition(bg.width / 2, bg.height - 183);
            background->addChild(line, 0, TAG_RANK_LINE);
        }
    }
    const int me = StaticVars::s_userPacket ? StaticVars::s_userPacket->userId : 0;
    for (std::size_t i = 0; i < rankPackets.size(); ++i) {
        const Model::LeaderboardPacket* entry = rankPackets[i];
        // The place shown is the position in the answer, index 0 as "1", and not the packet's own
        // rank. The player's entry is highlighted here too, besides the own row above.
        scrollView->addItem(makeRow(entry, std::to_string(i + 1), false, entry->userId == me), 0, 0);
    }
    stopIndicator();
}

void LeaderboardLayer::menuActionClose(Button*) {
    // The lobby's own requests (a theme pack on its way) go on.
    close();
}
