// The social popup's invite page of 300 friends (100 rows of three boxes): the page's build
// (refreshList) and one Director::step with it on the stage.
// Goal: a frame within 1 ms.
#include "CommonLayer.h"
#include "GameLinks.h"
#include "Model.h"
#include "SocialLayer.h"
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

// Measures a long list page in a running scene, once for building it and once for drawing a frame
// with it. Each benchmark call makes its own scene with setUp and ends it with tearDown, so
// repetitions do not share a page. popup links these functions; it is a plain pointer into the
// scene and is valid only between the two calls. main's reporter picks out the median frame time
// for the goal line.
SocialLayer* popup = nullptr;

void setUp() {
    Director* director = bench::startHeadlessGame();
    StaticVars::reset();
    auto* user = new Model::UserPacket();
    user->userId = 1;
    user->facebookId = "fb1";
    StaticVars::s_userPacket = user;
    GameLinks::get().isFBSessionOpened = [] { return true; };

    Scene* scene = Scene::create();
    CommonLayer* screen = CommonLayer::create();
    scene->addChild(screen);
    // The inbox tab first, so that nothing asks for the invitable list.
    popup = SocialLayer::create(SOCIAL_TAB_INBOX);
    screen->addChild(popup, ZORDER_SOCIAL);
    // Puts the friends straight into the popup's list. The ids run from 100000 to 10000299 and are
    // all different.
    for (int i = 0; i < 300; ++i) {
        auto* pal = new Model::InvitePacket();
        pal->id = "10000" + std::to_string(i);
        pal->name = "Friend Number " + std::to_string(i);
        popup->invitePackets.push_back(pal);
    }
    // Only the field changes here; the benchmarks call refreshList themselves to build the page.
    popup->currentTab = SOCIAL_TAB_INVITE;
    director->runWithScene(scene);
    // Half a second of game time passes before anything is timed.
    for (int i = 0; i < 30; ++i) director->step(1.0f / 60);
}

void tearDown() {
    popup = nullptr;
    Director::getInstance()->reset();
    StaticVars::reset();
    GameLinks::reset();
}

void BM_InvitePageBuild(benchmark::State& state) {
    setUp();
    for (auto _ : state) {
        popup->refreshList();
        // This step is inside the timing, so the result is a build plus one frame.
        Director::getInstance()->step(1.0f / 60);  // drains the page just thrown away
    }
    state.counters["checks"] = static_cast<double>(popup->inviteChecks.size());
    tearDown();
}

void BM_InvitePageFrame(benchmark::State& state) {
    setUp();
    // The build and 30 settling frames stay outside the timed loop, which holds nothing but step.
    popup->refreshList();
    for (int i = 0; i < 30; ++i) Director::getInstance()->step(1.0f / 60);
    for (auto _ : state) Director::getInstance()->step(1.0f / 60);
    tearDown();
}

} // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("BM_InvitePageBuild", BM_InvitePageBuild)
        ->Unit(benchmark::kMicrosecond)->Iterations(20)->Repetitions(3)->ReportAggregatesOnly(true);
    auto* frame = benchmark::RegisterBenchmark("BM_InvitePageFrame", BM_InvitePageFrame);
    // 600 iterations at 1/60 s are ten seconds of game time per repetition.
    frame->Unit(benchmark::kMicrosecond)->Iterations(600)->Repetitions(5)->ReportAggregatesOnly(true);
    benchmark::Initialize(&argc, argv);

    struct Reporter : benchmark::ConsoleReporter {
        // Stays -1 when a filter leaves the frame benchmark out, and then no goal line is printed.
        double frameMs = -1;
        void ReportRuns(const std::vector<Run>& runs) override {
            ConsoleReporter::ReportRuns(runs);
            // Only the frame benchmark has "Frame" in its name. Its times are in microseconds, so
            // 850 becomes 0.85 ms.
            for (const Run& run : runs)
                if (run.aggregate_name == "median" && run.benchmark_name().find("Frame") != std::string::npos)
                    frameMs = run.GetAdjustedRealTime() / 1000.0;
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.frameMs >= 0)
        std::printf("invite page frame: median %.3f ms; goal: at most 1 ms (%s)\n", reporter.frameMs,
                    reporter.frameMs <= 1.0 ? "met" : "NOT met");
    return 0;
}
