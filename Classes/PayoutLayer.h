#pragma once
// The pay table of a slot machine: up to four pages (JACKPOT on jackpot machines, PAYOUTS,
// SPECIALS, GAME RULES) paged with a left and a right button, closed with a close button. It dims
// and swallows the machine's touches while it is up; nothing is sent to the server.
#include "PopupBase.h"

#include "base/Vector.h"

#include <string>
#include <vector>

namespace engine {
class Sprite;
} // namespace engine

class SlotGameScene;

class PayoutLayer : public PopupBase {
public:
    static PayoutLayer* create(SlotGameScene* scene);

    using CommonLayer::init;
    virtual bool init(SlotGameScene* scene);

    void setPage();
    void menuActionLeft(Button* sender);
    void menuActionRight(Button* sender);
    void menuActionClose(Button* sender);

    // The lines under one symbol of the PAYOUTS page, top to bottom: "count - pay" read from the
    // row's end, "" where the pay is 0 (the line keeps its place). On a jackpot machine the top
    // symbol's first line reads "count - $$$$$".
    static std::vector<std::string> payLines(const std::vector<int>& row, int columnCount, bool jackpotTop);
    bool isJackpotMachine() const;
    int firstPage() const { return isJackpotMachine() ? 1 : 2; }

    engine::Sprite* background = nullptr;
    Button* leftButton = nullptr;
    Button* rightButton = nullptr;
    engine::Vector<engine::Node*> pageNodes;
    engine::Vector<engine::Sprite*> pageDots;
    SlotGameScene* scene = nullptr;
    int page = 1;

protected:
    PayoutLayer() = default;
    friend struct game::Construct;

private:
    engine::Node* addPageNode(engine::Node* node, int z = 1);
    void addTitle(const std::string& text);
    void addText(const std::string& text, float x, float y);
};
