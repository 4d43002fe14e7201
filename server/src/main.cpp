// game-server: the local game server on 127.0.0.1. Stops cleanly on SIGTERM or SIGINT.
#include "Logger.h"
#include "Options.h"
#include "Server.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <thread>

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!options.parse(argc, argv, error)) {
        std::fprintf(stderr, "game-server: %s\n%s", error.c_str(), Options::usage());
        return 2;
    }
    if (options.help) {
        std::fputs(Options::usage(), stdout);
        return 0;
    }
    Logger::setQuiet(options.quiet);

    // Signals are taken by one waiting thread, never by a handler inside a request.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    Server server(options);
    std::atomic<bool> finished{false};
    std::thread waiter([&] {
        int received = 0;
        sigwait(&signals, &received);
        if (finished) return;
        Logger::line("stopping on signal %d", received);
        // Repeat until run() has returned: a stop before the listening loop started is not lost.
        while (!finished) {
            server.stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    int code = server.run();
    finished = true;
    // Wake the waiter when run() ended on its own.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    return code;
}
