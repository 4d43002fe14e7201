#pragma once
// The ladder bonus game of a slot theme (bonus game type 2): four rows of face-down items climbed
// from the bottom, one pick per row. A coin item adds its prize, the lucky coin wins every coin
// item of its row, the bomb ends the game. Reports its win with the report code 1.
#include "BonusGameLayer.h"

#include "base/Ref.h"

#include <vector>

enum {
    TAG_LADDER_WIN_LABEL = 501,
};

// One item of the board, the user data of its button; the layer holds one reference.
class LadderData : public engine::Ref {
public:
    static LadderData* create(const BonusRules::LadderItem& item);
    BonusRules::LadderItem item() const;

    int coins = 0;
    int row = 0;
    bool lucky = false;
    bool bomb = false;
};

class LadderGameLayer : public BonusGameLayer {
public:
    // Null when the layer cannot be made or the theme's table has no ladder.
    static LadderGameLayer* create(SlotGameScene* scene, int themeId);
    ~LadderGameLayer() override;

    // Opens the next row, or ends the game after the fourth.
    void nextLine();
    // One pick in the open row.
    void menuActionItemTap(Button* item);

    // The item buttons of each row, bottom row first.
    std::vector<std::vector<Button*>> rows;
    // The open row: -1 before START, 0 to 3 in play, 4 after the fourth.
    int currentRow = -1;

protected:
    LadderGameLayer();
    friend struct game::Construct;

    bool canPlay(const BonusRules::Table& table) const override;
    void buildBoard() override;
    void buildRules(engine::Node* panel) override;
    void beginPlay() override;
    void willShowEndPopup() override;
    void releaseRecords() override;

private:
    void reveal(Button* item, LadderData* data, bool won, bool picked);
    std::vector<LadderData*> _records;
};
