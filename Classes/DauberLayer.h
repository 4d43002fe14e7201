#pragma once
// The auto-daub overlay of an auto-daub room: how many of the chosen cards (3 or more) daub
// themselves, with the chips that costs on top of the cards; it starts the round through the card
// selection, or skips auto-daub.
#include "CommonLayer.h"

#include <vector>

namespace engine {
class Label;
class Sprite;
} // namespace engine

class Button;
class CardSelectScene;

class DauberLayer : public CommonLayer {
public:
    static constexpr int kCheckMarkTag = 11;

    // Null for fewer than 3 cards.
    static DauberLayer* create(CardSelectScene* cardSelectScene, int theme, int cards);
    ~DauberLayer() override;
    // The base behaviour, then the preselection from the stored "auto_daub".
    void onEnter() override;
    bool init(CardSelectScene* cardSelectScene, int theme, int cards);

    void menuActionSelectDaubCard(Button* sender);
    void menuActionAutoDaub(Button* sender);
    void menuActionSkip(Button* sender);
    // The overlay leaves the back key to the card selection under it.
    bool wantsBackKey() const override { return false; }

    CardSelectScene* cardSelectScene = nullptr;
    engine::Sprite* roundBox = nullptr;
    engine::Label* costLabel = nullptr;
    // The choices 1 .. cards, then auto-daub, then skip.
    std::vector<Button*> buttons;
    int cardCount = 0;
    int selectedCount = -1;
    int theme = 0;

protected:
    DauberLayer() = default;
    friend struct game::Construct;
};
