// game-host: runs the game as the device would, on the desktop. Starts the local game server (or
// uses another one), a JVM with the stand-in activity, creates the application object and runs
// frames, printing one line per screen change, request, answer, alert and notification, while a
// script of steps plays the player's part.
#include "ActivityLink.h"
#include "AppDelegate.h"
#include "HttpUtil.h"
#include "ObservingProxy.h"
#include "Options.h"
#include "Output.h"
#include "Script.h"
#include "ScriptPlayer.h"
#include "ServerProcess.h"
#include "TestControl.h"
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

volatile std::sig_atomic_t g_interrupted = 0;
void onSignal(int) { g_interrupted = 1; }

host::ServerProcess g_server;
host::ObservingProxy g_proxy;
std::string g_tempDir;

std::chrono::steady_clock::time_point g_started = std::chrono::steady_clock::now();
host::ScriptPlayer* g_player = nullptr;

// The run's last lines: the summary (once the game has started), then the outcome, so that a
// failed run ends with its cause.
void printEnd(const std::string& outcome) {
    if (g_player) host::printLine(g_player->summary(std::chrono::duration<double>(std::chrono::steady_clock::now() - g_started).count()));
    host::printLine(outcome);
}

// Ends the process without static destructors: HTTP workers may still be running.
// The relays are stopped first, so that the outcome stays the last line.
[[noreturn]] void finish(int code, const std::string& outcome) {
    engine::Settings::getInstance()->flush();
    g_proxy.stop();
    printEnd(outcome);
    g_server.stop();
    if (!g_tempDir.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(g_tempDir, ignored);
    }
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}

// A run that cannot start: the cause on stdout's last line and on stderr.
[[noreturn]] void failToStart(const std::string& cause) {
    std::fprintf(stderr, "game-host: %s\n", cause.c_str());
    finish(1, "failed: " + cause);
}

} // namespace

int main(int argc, char** argv) {
    g_started = std::chrono::steady_clock::now();
    host::Options options;
    std::string refused;
    if (!host::Options::parse(argc, argv, options, refused)) {
        std::fprintf(stderr, "game-host: %s\n%s", refused.c_str(), host::Options::usage().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(host::Options::usage().c_str(), stdout);
        return 0;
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
        if (!mkdtemp(pattern)) failToStart("cannot make a temporary folder in /tmp");
        data = g_tempDir = pattern;
    }
    std::filesystem::create_directories(data);
    if (data.back() != '/') data += "/";
    engine::Files* files = engine::Files::getInstance();
    files->setWritablePath(data);
    files->setSearchPaths({std::string(HOST_ASSETS_DIR) + "/"});

    std::string target = options.server;
    if (target.empty()) {
        if (!g_server.start(GAME_SERVER_PATH, data + "game.db", options.seed, {"--quiet"}))
            failToStart(std::string("game-server did not start (") + GAME_SERVER_PATH + ")");
        target = g_server.baseURL();
        host::printLine("server " + target + " (local, seed " + std::to_string(options.seed) + ", database " + data +
                        "game.db)");
    } else {
        host::printLine("server " + target);
    }
    if (!g_proxy.start(target)) failToStart("cannot relay to " + target + " (an http://host:port/path address)");
    HttpUtil::setBaseAddress(g_proxy.baseURL());

    host::ActivityLink java;
    if (!java.start(ACTIVITY_JAR, GAME_LIBRARY_PATH)) failToStart("the JVM with the activity did not start");
    // Alerts wait for the script to answer them; nobody signs in to Facebook unless the script says so.
    java.setInt("alertButton", 0);
    java.setInt("handBackMode", 2);

    if (options.fast) {
        engine::Clock::useFakeClock(true);
        engine::Clock::setAdvanceWithSteps(true);
    }
    engine::App::setTargetPlatform(engine::Platform::OS_ANDROID);
    engine::App::setQuitHook([](int code) {
        finish(code, "app quit with status " + std::to_string(code));
    });

    engine::GLView* view = engine::GLView::create("Quendiro");
    view->setFrameSize(options.width, options.height);
    director->setOpenGLView(view);

    AppDelegate* app = AppDelegate::platformStart();
    app->glContextAttributes();
    host::printLine("launch");
    if (!app->onLaunch()) failToStart("launch failed");

    host::ScriptPlayer player(steps, java, g_proxy, *app, options.fast);
    player.setDeviceSeed(options.seed);
    if (options.server.empty()) {
        player.setLocalServer(g_server.baseURL());
        // Coin and chip packs go through the stand-in store's leg to the local server.
        java.setString("storeAddress", host::TestControl::rootOf(g_server.baseURL()) + "/_test/store");
    }
    g_player = &player;
    auto started = std::chrono::steady_clock::now();
    g_started = started;
    auto last = started;
    host::ScriptPlayer::State state = host::ScriptPlayer::State::Running;
    while (state == host::ScriptPlayer::State::Running && !g_interrupted) {
        auto now = std::chrono::steady_clock::now();
        if (std::chrono::duration<double>(now - started).count() > options.timeout) {
            finish(1, "script timed out after " + std::to_string(static_cast<long>(options.timeout)) + " s, at " +
                     player.where());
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
        finish(130, "interrupted at " + player.where());
    }
    if (state == host::ScriptPlayer::State::Failed) {
        finish(1, "script failed at " + player.failure());
    }
    finish(0, "end of script");
}
