/*
 * Creates the opponents of a round and plays them on a timer. startBot schedules updateBot, which
 * daubs the ball last set by checkBallNum, spends item budgets through useItem and passes new
 * bingos to reportBingo. Opponents are retained here, while the scene is a plain pointer. A card
 * is reported once, and an opponent whose cards have all been reported is skipped from then on.
 */
#include "WqAutoBotManager.h"

#include "BingoGameScene.h"
#include "BingoRules.h"
#include "StaticVars.h"
#include "WeightedPicks.h"
#include "WqAutoBotElement.h"
#include "WqCardObject.h"

#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "platform/Clock.h"
#include "platform/Random.h"

#include <algorithm>
#include <cmath>
#include <new>

using namespace engine;

namespace {

const float kTickInterval = 0.5f;
const int kAvatarCount = 600;
const int kHitsForItemChance = 3;
// Two item uses of one opponent are more than this many whole seconds apart.
const int kItemSpacingSeconds = 18;

// The miss chance in percent per tick of an opponent with that many cards.
double missChance(const std::vector<float>& rates, int cardCount) {
    if (rates.empty()) return cardCount >= 5 ? 5.0 : 0.0;
    std::size_t index = static_cast<std::size_t>(std::max(cardCount, 1) - 1);
    return rates[std::min(index, rates.size() - 1)];
}

int wholeSecondsNow() { return static_cast<int>(std::floor(Clock::monotonicSeconds())); }

} // namespace

WqAutoBotManager* WqAutoBotManager::create(BingoGameScene* scene, int botCount) {
    auto* manager = new (std::nothrow) WqAutoBotManager();
    if (manager && manager->init(scene, botCount)) {
        manager->autorelease();
        return manager;
    }
    delete manager;
    return nullptr;
}

WqAutoBotManager::~WqAutoBotManager() {
    for (WqAutoBotElement* bot : bots) bot->release();
}

bool WqAutoBotManager::init(BingoGameScene* scene, int count) {
    if (!Node::init()) return false;
    gameScene = scene;
    botCount = std::max(count, 0);
    totalCardCount = 0;
    lastBall = 0;
    int theme = gameScene ? gameScene->_theme : -1;

    std::vector<int> avatars(kAvatarCount);
    for (int i = 0; i < kAvatarCount; ++i) avatars[i] = i + 1;
    // Shuffling once and taking numbers from the end gives no two opponents the same picture,
    // apart from the default one.
    Random::shuffle(avatars.begin(), avatars.end());

    bots.reserve(static_cast<std::size_t>(botCount));
    for (int i = 0; i < botCount; ++i) {
        WqAutoBotElement* bot = WqAutoBotElement::create(theme);
        if (!bot) return false;
        bool withAvatar = Random::arc4random() % 3 != 0;
        // Once the pool is used up the remaining opponents show the default picture.
        if (!avatars.empty()) {
            bot->avatarId = withAvatar ? avatars.back() : 0;
            // A number is used up even when the opponent shows the default picture, so the pool
            // lasts for kAvatarCount opponents, not longer.
            avatars.pop_back();
        } else {
            bot->avatarId = 0;
        }
        bot->retain();
        bots.push_back(bot);
        totalCardCount += bot->cardCount;
    }
    // Only a complete manager joins the screen (a failed one is deleted by create).
    if (gameScene) gameScene->addChild(this);
    return true;
}

void WqAutoBotManager::startBot() { schedule(&WqAutoBotManager::updateBot, kTickInterval); }

void WqAutoBotManager::stopBot() { unschedule(&WqAutoBotManager::updateBot); }

// Only the latest ball is kept, so one that is replaced before the next tick is never daubed by
// the opponents.
void WqAutoBotManager::checkBallNum(int ball) { lastBall = ball; }

void WqAutoBotManager::updateBot(float) {
    const Model::BingoPacket& config = BingoRules::bingoConfig();
    int level = StaticVars::s_userPacket ? StaticVars::s_userPacket->level : 0;
    for (WqAutoBotElement* bot : bots) {
        if (bot->isDone) continue;
        double chance = missChance(config.botMissRate, bot->cardCount);
        bool allBingo = true;
        for (WqCardObject* card : bot->cards) {
            if (card->isBingo) continue;
            // The miss is drawn anew for each card and tick, so a card that missed the ball can
            // still daub it on a later tick while the ball stands.
            double r = (Random::arc4random() % 1000) / 10.0;
            // isExistNumInCard marks the cell as well as finding it, and also returns true for a
            // number already marked. A ball that stands for several ticks therefore keeps raising
            // hitCount. Before the first ball lastBall is 0, which matches no card.
            if (!(r < chance) && card->isExistNumInCard(lastBall)) {
                bot->hitCount = std::min(bot->hitCount + 1, kHitsForItemChance);
                if (bot->hitCount == kHitsForItemChance && bot->itemBudget > 0) {
                    // The streak is spent here, before the draw and the spacing test, so a refused
                    // chance costs three new hits. With no budget left hitCount just stays at its
                    // cap.
                    bot->hitCount = 0;
                    // Above level 9 a chance passes nine times in ten, otherwise two times in
                    // three; without a user packet the level counts as 0.
                    unsigned draw = level > 9 ? Random::arc4random() % 10 : Random::arc4random() % 3;
                    if (draw > 0) {
                        int now = wholeSecondsNow();
                        if (bot->lastItemTime == -1 || now - bot->lastItemTime > kItemSpacingSeconds) {
                            bot->lastItemTime = now;
                            // Budget and time are charged only for a use that really happens.
                            --bot->itemBudget;
                            useItem(bot);
                        }
                    }
                }
            }
            // Tested even after a miss, because an item may have completed a line on this card.
            // isBingo is set at once, so later ticks skip the card and cannot report it again.
            if (card->getBingoCount() > 0) {
                card->isBingo = true;
                reportBingo(bot);
            } else {
                allBingo = false;
            }
        }
        if (allBingo) bot->isDone = true;
    }
}

void WqAutoBotManager::reportBingo(WqAutoBotElement* bot) {
    float delay = static_cast<float>(Random::arc4random() % 500) / 100.0f;
    // The action holds the opponent; it runs on this node, so it stops if the node leaves the screen.
    auto report = CallFunc::create(
        [this](Ref* object) {
            // The parent is compared first, so the scene pointer is used only while this node is
            // still attached to that scene.
            if (gameScene && getParent() == gameScene) gameScene->autoBotCallBack(object);
        },
        bot);
    runAction(Sequence::create(DelayTime::create(delay), report, nullptr));
}

// The item is drawn once, but its cells are chosen separately on each card, including cards that
// already have their bingo.
void WqAutoBotManager::useItem(WqAutoBotElement* bot) {
    const Model::BingoPacket& c = BingoRules::bingoConfig();
    int item = pickBotItem(c.botCoin, c.botChip, c.botChest, c.botDaubx1, c.botInstantx1, c.botDaubx2, c.botDaubx3,
                           c.botDaubx4, c.botInstantx2);
    int cellCount = BingoRules::cellsForItem(item);
    for (WqCardObject* card : bot->cards) {
        for (int k = 0; k < cellCount; ++k) {
            // The random search below ends only if a free cell exists, so a card without one must
            // be left here. A card with fewer free cells than the item covers takes as many as
            // fit.
            if (!card->hasFreeCell()) break;
            _cardData* cell = nullptr;
            do {
                int column = static_cast<int>(Random::arc4random() % 5);
                int row = static_cast<int>(Random::arc4random() % 5);
                cell = &card->cells[column][row];
            } while (cell->marked || cell->item != 0);
            // A daub item marks its cell at once; other items leave the cell open, and its number
            // can still be daubed later.
            if (BingoRules::isDaubItem(item)) cell->marked = true;
            cell->item = item;
        }
    }
}
