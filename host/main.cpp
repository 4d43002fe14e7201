// game-host: runs the game as the device would, on the desktop. Starts the local game server (or
// uses another one), a JVM with the stand-in activity, creates the application object and runs
// frames, printing one line per screen change, request, answer, alert and notification, while a
// script of steps plays the player's part.
#include "ActivityLink.h"
#include "AppDelegate.h"
#include "HttpUtil.h"
#include "ObservingProxy.h"
#include "Output.h"
#include "Script.h"
#include "ScriptPlayer.h"
#include "ServerProcess.h"
#include "WqHttpClient.h"

#include "base/Director.h"
#include "base/Log.h"
#include "platform/App.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "render/GLView.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#ifndef GAME_SERVER_PATH
#define GAME_SERVER_PATH "game-server"
#endif
#ifndef HOST_ASSETS_DIR
#define HOST_ASSETS_DIR "assets"
#endif
#ifndef ACTIVITY_JAR
#define ACTIVITY_JAR "quendiro-activity.jar"
#endif
#ifndef GAME_LIBRARY_PATH
#define GAME_LIBRARY_PATH "libgame.so"
#endif

namespace {

// The local server's seed unless --seed says otherwise: the default script's spins reach a win,
// a free-spin series and a bonus game with it.
const unsigned long long kDefaultSeed = 386;

struct Options {
    bool fast = false;
    bool verbose = false;
    bool printScript = false;
    std::string server;      // another server's base address; empty starts the local one
    std::string scriptFile;  // empty plays the default script
    std::string dataDir;     // empty uses a fresh temporary folder
    double timeout = 600;    // real seconds for the whole run
    unsigned long long seed = kDefaultSeed;  // the local server's spins
    float width = 960, height = 640;
};

const char* kUsage =
    "usage: game-host [--fast] [--server URL] [--script FILE] [--data DIR] [--window WxH]\n"
    "                 [--seed N] [--timeout SECONDS] [--verbose] [--print-script]\n"
    "  --fast          frames as fast as possible on a simulated clock (1/60 s per frame)\n"
    "  --server URL    play against that server's base address instead of a local game-server\n"
    "  --script FILE   the steps to play (default: a newcomer's first minutes, then a slot machine)\n"
    "  --data DIR      the app's writable folder, kept between runs (default: a fresh one)\n";

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--fast") options.fast = true;
        else if (arg == "--verbose") options.verbose = true;
        else if (arg == "--print-script") options.printScript = true;
        else if (arg == "--server") { if (!value(options.server)) return false; }
        else if (arg == "--script") { if (!value(options.scriptFile)) return false; }
        else if (arg == "--data") { if (!value(options.dataDir)) return false; }
        else if (arg == "--seed") {
            char* end = nullptr;
            if (!value(text)) return false;
            options.seed = std::strtoull(text.c_str(), &end, 10);
            if (text.empty() || *end != '\0' || text[0] == '-') return false;
        }
        else if (arg == "--timeout") {
            if (!value(text)) return false;
            options.timeout = std::atof(text.c_str());
        } else if (arg == "--window") {
            if (!value(text) || std::sscanf(text.c_str(), "%fx%f", &options.width, &options.height) != 2 ||
                options.width < 1 || options.height < 1)
                return false;
        } else {
            return false;
        }
    }
    return true;
}

volatile std::sig_atomic_t g_interrupted = 0;
void onSignal(int) { g_interrupted = 1; }

host::ServerProcess g_server;
host::ObservingProxy g_proxy;
std::string g_tempDir;

// Ends the process without static destructors: HTTP workers may still be running.
[[noreturn]] void finish(int code) {
    engine::Settings::getInstance()->flush();
    g_proxy.stop();
    g_server.stop();
    if (!g_tempDir.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(g_tempDir, ignored);
    }
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        std::fprintf(stderr, "  --seed N        the local game-server's seed for its spins (default: %llu)\n", kDefaultSeed);
        return 2;
    }
    std::string source = host::Script::defaultScript();
    if (!options.scriptFile.empty()) {
        std::ifstream in(options.scriptFile);
        if (!in) {
            std::fprintf(stderr, "game-host: cannot read %s\n", options.scriptFile.c_str());
            return 2;
        }
        std::stringstream text;
        text << in.rdbuf();
        source = text.str();
    }
    if (options.printScript) {
        std::fputs(source.c_str(), stdout);
        return 0;
    }
    std::vector<host::Step> steps;
    std::string error;
    if (!host::Script::parse(source, steps, error)) {
        std::fprintf(stderr, "game-host: script %s\n", error.c_str());
        return 2;
    }

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    engine::Director* director = engine::Director::getInstance();
    director->setMainThread();
    engine::Log::setEcho(options.verbose);

    // The app's writable folder: settings, pictures, packs, and the local server's database.
    std::string data = options.dataDir;
    if (data.empty()) {
        char pattern[] = "/tmp/quendiro-host-XXXXXX";
        if (!mkdtemp(pattern)) {
            std::fprintf(stderr, "game-host: cannot make a temporary folder\n");
            return 1;
        }
        data = g_tempDir = pattern;
    }
    std::filesystem::create_directories(data);
    if (data.back() != '/') data += "/";
    engine::Files* files = engine::Files::getInstance();
    files->setWritablePath(data);
    files->setSearchPaths({std::string(HOST_ASSETS_DIR) + "/"});

    std::string target = options.server;
    if (target.empty()) {
        if (!g_server.start(GAME_SERVER_PATH, data + "game.db", options.seed, {"--quiet"})) {
            std::fprintf(stderr, "game-host: game-server did not start (%s)\n", GAME_SERVER_PATH);
            finish(1);
        }
        target = g_server.baseURL();
        host::printLine("server " + target + " (local, seed " + std::to_string(options.seed) + ", database " + data +
                        "game.db)");
    } else {
        host::printLine("server " + target);
    }
    if (!g_proxy.start(target)) {
        std::fprintf(stderr, "game-host: cannot relay to %s\n", target.c_str());
        finish(1);
    }
    HttpUtil::setBaseAddress(g_proxy.baseURL());

    host::ActivityLink java;
    if (!java.start(ACTIVITY_JAR, GAME_LIBRARY_PATH)) {
        std::fprintf(stderr, "game-host: the JVM with the activity did not start\n");
        finish(1);
    }
    // Alerts wait for the script to answer them; nobody signs in to Facebook unless the script says so.
    java.setInt("alertButton", 0);
    java.setInt("handBackMode", 2);

    if (options.fast) {
        engine::Clock::useFakeClock(true);
        engine::Clock::setAdvanceWithSteps(true);
    }
    engine::App::setTargetPlatform(engine::Platform::OS_ANDROID);
    engine::App::setQuitHook([](int code) {
        host::printFormat("app quit with status %d", code);
        finish(code);
    });

    engine::GLView* view = engine::GLView::create("Quendiro");
    view->setFrameSize(options.width, options.height);
    director->setOpenGLView(view);

    AppDelegate* app = AppDelegate::platformStart();
    app->glContextAttributes();
    host::printLine("launch");
    if (!app->onLaunch()) {
        host::printLine("launch failed");
        finish(1);
    }

    host::ScriptPlayer player(steps, java, g_proxy, *app, options.fast);
    auto started = std::chrono::steady_clock::now();
    auto last = started;
    host::ScriptPlayer::State state = host::ScriptPlayer::State::Running;
    while (state == host::ScriptPlayer::State::Running && !g_interrupted) {
        auto now = std::chrono::steady_clock::now();
        if (std::chrono::duration<double>(now - started).count() > options.timeout) {
            host::printLine("script timed out");
            finish(1);
        }
        if (director->isAnimating()) {
            float dt = options.fast ? 1.0f / 60 : std::chrono::duration<float>(now - last).count();
            if (director->consumeNextDeltaTimeZero()) dt = 0;
            director->step(dt);
        }
        last = now;
        if (!options.verbose) engine::Log::clear();
        state = player.afterFrame();
        if (!options.fast) {
            auto next = now + std::chrono::duration<double>(director->getAnimationInterval());
            std::this_thread::sleep_until(next);
        } else if (WqHttpClient::getInstance()->getRequestCount() > 0) {
            // Requests take real time: give the workers the processor while the clock is simulated.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    if (g_interrupted) {
        host::printLine("interrupted");
        finish(130);
    }
    if (state == host::ScriptPlayer::State::Failed) {
        host::printLine("script failed at " + player.failure());
        finish(1);
    }
    host::printLine("end of script");
    finish(0);
}
