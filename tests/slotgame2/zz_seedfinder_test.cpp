// Temporary: finds server seeds for the end-to-end cases.
#include "GameServerFixture.h"
#include "HttpUtil.h"
#include "Model.h"
#include "StaticVars.h"
#include "TempDir.h"
#include "base/Director.h"
#include "base/Log.h"
#include "platform/Files.h"
#include <gtest/gtest.h>
#include <chrono>
#include <cstdio>
#include <thread>

// Turns the asynchronous request into a blocking call by stepping the director until the callback
// fires. The callback writes to this frame's locals, so the loop must not be left before done is
// set. The caller owns the answer and releases it.
static Model::ResponseData* send(REQUEST::RequestType type, const std::string& params) {
    Model::ResponseData* answer = nullptr; bool done = false;
    HttpUtil::SharedUtil()->requestData([&](Model::ResponseData* r) { answer = r; done = true; }, params, type, 10);
    while (!done) { engine::Director::getInstance()->step(1.0f / 60); std::this_thread::sleep_for(std::chrono::microseconds(200)); }
    return answer;
}

// Each seed gets its own server, a login and a run of spins, printed as one line to pick a seed
// from. The range and the bet come from environment variables; TO is inclusive, so the defaults
// print seeds 1 to 5.
TEST(SeedFinder, Find) {
    engine::Director::getInstance()->setMainThread();
    testsupport::TempDir dir;
    engine::Files::getInstance()->setWritablePath(dir.path());
    engine::Log::setEcho(false);
    const int theme = atoi(getenv("THEME") ? getenv("THEME") : "1");
    const int cols = atoi(getenv("COLS") ? getenv("COLS") : "3");
    const int lines = atoi(getenv("LINES") ? getenv("LINES") : "5");
    const int bet = atoi(getenv("BET") ? getenv("BET") : "100");
    const int spins = atoi(getenv("SPINS") ? getenv("SPINS") : "30");
    for (int seed = atoi(getenv("FROM") ? getenv("FROM") : "1"); seed <= atoi(getenv("TO") ? getenv("TO") : "5"); ++seed) {
        testsupport::GameServerFixture server;
        ASSERT_TRUE(server.start(seed));
        HttpUtil::setBaseAddress(server.baseURL());
        auto* r = send(REQUEST::LOGIN_USER, "slot2-device::Pixel7::14::en::1.0.0::com.brenmoorinteractive.quendiro::google::");
        StaticVars::updatePacket(r); releaseResponseData(r);
        std::string line = "seed " + std::to_string(seed) + ":";
        for (int i = 0; i < spins; ++i) {
            // Read again on each spin, because updatePacket below may replace the player.
            auto* u = StaticVars::s_userPacket;
            char p[200]; snprintf(p, sizeof p, "%d::%d::%d::%d::%s::%d", u->userId, theme, lines, bet, u->checkCode.c_str(), cols);
            auto* a = send(REQUEST::PLAY_RESULT, p);
            auto* s = a ? a->packetAs<Model::SlotResultPacket>("SLOT_PACKET") : nullptr;
            // An answer without a slot packet marks the line with X and ends this seed's spins.
            if (!s) { line += " X"; releaseResponseData(a); break; }
            bool five = false; for (int c : s->winImageCount) five |= c == 5;
            // The win is in tenths of the bet, rounded down: at bet 100, a score of 255 on spin 3
            // with three scatters gives " 3:25S".
            char t[64]; snprintf(t, sizeof t, " %d:%d%s%s%s%s%s%s", i, s->totalScore * 10 / bet, five ? "F" : "", s->scatterPoint.size() >= 3 ? "S" : "",
                s->bonusCount ? "B" : "", s->collectionPosition >= 0 ? "C" : "", s->levelUp ? "L" : "", s->isJackpot ? "J" : "");
            line += t;
            // Comes last because s points into the answer and is gone once it is released.
            StaticVars::updatePacket(a); releaseResponseData(a);
        }
        printf("%s\n", line.c_str());
        server.stop();
    }
}
