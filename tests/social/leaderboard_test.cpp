// The leaderboard popup with scripted answers: title, own row, numbering by position, the
// highlighted own entry, fitted widths, a failure, and closing while a lobby's download runs.
#include "SocialFixture.h"

#include "WqHttpClient.h"

using namespace engine;
using namespace socialtest;

namespace {

// Feeds a leaderboard popup hand-built JSON and reads the drawn nodes back. SetUp fills the shared
// theme list before a board exists, because the title comes from a theme in it: openBoard(2) is
// titled after the second theme, Golden Nile. A test calls openBoard first, which adds the board
// to the fixture's screen and runs two frames, then answers the waiting request and only after
// that reads listRows and cell. The board pointer stays in the fixture and must not be used once
// the board has been closed.
class Leaderboard : public SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        for (const char* name : {"Lucky Seven", "Golden Nile"}) {
            auto* theme = new Model::ThemePacket();
            theme->name = name;
            StaticVars::s_themePacket.pushBack(theme);
            // Gives up the reference that came with new, so the shared list is left as the theme's
            // holder.
            theme->release();
        }
    }
    LeaderboardLayer* openBoard(int theme) {
        board = LeaderboardLayer::create(theme);
        screen->addChild(board, ZORDER_LEADERBOARD);
        frames.step(2);
        return board;
    }
    static std::string entry(int rank, int userId, const std::string& name, long long win) {
        // Numbers are sent as quoted strings and the level is fixed at 12. The name goes in
        // unescaped, so it must not hold a quote or a backslash.
        return R"({"rank":")" + std::to_string(rank) + R"(","user_id":")" + std::to_string(userId) + R"(","name":")" + name +
               R"(","picture":"","level":"12","totalwin":")" + std::to_string(win) + "\"}";
    }
    // Copies the items afresh on each call, so call it again after an answer has redrawn the list.
    std::vector<Node*> listRows() const {
        std::vector<Node*> out;
        for (Node* item : board->scrollView->getItems()) out.push_back(item);
        return out;
    }
    static std::string cell(Node* row, int tag) { return textOf(row->getChildByTag(tag)); }

    LeaderboardLayer* board = nullptr;
};

TEST_F(Leaderboard, DrawsTheTitleTheOwnRowAndRowsByPosition) {
    openBoard(2);
    EXPECT_EQ(lastParams(REQUEST::GET_LEADERBOARD), "2::77");
    EXPECT_TRUE(contains(textsUnder(board->background), "Golden Nile Leaderboard"));
    EXPECT_TRUE(board->indicatorShown);
    const std::string longName(60, 'W');
    // The ranks sent are 9, 9 and 1, which match none of the places 1, 2 and 3, so a row that
    // printed the server's rank would fail below.
    answer(REQUEST::GET_LEADERBOARD,
           ok("", R"("leaderboard_packet":[)" + entry(9, 5, "Ann", 12345) + "," + entry(9, 77, longName, 1234567890123LL) +
                      "," + entry(1, 6, "Bo", 10) + R"(],"myrank_packet":)" + entry(2, 77, "Me", 500)));
    EXPECT_FALSE(board->indicatorShown);
    const auto rows = listRows();
    ASSERT_EQ(rows.size(), 3u);
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(cell(rows[i], LeaderboardLayer::CELL_RANK), std::to_string(i + 1));
    EXPECT_EQ(cell(rows[0], LeaderboardLayer::CELL_TOTAL_WIN), "$12,345");
    EXPECT_EQ(cell(rows[0], LeaderboardLayer::CELL_LEVEL), "Lv.12");
    // The own entry in the list is highlighted; the others are not.
    auto picture = [](Node* row) {
        // A row that is no sprite or has no texture reads as an empty path.
        auto* sprite = dynamic_cast<Sprite*>(row);
        return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : std::string();
    };
    EXPECT_NE(picture(rows[1]).find("list_bg_h.png"), std::string::npos);
    EXPECT_EQ(picture(rows[0]).find("list_bg_h.png"), std::string::npos);
    // Fitted widths: the long name and the long total win are scaled to their room, short ones not.
    Node* name = rows[1]->getChildByTag(LeaderboardLayer::CELL_NAME);
    // The content size is the width before scaling, so the drawn width is that size times the
    // scale.
    EXPECT_NEAR(name->getContentSize().width * name->getScaleX(), LeaderboardLayer::kNameWidth, 0.01);
    Node* win = rows[1]->getChildByTag(LeaderboardLayer::CELL_TOTAL_WIN);
    EXPECT_NEAR(win->getContentSize().width * win->getScaleX(), LeaderboardLayer::kTotalWinWidth, 0.01);
    EXPECT_FLOAT_EQ(rows[0]->getChildByTag(LeaderboardLayer::CELL_NAME)->getScaleX(), 1.0f);

    // The own row hangs on the background under its own tag, not in the scroll view, so listRows
    // does not count it.
    Node* own = board->background->getChildByTag(LeaderboardLayer::TAG_OWN_ROW);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(cell(own, LeaderboardLayer::CELL_RANK), "2");
}

TEST_F(Leaderboard, AnUnrankedPlayerSeesADash) {
    openBoard(1);
    answer(REQUEST::GET_LEADERBOARD, ok("", R"("leaderboard_packet":[],"myrank_packet":)" + entry(0, 77, "Me", 0)));
    Node* own = board->background->getChildByTag(LeaderboardLayer::TAG_OWN_ROW);
    ASSERT_NE(own, nullptr);
    // These three bytes are the UTF-8 form of the long dash. A rank of 0 is drawn as that dash,
    // and the own row is there even though the list is empty.
    EXPECT_EQ(cell(own, LeaderboardLayer::CELL_RANK), "\xE2\x80\x94");
    EXPECT_TRUE(listRows().empty());
}

TEST_F(Leaderboard, AFailureDrawsWithoutTheOwnRow) {
    openBoard(1);
    answer(REQUEST::GET_LEADERBOARD, R"({"result_packet":{"status":1}})");
    EXPECT_EQ(board->background->getChildByTag(LeaderboardLayer::TAG_OWN_ROW), nullptr);
    EXPECT_TRUE(listRows().empty());
    EXPECT_FALSE(board->indicatorShown);
    bool error = false;
    for (Node* box : testsupport::ScreenDriver::popups())
        if (testsupport::ScreenDriver::readPopup(box).title == "Connection Error!") error = true;
    EXPECT_TRUE(error);
    // An answer without an own entry draws the list alone.
    board->startLoading();
    // The second load runs on the same board, so this also shows that a failure does not stop a
    // later answer from being drawn.
    answer(REQUEST::GET_LEADERBOARD, ok("", R"("leaderboard_packet":[)" + entry(1, 5, "Ann", 1) + "]"));
    EXPECT_EQ(listRows().size(), 1u);
    EXPECT_EQ(board->background->getChildByTag(LeaderboardLayer::TAG_OWN_ROW), nullptr);
}

TEST_F(Leaderboard, ClosingLeavesALobbysDownloadToFinish) {
    bool downloaded = false;
    // The download is tied to the screen's life token, not the board's, so it must outlast the
    // board. The callback writes to a local variable and therefore has to run before the test
    // returns.
    WqHttpClient::getInstance()->startAsyncLoad([&](WqURLRequest* r) { downloaded = !r->data.empty(); },
                                                "http://packs/theme3.zip", "", nullptr, 180, &screen->lifeToken);
    openBoard(1);
    board->menuActionClose(nullptr);
    board = nullptr;
    frames.step(2);
    // This answer comes after the board has closed and must do no harm.
    answer(REQUEST::GET_LEADERBOARD, ok("", R"("leaderboard_packet":[],"myrank_packet":)" + entry(3, 77, "Me", 0)));
    network.answer(-1, "zipbytes");
    frames.step(3);
    EXPECT_TRUE(downloaded);
}

} // namespace
