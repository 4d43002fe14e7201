// One Director::step of the main screen's street: twelve hotels with their buildings, signs and
// window lights, 26 cars on the road and the winners ticker running through ten texts.
// Goal: a frame within 1 ms.
#include "MainScene.h"
#include "Model.h"
#include "StaticVars.h"

#include "2d/Scene.h"
#include "base/Director.h"

#include <benchmark/benchmark.h>

#include "HeadlessGame.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace engine;

namespace {

void fillGameState() {
    StaticVars::reset();
    auto* user = new Model::UserPacket();
    user->userId = 1;
    user->level = 20;
    StaticVars::s_userPacket = user;
    for (int t = 1; t <= 24; ++t) {
        auto* theme = new Model::ThemePacket();
        theme->category = t % 4 == 3 ? "bingo" : "slot";
        theme->type = t % 4 == 2 ? 3 : t % 4 == 3 ? 10 : 1;
        theme->hotelId = (t + 1) / 2;
        theme->jackpotCoin = 1000000 + t;
        StaticVars::s_themePacket.pushBack(theme);
        theme->release();
    }
    for (int h = 1; h <= 12; ++h) {
        auto* hotel = new Model::HotelPacket();
        hotel->hotelId = h;
        hotel->version = h == 12 ? 0 : 2;
        hotel->openLevel = h <= 10 ? 1 : 30;
        hotel->machineTheme = std::to_string(2 * h - 1) + "," + std::to_string(2 * h);
        StaticVars::s_hotelPacket.pushBack(hotel);
        hotel->release();
    }
}

void BM_StreetFrame(benchmark::State& state) {
    // Nothing listens at its server address: the lobby sync fails at once.
    Director* director = bench::startHeadlessGame();
    fillGameState();

    Scene* scene = MainScene::scene();
    director->runWithScene(scene);
    director->step(1.0f / 60);
    auto* screen = dynamic_cast<MainScene*>(scene->getChildByTag(TAG_MAIN_SCENE));
    screen->unschedule(&MainScene::syncData);
    while (screen->carCount < 26) screen->runEffect(0);
    std::vector<std::string> winners;
    for (int i = 0; i < 10; ++i) winners.push_back("Player " + std::to_string(i) + " won 1,000,000 coins");
    screen->moveRecentWinner(winners);
    // A second in: the lights and the ticker run, the cars wait or drive (the shortest drive of
    // this street lasts over 15 s, so all 26 stay on it through the measured 10 s).
    for (int i = 0; i < 60; ++i) director->step(1.0f / 60);
    screen->unschedule(&MainScene::runEffect);

    for (auto _ : state) director->step(1.0f / 60);
    state.counters["cars"] = screen->carCount;
    director->reset();
    StaticVars::reset();
}

} // namespace

int main(int argc, char** argv) {
    auto* bm = benchmark::RegisterBenchmark("BM_StreetFrame", BM_StreetFrame);
    bm->Unit(benchmark::kMicrosecond)->Iterations(600)->Repetitions(5)->ReportAggregatesOnly(true);
    benchmark::Initialize(&argc, argv);

    struct Reporter : benchmark::ConsoleReporter {
        double medianMs = -1;
        void ReportRuns(const std::vector<Run>& runs) override {
            ConsoleReporter::ReportRuns(runs);
            for (const Run& run : runs)
                if (run.aggregate_name == "median") medianMs = run.GetAdjustedRealTime() / 1000.0;
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.medianMs >= 0)
        std::printf("street frame: median %.3f ms; goal: at most 1 ms (%s)\n", reporter.medianMs,
                    reporter.medianMs <= 1.0 ? "met" : "NOT met");
    return 0;
}
