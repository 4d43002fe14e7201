#pragma once
// The treasure bonus game of a slot theme (bonus game type 3): nine face-down cards hide seven
// prize items and two FAILs. The cards are not bound to their contents: the n-th card opened,
// wherever it lies, shows the n-th record of a reveal order shuffled when the game is built. Each
// item adds its prize; the second FAIL ends the game. Reports its win with the report code 3.
#include "BonusGameLayer.h"

#include "base/Ref.h"

#include <cstdint>
#include <vector>

namespace engine {
class Sprite;
}

enum {
    TAG_TREASURE_WIN_LABEL = 603,
};

// One record of the reveal order; the layer holds one reference.
class TreasureData : public engine::Ref {
public:
    static TreasureData* create(int coins, int image, bool fail);
    ~TreasureData() override;

    int coins = 0;
    int image = 0; // item kind 1 to 7, names "card_%d.png"; 0 for a FAIL
    bool fail = false;
};

class TreasureGameLayer : public BonusGameLayer {
public:
    // Null when the layer cannot be made or the theme has no prize table.
    static TreasureGameLayer* create(SlotGameScene* scene, int themeId);
    ~TreasureGameLayer() override;

    // Enables every card not yet opened.
    void next();
    void menuActionItemTap(Button* card);
    void endGame() override;

    // The digit prefix of the item amounts for a theme.
    static const char* digitPrefix(int themeId);

    std::vector<Button*> cards;         // board order
    std::vector<TreasureData*> records; // reveal order
    std::vector<engine::Sprite*> failMarks;
    int failCount = 0;
    int m_count = 0;

protected:
    TreasureGameLayer();
    friend struct game::Construct;

    bool canPlay(const BonusRules::Table& table) const override;
    void buildBoard() override;
    void buildRules(engine::Node* panel) override;
    int introPanelZ() const override { return 20; }
    void beginPlay() override;
    void releaseRecords() override;

private:
    void openCard(Button* card, const TreasureData* data);
    uint64_t _pickFrame = UINT64_MAX;
};
