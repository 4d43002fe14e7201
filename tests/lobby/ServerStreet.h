#pragma once
// The street against a real game-server: a guest login fills the game state, the main screen
// goes on the stage, and the server's request record tells what reached it.
#include "StreetFixture.h"

#include "GameServerFixture.h"
#include "SendRequest.h"

#include <rapidjson/document.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace lobbytest {

class ServerStreetTest : public StreetTest {
protected:
    void TearDown() override {
        StreetTest::TearDown();
        server.stop();
    }

    // Starts the server (with extra arguments) and logs a new guest in.
    void start(const std::vector<std::string>& args = {}) {
        ASSERT_TRUE(server.start(3, args));
        HttpUtil::setBaseAddress(server.baseURL());
        Model::ResponseData* response = testsupport::sendAndWait(
            frames, REQUEST::LOGIN_USER, "street-test::Pixel7::14::en::1.0.0::com.brenmoorinteractive.quendiro::google::",
            15);
        ASSERT_TRUE(isResponseOK(response));
        StaticVars::updatePacket(response);
        StaticVars::s_themePacket.clear();
        StaticVars::s_hotelPacket.clear();
        if (auto* themes = response->list<Model::ThemePacket>("THEME_PACKETS"))
            for (Model::ThemePacket* theme : *themes) StaticVars::s_themePacket.pushBack(theme->clone());
        if (auto* hotels = response->list<Model::HotelPacket>("HOTEL_PACKETS"))
            for (Model::HotelPacket* hotel : *hotels) StaticVars::s_hotelPacket.pushBack(hotel->clone());
        releaseResponseData(response);
        ASSERT_NE(StaticVars::s_userPacket, nullptr);
        ASSERT_GE(StaticVars::s_hotelPacket.size(), 2u);
    }

    bool waitFor(const std::function<bool()>& condition, double seconds = 15) {
        return frames.stepUntilRealTime(condition, seconds, std::chrono::milliseconds(1));
    }

    // The paths the server saw, oldest first.
    std::vector<std::string> paths() const {
        std::vector<std::string> out;
        rapidjson::Document doc;
        const std::string body = server.get("/_test/requests").body;
        doc.Parse(body.c_str());
        if (!doc.IsArray()) return out;
        for (const auto& entry : doc.GetArray())
            if (entry.IsObject() && entry.HasMember("path") && entry["path"].IsString())
                out.push_back(entry["path"].GetString());
        return out;
    }
    int count(const std::string& path) const {
        int n = 0;
        for (const std::string& seen : paths()) n += seen == path;
        return n;
    }

    testsupport::GameServerFixture server;
};

} // namespace lobbytest
