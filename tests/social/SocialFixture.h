/*
 * Gives the social popup and leaderboard tests a known player, a base screen and an outside world
 * that answers as the test decides. SocialTest puts the Java calls of FakeJava and the scripted
 * network in place, then open() shows the popup on the screen. A test builds an answer with ok()
 * and a list helper such as friends() or inbox(), delivers it with answer(), and reads back the
 * rows, the label texts or the parameters that were sent. The state of FakeJava is shared by all
 * tests of the program, so it is cleared before and after each one.
 */
#pragma once
// Shared pieces of the social popup and leaderboard tests: a player, a base screen on stage, the
// Java side answered by a small fake (session, token, bundle id, the request dialog), and
// readers of the enciphered parameter texts and of the popup's pages.
#include "BaseScreen.h"
#include "Button.h"
#include "CommonLayer.h"
#include "EncryptUtil.h"
#include "GameLinks.h"
#include "GameTest.h"
#include "HttpUtil.h"
#include "LeaderboardLayer.h"
#include "Model.h"
#include "NodeLookup.h"
#include "ScreenDriver.h"
#include "SocialLayer.h"
#include "StaticVars.h"
#include "WqJavaCalls.h"
#include "WqScrollView.h"

#include "2d/Label.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace socialtest {

// What the fake Java side answers and records.
struct FakeJava {
    // Statics inside inline functions exist once in the program, so every source that includes
    // this header sees the same state.
    static bool& session() { static bool on = false; return on; }
    static std::string& token() { static std::string t = "TOKEN"; return t; }
    static std::vector<std::string>& dialogs() { static std::vector<std::string> d; return d; }
    static std::function<void()>& dialogDone() { static std::function<void()> f; return f; }
    static void install() {
        // Starts from the calls already installed and replaces four of them, so the others keep
        // working as before.
        WqJavaCalls calls = WqJavaCalls::installed();
        // Session and token are looked up when the game asks, so a test can change them after
        // install().
        calls.isFBSessionOpened = [] { return session(); };
        calls.getFacebookToken = [] { return token(); };
        calls.getBundleID = []() -> std::string { return "com.brenmoorinteractive.quendiro"; };
        // The dialog does not finish by itself. Its callback is kept until the test runs
        // dialogDone(), which makes the moment of the player's answer a choice of the test. A
        // second dialog replaces the callback of the first.
        calls.FBRequestDialog = [](const std::string& message, const std::string& ids, const WqJavaCalls::Callback& done) {
            dialogs().push_back(message + "|" + ids);
            dialogDone() = done;
        };
        WqJavaCalls::install(calls);
    }
    static void clear() {
        session() = false;
        token() = "TOKEN";
        dialogs().clear();
        // Dropped so that a callback from one test cannot be run in the next.
        dialogDone() = nullptr;
    }
};

// Builds a PNG with a header and an end but no pixel data, which is enough for code that reads the
// size and not for decoding a picture.
inline std::string pngBytes(uint32_t width, uint32_t height) {
    // PNG stores its numbers with the highest byte first, so a width of 2 becomes the bytes 0, 0,
    // 0, 2 on any machine.
    auto be32 = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    // The length counts the data alone, while the checksum covers the kind and the data. The end
    // chunk thus has length 0 and still a checksum over its name.
    auto chunk = [&](const std::string& kind, const std::string& data) {
        std::string body = kind + data;
        uint32_t crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
        return be32(static_cast<uint32_t>(data.size())) + body + be32(crc);
    };
    // The length of 5 is given because the text contains zero bytes and would otherwise end at the
    // first. With two numbers of 4 bytes this makes the 13 bytes of the header.
    std::string ihdr = be32(width) + be32(height) + std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IEND", "");
}

inline std::string textOf(engine::Node* node) {
    auto* label = dynamic_cast<engine::Label*>(node);
    return label ? label->getString() : std::string("<none>");
}

// Every label text under a node, depth first.
inline std::vector<std::string> textsUnder(engine::Node* root) {
    std::vector<std::string> out;
    for (engine::Label* label : testsupport::all<engine::Label>(root)) out.push_back(label->getString());
    return out;
}

// Compares whole texts, so a part of a label does not count as found.
inline bool contains(const std::vector<std::string>& texts, const std::string& text) {
    for (const auto& t : texts)
        if (t == text) return true;
    return false;
}

// The order in SetUp matters: network, Java calls and user are in place before the screen runs, so
// nothing on it meets the real ones.
class SocialTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        useScriptedNetwork();
        // Saved before the fake goes in, since it is what TearDown puts back.
        saved = WqJavaCalls::installed();
        FakeJava::clear();
        FakeJava::install();
        auto* user = new Model::UserPacket();
        user->userId = 77;
        user->facebookId = "fb77";
        user->coins = 1000;
        user->chips = 10;
        user->msgCount = 3;
        // The old packet is released before its pointer is overwritten. The new one then belongs
        // to StaticVars.
        if (StaticVars::s_userPacket) StaticVars::s_userPacket->release();
        StaticVars::s_userPacket = user;
        runScene(testsupport::baseScreenScene(screen));
    }
    void TearDown() override {
        // The scene owns both nodes, so the pointers are cleared before the base takes the scene
        // down. The Java calls are restored after that, so a node that is being removed still
        // reaches the fake.
        popup = nullptr;
        screen = nullptr;
        GameTest::TearDown();
        WqJavaCalls::install(saved);
        FakeJava::clear();
    }
    // The screen holds the popup as its child, and the returned pointer is good while it stays
    // there. Two frames let it settle before the test looks at it.
    SocialLayer* open(kSocialTab tab) {
        popup = SocialLayer::create(tab);
        screen->addChild(popup, ZORDER_SOCIAL);
        frames.step(2);
        return popup;
    }
    Model::UserPacket* user() const { return StaticVars::s_userPacket; }

    // The parameter text of request i as the server deciphers it.
    std::string paramsOf(std::size_t i) const {
        const std::string& body = network.requests().at(i).body;
        // The enciphered text is what follows the last equals sign of the body, so it must not
        // contain a plain one itself.
        const std::size_t eq = body.rfind('=');
        if (eq == std::string::npos) return "?";
        // Undoes the two layers in turn: the cipher first, then the base64 text inside it.
        const std::string base64 = EncryptUtil::Decrypt(body.substr(eq + 1), 1);
        return EncryptUtil::base64_decode(base64.c_str());
    }
    std::string lastParams(int type) const {
        // Goes from the newest request to the oldest. The index is compared before it is lowered,
        // so an empty list ends at once and the unsigned count does not run below zero.
        for (std::size_t i = network.requests().size(); i-- > 0;)
            if (network.requests()[i].type == type) return paramsOf(i);
        return "<none>";
    }
    // The rest is a list of further members without a leading comma: ok("hi", friends(1)) puts the
    // friend list beside the result packet. Texts are inserted as they are, so they must not
    // contain quotes.
    static std::string ok(const std::string& message, const std::string& rest = "") {
        return R"({"result_packet":{"status":0,"message":")" + message + "\"}" + (rest.empty() ? "" : "," + rest) + "}";
    }
    // Answers the oldest request of the type and lets the answer land.
    void answer(int type, const std::string& body) {
        network.answer(type, body);
        frames.step(3);
    }
    // friends(2) lists f0 and f1, named Pal 0 and Pal 1. Numbers and flags are written as strings,
    // and the sent mark applies to the whole list.
    static std::string friends(int n, bool sent = false) {
        std::string list;
        for (int i = 0; i < n; ++i) {
            if (i) list += ",";
            list += R"({"id":"f)" + std::to_string(i) + R"(","first_name":"Pal","last_name":")" + std::to_string(i) +
                    R"(","picture":"","installed":"1","level":"10","is_sent_gift":")" + (sent ? "1" : "0") + "\"}";
        }
        return R"("friend_packet":[)" + list + "]";
    }
    static std::string invitable(int n) {
        std::string list;
        for (int i = 0; i < n; ++i) {
            if (i) list += ",";
            list += R"({"id":"i)" + std::to_string(i) + R"(","name":"Someone","picture":""})";
        }
        return R"("invite_packet":[)" + list + "]";
    }
    // Messages: id, kind, coins, chips.
    struct Message {
        int id;
        const char* type;
        int coins;
        int chips;
    };
    // Ids and amounts are written as strings here too. An empty vector gives an empty inbox, which
    // is still a valid answer.
    static std::string inbox(const std::vector<Message>& messages) {
        std::string list;
        for (const Message& m : messages) {
            if (!list.empty()) list += ",";
            list += R"({"id":")" + std::to_string(m.id) + R"(","from":"0","facebook_name":"Sender","facebook_pic":"",)" +
                    R"("type":")" + m.type + R"(","coins":")" + std::to_string(m.coins) + R"(","chips":")" +
                    std::to_string(m.chips) + R"(","message":"hi"})";
        }
        return R"("inbox_packet":[)" + list + "]";
    }
    // Read anew on each call, so rows that changed after an answer are seen. Without a popup or a
    // list the result is empty.
    std::vector<engine::Node*> rows() const {
        std::vector<engine::Node*> out;
        if (popup && popup->scrollView)
            for (engine::Node* item : popup->scrollView->getItems()) out.push_back(item);
        return out;
    }
    // Null when the row does not exist or has no collect button, so a test can also check that a
    // button is missing.
    Button* collectButton(std::size_t row) const {
        auto r = rows();
        return row < r.size() ? dynamic_cast<Button*>(r[row]->getChildByTag(SocialLayer::TAG_COLLECT_BUTTON)) : nullptr;
    }

    CommonLayer* screen = nullptr;
    SocialLayer* popup = nullptr;
    WqJavaCalls saved;
};

} // namespace socialtest
