// One Director::step on a reference scene: 2,000 nodes (sprites and labels in nested layers),
// 500 running actions and 100 scheduled callbacks. The frame budget at 60 fps is 16.7 ms.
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

#include <cstdio>

using namespace engine;

namespace {

Scene* buildReferenceScene(int* callbackCount) {
    Scene* scene = Scene::create();
    int nodes = 0, actions = 0, timers = 0;
    for (int l = 0; l < 20; ++l) {
        Layer* outer = Layer::create();
        scene->addChild(outer, l);
        ++nodes;
        for (int m = 0; m < 4; ++m) {
            Layer* inner = Layer::create();
            inner->setPosition(10.0f * m, 5.0f * l);
            outer->addChild(inner, m % 2 ? -1 : 1);
            ++nodes;
            for (int k = 0; k < 23 && nodes < 2000; ++k) {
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
                if (actions < 500) {
                    leaf->runAction(RepeatForever::create(
                        Sequence::create(MoveBy::create(1.0f, Vec2(5, 0)), MoveBy::create(1.0f, Vec2(-5, 0)), nullptr)));
                    ++actions;
                }
                if (timers < 100 && k % 5 == 1) {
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
    director->runWithScene(buildReferenceScene(&callbacks));
    director->step(1.0f / 60);
    for (auto _ : state) director->step(1.0f / 60);
    state.counters["callbacks"] = callbacks;
    director->reset();
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    struct Reporter : benchmark::ConsoleReporter {
        void ReportRuns(const std::vector<Run>& runs) override {
            ConsoleReporter::ReportRuns(runs);
            for (const Run& run : runs) {
                if (run.aggregate_name != "median") continue;
                double ms = run.GetAdjustedRealTime() / 1000.0;
                std::printf("median frame: %.3f ms, %.1f%% of the 16.7 ms budget (goal: under 1 ms)\n", ms,
                            100.0 * ms / 16.667);
            }
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
