#pragma once
// The high-low bonus game of a slot theme (bonus game type 4): a reel draws numbers 1 to 9; the
// player guesses whether the next number will be HIGHER or LOWER than the kept one. Each right
// guess climbs a row of the WIN STRIKE table; a wrong guess, or the table's last row, ends the
// game with the prize of the row reached. The reel never stops on the kept number. Reports its win
// with the report code 4.
#include "BonusGameLayer.h"

#include <array>
#include <vector>

namespace engine {
class Label;
class Sprite;
} // namespace engine

enum {
    TAG_HIGHLOW_REEL_WINDOW = 3000,
    TAG_HIGHLOW_REEL_NUMBER = 3001,
    TAG_HIGHLOW_LOWER = 3005,
    TAG_HIGHLOW_HIGHER = 3006,
    TAG_HIGHLOW_TABLE = 6000,
    // Row i's label on the table; its highlight is tagged i.
    TAG_HIGHLOW_ROW_LABEL = 1000,
};

class HighLowGameLayer : public BonusGameLayer {
public:
    // Null when the layer cannot be made or the theme has no prize table.
    static HighLowGameLayer* create(SlotGameScene* scene, int themeId);
    ~HighLowGameLayer() override;

    void next();
    void shuffleNumbers();
    void moveSprite();
    void renderResult();
    void removeLastNumber();
    void keepDrawnNumber();
    void enableButtons();
    // Both guess buttons; the node's tag tells HIGHER (3006) from LOWER.
    void menuActionGuess(engine::Node* button);
    void endGame() override;

    // The WIN STRIKE prizes in coins, row 0 first.
    const std::vector<int>& strikePrizes() const { return _prizes; }
    // Whether a guess is taken now.
    bool awaitingGuess() const { return _awaitingGuess; }

    std::array<int, 9> numbers{};
    int keptNumber = 0;
    int drawnNumber = 0;
    int reelIndex = 0;
    int row = 1;
    bool isHigher = false;
    bool isFirstDraw = true;
    engine::Sprite* reelSprite = nullptr;
    engine::Sprite* keptSprite = nullptr;
    engine::Label* messageLabel = nullptr;
    Button* lowerButton = nullptr;
    Button* higherButton = nullptr;

protected:
    HighLowGameLayer();
    friend struct game::Construct;

    bool canPlay(const BonusRules::Table& table) const override;
    void buildBoard() override;
    void buildRules(engine::Node* panel) override;
    int introPanelZ() const override { return 5; }
    void beginPlay() override;

private:
    void showNumber(engine::Sprite* sprite, int number);
    void styleRow(int i, const engine::Color4B& text);
    engine::Node* reelBackground = nullptr;
    std::vector<int> _prizes;
    bool _awaitingGuess = false;
};
