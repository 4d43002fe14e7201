#include "WqAutoBotElement.h"

#include "BingoConfigSeam.h"
#include "StaticVars.h"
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
    int cardMax = Model::ThemePacket().cardMax;
    if (theme >= 1 && theme <= static_cast<int>(StaticVars::s_themePacket.size())) {
        if (const Model::ThemePacket* packet = StaticVars::s_themePacket.at(static_cast<std::size_t>(theme - 1)))
            cardMax = packet->cardMax;
    }
    // A theme that allows no card still lets an opponent play one.
    return std::max(1, cardMax);
}

bool WqAutoBotElement::init(int theme) {
    const Model::BingoPacket& config = bingoBotConfig();
    cardCount = pickIndexByWeight(config.botCardDist) + 1;
    int cardMax = themeCardMax(theme);
    if (cardCount > cardMax) cardCount = static_cast<int>(Random::arc4random() % static_cast<unsigned>(cardMax)) + 1;
    isDone = false;
    hitCount = 0;
    lastItemTime = -1;
    itemBudget = static_cast<int>(Random::arc4random() % 5) * cardCount;
    cards.reserve(static_cast<std::size_t>(cardCount));
    for (int i = 0; i < cardCount; ++i) {
        WqCardObject* card = WqCardObject::create();
        if (!card) return false;
        card->retain();
        cards.push_back(card);
    }
    return true;
}
