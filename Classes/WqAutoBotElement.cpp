/*
 * Sets up one opponent by drawing its card count, then an item budget that depends on it, then
 * creating the cards. The opponent only holds this state; WqAutoBotManager plays it.
 */
#include "WqAutoBotElement.h"

#include "BingoRules.h"
#include "WeightedPicks.h"
#include "WqCardObject.h"

#include "platform/Random.h"

#include <algorithm>
#include <new>

using engine::Random;

WqAutoBotElement* WqAutoBotElement::create(int theme) {
    auto* bot = new (std::nothrow) WqAutoBotElement();
    if (bot && bot->init(theme)) {
        bot->autorelease();
        return bot;
    }
    delete bot;
    return nullptr;
}

WqAutoBotElement::~WqAutoBotElement() {
    for (WqCardObject* card : cards) card->release();
}

int WqAutoBotElement::themeCardMax(int theme) {
    static const int kDefaultCardMax = Model::ThemePacket().cardMax;
    const Model::ThemePacket* packet = BingoRules::themePacket(theme);
    int cardMax = packet ? packet->cardMax : kDefaultCardMax;
    // A theme that allows no card still lets an opponent play one.
    return std::max(1, cardMax);
}

bool WqAutoBotElement::init(int theme) {
    const Model::BingoPacket& config = BingoRules::bingoConfig();
    cardCount = pickIndexByWeight(config.botCardDist) + 1;
    int cardMax = themeCardMax(theme);
    // A count above the maximum is drawn afresh, evenly from 1 to cardMax, instead of being cut to
    // the maximum, so such opponents don't all end up with full hands.
    if (cardCount > cardMax) cardCount = static_cast<int>(Random::arc4random() % static_cast<unsigned>(cardMax)) + 1;
    isDone = false;
    hitCount = 0;
    lastItemTime = -1;
    itemBudget = static_cast<int>(Random::arc4random() % 5) * cardCount;
    cards.reserve(static_cast<std::size_t>(cardCount));
    for (int i = 0; i < cardCount; ++i) {
        WqCardObject* card = WqCardObject::create();
        // The cards retained so far are released by the destructor when create deletes the failed
        // opponent.
        if (!card) return false;
        card->retain();
        cards.push_back(card);
    }
    return true;
}
