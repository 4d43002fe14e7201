// One Director::step on a reference scene of N nodes (sprites and labels in nested layers), a
// quarter of them running actions and one in twenty with a scheduled callback. The frame budget at
// 60 fps is 16.7 ms.
//   engine_frame                  500, 2,000, 8,000 and 32,000 nodes
//   engine_frame --nodes=N[,M…]   the given node counts
// Prints each size's median frame and its cost per node against the 2,000-node scene's.
// Goals: at most 0.5 ms at 2,000 nodes; at 32,000 at most 1.3x the per-node cost of 2,000.
#include "2d/Label.h"
#include "2d/Layer.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "actions/ActionInterval.h"
#include "base/Director.h"
#include "base/Log.h"
#include "platform/Files.h"
#include "render/GLView.h"

#include <benchmark/benchmark.h>

#include "SizeList.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace engine;

namespace {

const int kReferenceNodes = 2000;

// 4 inner layers of up to 23 leaves under each outer layer, as many outer layers as the count needs.
Scene* buildScene(int nodeCount, int* callbackCount) {
    Scene* scene = Scene::create();
    int nodes = 0, actions = 0, timers = 0;
    const int maxActions = nodeCount / 4, maxTimers = nodeCount / 20;
    for (int l = 0; nodes < nodeCount; ++l) {
        Layer* outer = Layer::create();
        scene->addChild(outer, l % 20);
        ++nodes;
        for (int m = 0; m < 4 && nodes < nodeCount; ++m) {
            Layer* inner = Layer::create();
            inner->setPosition(10.0f * m, 5.0f * (l % 20));
            outer->addChild(inner, m % 2 ? -1 : 1);
            ++nodes;
            for (int k = 0; k < 23 && nodes < nodeCount; ++k) {
                Node* leaf;
                if (k % 4 == 0)
                    leaf = Label::createWithTTF("Score 1,234", "Coustard-Black.ttf", 20);
                else
                    leaf = Sprite::create("engine/test_sprite.png");
                if (!leaf) continue;
                leaf->setPosition(20.0f * k, 15.0f * m);
                leaf->setScale(0.5f + 0.05f * k);
                inner->addChild(leaf, k % 3);
                ++nodes;
                if (actions < maxActions) {
                    leaf->runAction(RepeatForever::create(
                        Sequence::create(MoveBy::create(1.0f, Vec2(5, 0)), MoveBy::create(1.0f, Vec2(-5, 0)), nullptr)));
                    ++actions;
                }
                if (timers < maxTimers && k % 5 == 1) {
                    leaf->schedule([callbackCount](float) { ++*callbackCount; }, 0.0f, "tick");
                    ++timers;
                }
            }
        }
    }
    return scene;
}

void BM_EngineFrame(benchmark::State& state) {
    Log::setEcho(false);
    Director* director = Director::getInstance();
    director->setMainThread();
    GLView* view = GLView::create("Quendiro");
    view->setFrameSize(960, 640);
    director->setOpenGLView(view);
    Files::getInstance()->setSearchPaths({std::string(BENCH_ASSETS_DIR) + "/"});
    int callbacks = 0;
    director->runWithScene(buildScene(static_cast<int>(state.range(0)), &callbacks));
    director->step(1.0f / 60);
    for (auto _ : state) director->step(1.0f / 60);
    state.counters["callbacks"] = callbacks;
    director->reset();
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int> counts = bench::takeSizes(&argc, argv, "--nodes=", 10000000, 1, {500, kReferenceNodes, 8000, 32000}, "engine_frame");
    auto* bm = benchmark::RegisterBenchmark("BM_EngineFrame", BM_EngineFrame);
    for (int n : counts) bm->Arg(n);
    bm->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
    benchmark::Initialize(&argc, argv);

    struct Reporter : benchmark::ConsoleReporter {
        std::map<int, double> medianMs; // by node count
        void ReportRuns(const std::vector<Run>& runs) override {
            ConsoleReporter::ReportRuns(runs);
            for (const Run& run : runs) {
                if (run.aggregate_name != "median") continue;
                // The run's name ends in "/<nodes>".
                const std::string& args = run.run_name.args;
                medianMs[std::atoi(args.c_str())] = run.GetAdjustedRealTime() / 1000.0;
            }
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    auto ref = reporter.medianMs.find(kReferenceNodes);
    double refPerNode = ref == reporter.medianMs.end() ? 0 : ref->second / kReferenceNodes;
    for (const auto& [nodes, ms] : reporter.medianMs) {
        std::printf("%6d nodes: median frame %.3f ms (%.1f%% of the 16.7 ms budget), %.3f us per node", nodes, ms,
                    100.0 * ms / 16.667, 1000.0 * ms / nodes);
        if (refPerNode > 0) std::printf(", %.2fx the per-node cost at %d", ms / nodes / refPerNode, kReferenceNodes);
        std::printf("\n");
    }
    if (ref != reporter.medianMs.end())
        std::printf("goals: at most 0.5 ms at %d nodes (%s)", kReferenceNodes, ref->second <= 0.5 ? "met" : "NOT met");
    auto big = reporter.medianMs.find(32000);
    if (big != reporter.medianMs.end() && refPerNode > 0) {
        double ratio = big->second / 32000 / refPerNode;
        std::printf(", at most 1.3x per node at 32000 (%.2fx, %s)", ratio, ratio <= 1.3 ? "met" : "NOT met");
    }
    if (ref != reporter.medianMs.end()) std::printf("\n");
    return 0;
}
