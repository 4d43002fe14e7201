#pragma once
// One slot theme's leaderboard over a lobby (z 200): the player's own place in a highlighted row
// above the scrolling list of ranked players. One request; the close button leaves every other
// screen's requests alone (the popup's own answer dies with its life token).
#include "PopupBase.h"

#include <vector>

namespace Model {
class LeaderboardPacket;
class ResponseData;
} // namespace Model

namespace engine {
class Sprite;
}

class Button;
class WqScrollView;

class LeaderboardLayer : public PopupBase {
public:
    static constexpr int TAG_BACKGROUND = 1;
    // The own row and its separator, on the background.
    static constexpr int TAG_OWN_ROW = 2;
    static constexpr int TAG_RANK_LINE = 3;
    // Cells of a row, by tag.
    enum Cell : int { CELL_RANK = 11, CELL_PICTURE, CELL_NAME, CELL_LEVEL, CELL_TOTAL_WIN };
    static constexpr float kNameWidth = 240;
    static constexpr float kTotalWinWidth = 190;

    static LeaderboardLayer* create(int themeId);
    using CommonLayer::init;
    virtual bool init(int themeId);
    ~LeaderboardLayer() override;

    void startLoading();
    void onResponseCallback(Model::ResponseData* response);
    void refreshList();
    void menuActionClose(Button* sender);

    int themeId = 0;
    engine::Sprite* background = nullptr;
    WqScrollView* scrollView = nullptr;
    Model::LeaderboardPacket* myRank = nullptr;
    std::vector<Model::LeaderboardPacket*> rankPackets;

protected:
    LeaderboardLayer() = default;
    friend struct game::Construct;

private:
    engine::Sprite* makeRow(const Model::LeaderboardPacket* entry, const std::string& rankText, bool own, bool highlight);
};
