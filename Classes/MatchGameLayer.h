#pragma once
// The match bonus game of a slot theme (bonus game type 1): eighteen face-down tiles hide six
// prize kinds, three tiles each; the first kind opened three times is won, so the game ends by
// the thirteenth pick. Reports its win with the report code 2.
#include "BonusGameLayer.h"

#include "base/Ref.h"

#include <array>
#include <cstdint>
#include <vector>

enum {
    TAG_MATCH_TILE_FACE = 601,
};

// One tile's record, the user data of its button; the layer holds one reference.
class MatchData : public engine::Ref {
public:
    static MatchData* create(int coins, int kind);

    int coins = 0;
    int kind = 0;
    bool opened = false;
};

class MatchGameLayer : public BonusGameLayer {
public:
    // Null when the layer cannot be made or the theme's table has no match game.
    static MatchGameLayer* create(SlotGameScene* scene, int themeId);
    ~MatchGameLayer() override;

    void menuActionItemTap(Button* tile);
    // Ends the game when a kind has been opened three times, else lets the player pick again.
    void next();
    // Shows the won kind (0: none) and schedules the report.
    void endGame(int kind);
    using BonusGameLayer::endGame;

    std::vector<Button*> tiles;
    std::array<int, BonusRules::kMatchKinds> openedCount{};

protected:
    MatchGameLayer();
    friend struct game::Construct;

    bool canPlay(const BonusRules::Table& table) const override;
    void buildBoard() override;
    void buildRules(engine::Node* panel) override;
    void beginPlay() override;
    void releaseRecords() override;

private:
    std::vector<MatchData*> _records;
    // The frame of the last pick: a press that began before it was taken is refused.
    uint64_t _pickFrame = UINT64_MAX;
};
