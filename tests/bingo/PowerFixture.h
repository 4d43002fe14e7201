#pragma once
// A bingo round for the power item tests: a 5 s item cooldown, the player's stock set item by
// item, the gauge filled by credited daubs, and the power button's parts read as the player sees
// them (picture, title, count).
#include "BingoFixture.h"

#include "Button.h"
#include "ProtectedNumber.h"

#include "2d/Label.h"
#include "2d/ProgressTimer.h"
#include "2d/Sprite.h"
#include "media/Texture2D.h"
#include "platform/Random.h"

#include <string>

namespace bingotest {

class PowerTest : public BingoRoundTest {
protected:
    static constexpr int kCool = 5;

    void SetUp() override {
        BingoRoundTest::SetUp();
        auto* config = new Model::BingoPacket();
        config->itemCool = kCool;
        StaticVars::s_bingoPacket = config;
    }

    // The held player (a merge may have replaced the one the fixture made).
    static Model::UserPacket& player() { return *StaticVars::s_userPacket; }

    // The stock of one power item, by its bingo item id (3 to 11), written as the server would.
    static int& stock(int item) {
        Model::UserPacket& u = player();
        switch (item) {
        case BINGO_ITEM_COINS: return u.itemCoins;
        case BINGO_ITEM_CHIPS: return u.itemChips;
        case BINGO_ITEM_CHEST: return u.itemChest;
        case BINGO_ITEM_DAUBX1: return u.itemDaubx1;
        case BINGO_ITEM_INSTANTX1: return u.itemInstantx1;
        case BINGO_ITEM_DAUBX2: return u.itemDaubx2;
        case BINGO_ITEM_DAUBX3: return u.itemDaubx3;
        case BINGO_ITEM_DAUBX4: return u.itemDaubx4;
        default: return u.itemInstantx2;
        }
    }

    int gauge() const { return convertToDecInteger(round->_powerGauge); }

    // One credited daub: the next undaubed cell of the last hand card, called and daubed.
    void credit() {
        CardObject* c = card(round->_cardCount - 1);
        for (std::size_t i = 0; i < c->cells.size(); ++i) {
            if (c->cells[i]->isDaubed) continue;
            CellObject* cell = plain(c, static_cast<int>(i));
            call(cell->number);
            round->isCalledNumber(c, cell);
            return;
        }
        ADD_FAILURE() << "no undaubed cell left to credit";
    }
    // Credited daubs until the gauge is full (three from empty).
    void fillGauge() {
        for (int i = 0; i < 3 && gauge() < 100; ++i) credit();
    }

    static std::string picture(const engine::Sprite* sprite) {
        if (!sprite || !sprite->getTexture()) return std::string();
        // The texture's key is the full path of the staged asset.
        const std::string& path = sprite->getTexture()->getPath();
        const std::size_t at = path.find("ui/");
        return at == std::string::npos ? path : path.substr(at);
    }
    std::string itemPicture() const { return picture(round->_powerItemSprite); }
    std::string barPicture() const { return picture(round->_powerGaugeBar->getSprite()); }
    std::string title() const { return round->_powerTitleLabel->getString(); }
    std::string count() const { return round->_powerCountLabel->getString(); }
    bool itemReadyLook() const {
        return round->_powerHighlight->isVisible() && round->_powerRays->isVisible() && round->_powerArrow->isVisible() &&
               !round->_powerGaugeBar->isVisible() && !round->_powerGaugeBg->isVisible();
    }
    bool gaugeLook() const {
        return !round->_powerHighlight->isVisible() && !round->_powerRays->isVisible() && !round->_powerArrow->isVisible() &&
               round->_powerGaugeBar->isVisible() && round->_powerGaugeBg->isVisible() && title() == "POWER ITEM";
    }

    // The cells of a card that hold `item`.
    static int cellsWith(CardObject* c, int item) {
        int n = 0;
        for (CellObject* cell : c->cells) n += cell->item == item ? 1 : 0;
        return n;
    }
    static int usedCounters() {
        int sum = 0;
        for (int type = REWARD_ITEM_COINS; type <= REWARD_ITEM_INSTANTX2; ++type) sum += reward(static_cast<RewardType>(type));
        return sum;
    }
};

} // namespace bingotest
