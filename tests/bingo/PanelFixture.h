#pragma once
// Shared pieces of the tests of the round's side widgets: a running base screen to hold them (so
// that their actions run), the player packet, and a picture the engine can size.
#include "BaseScreen.h"
#include "CommonLayer.h"
#include "GameTest.h"
#include "Model.h"
#include "NodeLookup.h"
#include "StaticVars.h"

#include "2d/Node.h"

#include <zlib.h>

#include <cstdint>
#include <string>

namespace panel_test {

class WidgetTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        testsupport::GameTest::SetUp();
        runScene(testsupport::baseScreenScene(screen));
    }

    // Puts the widget on the stage of the running base screen and hands it back.
    template <class T>
    T* show(T* widget) {
        EXPECT_NE(widget, nullptr);
        if (widget) screen->rootNode->addChild(widget);
        return widget;
    }

    // The player packet, with a picture address (empty: none).
    static void setPlayerPicture(const std::string& url) {
        auto* user = new Model::UserPacket();
        user->facebookPic = url;
        if (StaticVars::s_userPacket) StaticVars::s_userPacket->release();
        StaticVars::s_userPacket = user;
    }

    CommonLayer* screen = nullptr;
};

// A PNG that the engine can size (signature, IHDR, IEND).
inline std::string pngBytes(uint32_t width, uint32_t height) {
    auto be32 = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    auto chunk = [&](const std::string& kind, const std::string& data) {
        std::string body = kind + data;
        uint32_t crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
        return be32(static_cast<uint32_t>(data.size())) + body + be32(crc);
    };
    std::string ihdr = be32(width) + be32(height) + std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IEND", "");
}

} // namespace panel_test
