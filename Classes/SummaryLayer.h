#pragma once
// The round summary over the bingo round screen: the player's best place with its ordinal suffix,
// the number of bingos, the perfect badge, CONTINUE and, for a player on Facebook placed 30th or
// better, a share of the result. It takes every touch that reaches it, so nothing beneath reacts,
// and leaves the back key to the round screen (one exit alert per press).
#include "PopupBase.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Label;
class Sprite;
} // namespace engine

class Button;

class SummaryLayer : public PopupBase {
public:
    using Callback = std::function<void()>;

    // `places`: the place of each of the player's cards that won one (1 = the round's first bingo);
    // `bingos`: the player's cards with a bingo; `perfect`: every card of more than 3 bingoed.
    static SummaryLayer* create(const Callback& continueCallback, const std::vector<int>& places, int bingos,
                                bool perfect);
    ~SummaryLayer() override;

    using CommonLayer::init;
    virtual bool init(const Callback& continueCallback, const std::vector<int>& places, int bingos, bool perfect);

    // Posts the result to the player's Facebook feed; the summary stays open.
    void menuActionShare(Button* sender);
    // Runs the callback on the next step of the actions, then removes the summary. Once.
    void menuActionContinue(Button* sender);

    // The share post's two texts for a player name and place.
    static std::string shareTitle(const std::string& name, int place);
    static std::string shareDescription(const std::string& name);
    // Whether the share button shows: a place of 30 or better and a Facebook id.
    static bool offersShare(int place, const std::string& facebookId);

    Callback continueCallback;
    engine::Sprite* background = nullptr;
    int bestPlace = 0;
    Button* continueButton = nullptr;
    Button* shareButton = nullptr;
    engine::Label* placeLabel = nullptr;
    engine::Label* suffixLabel = nullptr;
    engine::Label* bingoCountLabel = nullptr;
    // The "S" after BINGO; null for one bingo.
    engine::Label* pluralLabel = nullptr;
    // The perfect badge and its animation; null when the round was not perfect.
    engine::Sprite* perfectText = nullptr;
    engine::Sprite* perfectEffect = nullptr;

protected:
    SummaryLayer() = default;
    friend struct game::Construct;

private:
    bool _continued = false;
};
