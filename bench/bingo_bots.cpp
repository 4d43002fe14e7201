// The opponents' cost of one ball in a bingo round: WqAutoBotManager::checkBallNum, then one
// updateBot tick, with the item uses and report actions it makes, at 10, 100 and 600 opponent
// cards (two per opponent), seeded. The clock is stepped 5 s per ball, as in a round, so the
// 18 s item spacing lets items through as often as in play. A round is dealt afresh every 40
// balls (outside the timing), so the measure covers a whole round from its first ball.
//   bingo_bots                  10, 100 and 600 cards
//   bingo_bots --cards=N[,M…]   the given card counts (even)
// Prints each size's median, its time per card and the ratios of the per-card times between sizes.
// Goals: linear in the cards, at most 0.1 ms per 100 cards.
#include "BingoGameScene.h"
#include "Model.h"
#include "StaticVars.h"
#include "WqAutoBotElement.h"
#include "WqAutoBotManager.h"
#include "WqCardObject.h"

#include "base/Director.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Random.h"
#include "render/GLView.h"

#include <benchmark/benchmark.h>

#include "SizeList.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <numeric>
#include <string>
#include <vector>

using namespace engine;

namespace {

const int kCardsPerOpponent = 2;
const int kBallsPerRound = 40;

void setUpGameState() {
    StaticVars::reset();
    auto* theme = new Model::ThemePacket();
    theme->category = "bingo";
    theme->cardMax = 4;
    StaticVars::s_themePacket.pushBack(theme);
    theme->release();

    auto* config = new Model::BingoPacket();
    config->botCardDist = {0, 100};
    config->botMissRate = {2, 4, 6, 8, 10};
    config->botCoin = 15;
    config->botChip = 15;
    config->botChest = 10;
    config->botDaubx1 = 15;
    config->botInstantx1 = 5;
    config->botDaubx2 = 15;
    config->botDaubx3 = 10;
    config->botDaubx4 = 10;
    config->botInstantx2 = 5;
    StaticVars::s_bingoPacket = config;

    auto* user = new Model::UserPacket();
    user->userId = 7;
    user->level = 20;
    StaticVars::s_userPacket = user;
}

// Every opponent back to the start of a round, with new numbers on its cards.
void dealAgain(WqAutoBotManager* manager) {
    manager->stopAllActions();
    for (WqAutoBotElement* bot : manager->bots) {
        bot->isDone = false;
        bot->hitCount = 0;
        bot->lastItemTime = -1;
        bot->itemBudget = static_cast<int>(Random::arc4random() % 5) * bot->cardCount;
        for (WqCardObject* card : bot->cards) card->makeNumbers();
    }
    manager->checkBallNum(0);
    AutoreleasePool::drain();
}

void BM_BingoBots(benchmark::State& state) {
    Log::setEcho(false);
    Director* director = Director::getInstance();
    director->setMainThread();
    GLView* view = GLView::create("Quendiro");
    view->setFrameSize(960, 640);
    director->setOpenGLView(view);
    Files::getInstance()->setSearchPaths({std::string(BENCH_ASSETS_DIR) + "/"});
    Clock::useFakeClock(true);
    Random::seed(20240601);
    setUpGameState();

    const int cards = static_cast<int>(state.range(0));
    BingoGameScene* scene = BingoGameScene::create(1, 1, 1, 0);
    scene->retain();
    WqAutoBotManager* manager = WqAutoBotManager::create(scene, cards / kCardsPerOpponent);
    if (!manager || manager->getTotalCardCount() != cards) {
        state.SkipWithError("the opponents did not get the cards asked for");
        scene->release();
        return;
    }

    std::vector<int> balls(75);
    std::iota(balls.begin(), balls.end(), 1);
    Random::shuffle(balls.begin(), balls.end());
    int ball = 0;
    long reports = 0, rounds = 0;
    for (auto _ : state) {
        if (ball == kBallsPerRound) {
            state.PauseTiming();
            reports += static_cast<long>(manager->getNumberOfRunningActions());
            dealAgain(manager);
            Random::shuffle(balls.begin(), balls.end());
            ball = 0;
            ++rounds;
            state.ResumeTiming();
        }
        manager->checkBallNum(balls[ball++]);
        manager->updateBot(0.5f);
        Clock::advance(5.0);
    }
    reports += static_cast<long>(manager->getNumberOfRunningActions());
    state.counters["reports/round"] = rounds ? static_cast<double>(reports) / (rounds + 1) : static_cast<double>(reports);
    manager->stopAllActions();
    scene->release();
    AutoreleasePool::drain();
    StaticVars::reset();
    director->reset();
    Clock::useFakeClock(false);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int> counts = bench::takeSizes(&argc, argv, "--cards=", 100000, kCardsPerOpponent, {10, 100, 600}, "bingo_bots");
    auto* bm = benchmark::RegisterBenchmark("BM_BingoBots", BM_BingoBots);
    for (int n : counts) bm->Arg(n);
    bm->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
    benchmark::Initialize(&argc, argv);

    struct Reporter : benchmark::ConsoleReporter {
        std::map<int, double> medianUs; // by card count
        void ReportRuns(const std::vector<Run>& runs) override {
            ConsoleReporter::ReportRuns(runs);
            for (const Run& run : runs) {
                if (run.aggregate_name != "median" || run.error_occurred) continue;
                // The run's name ends in "/<cards>".
                medianUs[std::atoi(run.run_name.args.c_str())] = run.GetAdjustedRealTime();
            }
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    double worstPer100 = 0;
    for (const auto& [cards, us] : reporter.medianUs) {
        double perCard = us / cards;
        if (perCard * 100 > worstPer100) worstPer100 = perCard * 100;
        std::printf("%5d cards: median %.3f us per ball, %.4f us per card (%.4f ms per 100 cards)\n", cards, us,
                    perCard, perCard * 100 / 1000);
    }
    double worstRatio = 0;
    for (auto small = reporter.medianUs.begin(); small != reporter.medianUs.end(); ++small) {
        for (auto large = std::next(small); large != reporter.medianUs.end(); ++large) {
            double ratio = (large->second / large->first) / (small->second / small->first);
            if (ratio > worstRatio) worstRatio = ratio;
            std::printf("per-card time at %d cards / at %d cards: %.2fx\n", large->first, small->first, ratio);
        }
    }
    if (!reporter.medianUs.empty()) {
        std::printf("goals: at most 0.1 ms per 100 cards (worst %.4f ms, %s)", worstPer100 / 1000,
                    worstPer100 <= 100 ? "met" : "NOT met");
        if (reporter.medianUs.size() > 1)
            std::printf(", linear: no larger size above 1.3x the per-card time of a smaller one (worst %.2fx, %s)",
                        worstRatio, worstRatio <= 1.3 ? "met" : "NOT met");
        std::printf("\n");
    }
    return 0;
}
