#pragma once
// What the four theme bonus games share: a full-screen layer that the slot machine slides in over
// itself, the theme's bonus art, the intro popup with START, the prize rule (prize values are
// tenths of the spin's total bet), the one report of the win to the game server, the end popup,
// and the closing slide that hands the win back to the machine. Each game adds its board and its
// rules. The game never reacts to the back key.
#include "BonusRules.h"
#include "CommonLayer.h"
#include "WqURLRequest.h"

#include <string>

namespace Model {
class ResponseData;
}

class SlotGameScene;

enum {
    TAG_BONUS_INTRO_POPUP = 602,
    TAG_BONUS_END_POPUP = 604,
    TAG_BONUS_END_PANEL = 605,
};

class BonusGameLayer : public CommonLayer {
public:
    ~BonusGameLayer() override;

    void onEnter() override;
    // Releases the game's records and unloads the theme's bonus sheet; the base ends lifeToken.
    void onExit() override;
    // The game leaves the back key alone.
    bool wantsBackKey() const override { return false; }

    using CommonLayer::init;
    // False when the base layer cannot be made or the theme's prize table cannot make the game.
    // `scene` must be the machine that opens the game; it outlives the game and is not retained.
    virtual bool init(SlotGameScene* scene, int themeId);

    // START of the intro popup.
    void startGame(Button* start);
    // The game's end rule fired: the report follows after the game's delay. Only the first call
    // counts.
    virtual void endGame();
    void sendResult();
    void onResponse_SendResult(Model::ResponseData* response);
    void playRewardSound();
    // The end popup's back button: hands the win to the machine and slides out.
    void close(Button* back);

    // Coins of a prize value for a total bet: value x bet / 10 in 32-bit ints, truncated.
    static int prizeCoins(int value, int totalBet);
    // Value `column` of row `row` of the theme's prize table; 0 where the table has none.
    int prizeValue(int row, int column) const;
    // Coins of that table value at the spin's total bet.
    int prizeAt(int row, int column) const;
    // The theme's prize table; empty for a theme outside the list.
    const BonusRules::Table& prizeTable() const;
    // The bonus sheet loaded for the game ("" when the theme has none).
    const std::string& sheetPath() const { return _sheetPath; }
    // The plain win, read from its protected form.
    int getWin() const;
    // Adds coins to the protected win.
    void addWin(int coins);
    // The report's parameter text.
    std::string resultParams() const;
    // Whether the game ended (its end rule fired).
    bool ended() const { return _ended; }

    SlotGameScene* scene = nullptr;
    int themeId = 0;
    // The win as a protected number.
    std::string win;
    // The game's report code (the last field of its report text).
    const int reportCode;

protected:
    BonusGameLayer(int reportCode, float reportDelay, bool popInBackButton);

    // Whether the theme's prize table can make this game; a game it cannot make is not opened.
    virtual bool canPlay(const BonusRules::Table&) const { return true; }
    // The game's board; built before the intro popup.
    virtual void buildBoard() {}
    // Lines of rules on the intro panel.
    virtual void buildRules(engine::Node* panel);
    // The intro panel's z-order on its popup.
    virtual int introPanelZ() const { return 0; }
    // Play begins once the intro popup has gone. Until a game has rules of its own it ends at
    // once with what it has won.
    virtual void beginPlay();
    // Runs on a good reply, before the end popup.
    virtual void willShowEndPopup() {}
    // Releases the game's records; called when the layer leaves the running scene.
    virtual void releaseRecords() {}

    // Loads the theme's bonus sheet and puts its background on the root node.
    void loadThemeArt();
    // The sheet is unloaded at the path it was loaded from, so that the next theme's game finds
    // its own frames under the names the themes share.
    void unloadThemeArt();
    // Whether the sprite-frame cache holds the frame.
    static bool hasFrame(const std::string& name);
    // The theme's name for a frame pattern with one or two numbers.
    static std::string frameName(const char* pattern, int a, int b = 0);

    void buildIntroPopup();
    void showEndPopup();

private:
    const float _reportDelay;
    const bool _popInBackButton;
    std::string _sheetPath;
    bool _ended = false;
    bool _reported = false;
    bool _closed = false;
};
