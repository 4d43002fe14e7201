#pragma once
// The stand-in engine set up as the game's screens need it in a benchmark: a 1136x640 window,
// the staged assets, a seeded random source and a game server address nobody listens on, so a
// request a screen sends fails at once. Header only: every bench/*.cpp is a program of its own.

#include "HttpUtil.h"

#include "base/Director.h"
#include "base/Log.h"
#include "platform/Random.h"
#include "platform/Files.h"
#include "render/GLView.h"

#include <string>

namespace bench {

inline engine::Director* startHeadlessGame() {
    engine::Log::setEcho(false);
    engine::Director* director = engine::Director::getInstance();
    director->setMainThread();
    engine::GLView* view = engine::GLView::create("Quendiro");
    view->setFrameSize(1136, 640);
    director->setOpenGLView(view);
    engine::Files::getInstance()->setSearchPaths({std::string(BENCH_ASSETS_DIR) + "/"});
    engine::Random::seed(7);
    HttpUtil::setBaseAddress("http://127.0.0.1:9/zuzazadiduzedi");
    return director;
}

} // namespace bench
