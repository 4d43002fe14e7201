// The other players' panels of a machine on the stage, fed with answers put together by hand:
// slots filling, the 1-s countdown, the slide-in, sparkles and rising coins, and pictures that
// come back late.
#include "SlotMachineFixture.h"

#include "../http/HttpTestServer.h"

#include "WqURLRequest.h"

#include "2d/ParticleSystem.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace slotmachine;

namespace {

// The players' pictures are profile pictures: named without their address's query.
const CommonLayer::PictureKind kProfile = CommonLayer::PictureKind::Profile;

class SlotPlayersTest : public SlotMachineTest {
protected:
    // Hands the JSON straight to the response handler as a successful request, so the panels are
    // filled without a network. The request is created here and released here once the handler has
    // returned.
    void answer(const std::string& json) {
        auto* request = new WqURLRequest();
        request->status = WqURLRequest::Status::Ok;
        request->data.assign(json.begin(), json.end());
        machine->onResponse_PlayLogData(request);
        request->release();
    }

    // Plays the end of a picture download: the bytes of a bundled PNG arrive under the given url,
    // with userData naming the panel they were requested for. A null frame means that no panel is
    // waiting.
    void picture(const std::string& url, engine::Node* frame) {
        std::ifstream in(std::string(TEST_ASSETS_DIR) + "/ui/game/profile_no.png", std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        const std::string data = bytes.str();
        // A missing asset would give an empty body. The assertion leaves only this helper, so the
        // calling test still runs on to its own checks.
        ASSERT_FALSE(data.empty());
        auto* request = new WqURLRequest();
        request->url = url;
        request->status = WqURLRequest::Status::Ok;
        request->data.assign(data.begin(), data.end());
        request->userData = frame;
        machine->changePicture(request);
        // The panel is only lent to the request, so the pointer is taken out again before the
        // release.
        request->userData = nullptr;
        request->release();
    }

    // Builds one play log entry. The numbers are written as quoted strings, so the handler has to
    // convert them.
    static std::string log(int id, long long change, long long current, int timestamp) {
        return R"({"player_id":")" + std::to_string(id) + R"(","coin_change":")" + std::to_string(change) +
               R"(","coin_current":")" + std::to_string(current) + R"(","timestamp":")" + std::to_string(timestamp) + "\"}";
    }

    int particlesOn(engine::Node* frame) {
        int n = 0;
        // Looks at direct children only; each comparison adds 0 or 1.
        for (engine::Node* child : frame->getChildren()) n += dynamic_cast<engine::ParticleSystem*>(child) != nullptr;
        return n;
    }
};

TEST_F(SlotPlayersTest, PanelsCountDownSlideInAndShowTheirPlayers) {
    ASSERT_NE(open(2), nullptr);
    // Slots follow the order of the players array: 98765 gets slot 0 and 31 gets slot 1. The log
    // entries are not in time order; timestamps -60, -58 and -57 come up at ticks 1, 2 and 3.
    answer(R"({"result_packet":{"status":0},"players":[
        {"player_id":"98765","facebook_name":null},
        {"player_id":"31","facebook_name":"A very long player name indeed"}],
        "play_logs":[)" + log(98765, 100, 250000, -58) + "," + log(31, 100000, 1000, -60) + "," + log(98765, 50000, 260000, -57) + "]}");
    engine::Sprite* first = machine->playerSlots[0];
    engine::Sprite* second = machine->playerSlots[1];
    EXPECT_FALSE(first->isVisible());

    frames.advance(1.0); // tick 1: slot 1's entry (countdown 0) shows
    EXPECT_TRUE(second->isVisible());
    EXPECT_FALSE(first->isVisible());
    const float nameWidth = machine->playerNameLabels[1]->getContentSize().width;
    // The name has to be wider than 100 for the next check to mean anything: the label is then
    // shrunk to exactly that width.
    ASSERT_GT(nameWidth, 100);
    EXPECT_NEAR(machine->playerNameLabels[1]->getScale(), 100 / nameWidth, 1e-4);
    // This entry's change, 100000, is twice the one that sparkles on slot 0 at tick 3, so only its
    // being the first keeps it quiet.
    EXPECT_EQ(particlesOn(second), 0) << "the first entry shown never sparkles";

    frames.advance(1.0); // tick 2: slot 0's first entry
    EXPECT_TRUE(first->isVisible());
    // A player whose name is null is shown as G and the first four digits of the id.
    EXPECT_EQ(machine->playerNameLabels[0]->getString(), "G9876");
    EXPECT_EQ(machine->playerCoinLabels[0]->getString(), "250K");
    frames.advance(1.0); // tick 3: its big win sparkles
    EXPECT_EQ(machine->playerCoinLabels[0]->getString(), "260K");
    EXPECT_EQ(particlesOn(first), 1);

    // By now both panels have finished sliding. Their resting places mirror each other on a
    // 960-wide stage: 55 + 905 = 960.
    frames.advance(2.0);
    EXPECT_FLOAT_EQ(first->getPositionX(), 905);
    EXPECT_FLOAT_EQ(first->getPositionY(), 190);
    EXPECT_FLOAT_EQ(second->getPositionX(), 55);
    EXPECT_FLOAT_EQ(second->getPositionY(), 190);
    // Two players were sent, so the remaining three slots must stay hidden.
    for (int i = 2; i < 5; ++i) EXPECT_FALSE(machine->playerSlots[i]->isVisible()) << i;
}

TEST_F(SlotPlayersTest, JackpotMachineLetsACoinRiseForAnOrdinarySpin) {
    ASSERT_NE(open(5), nullptr);
    answer(R"({"result_packet":{"status":0},"players":[{"player_id":"5"},{"player_id":"6"}],
        "play_logs":[)" + log(6, 0, 1000, -60) + "," + log(6, 10, 100000, -59) + "]}");
    // Counts the coins by their texture's path among the root node's direct children; sprites
    // without a texture are passed over before the path is read.
    auto coins = [&] {
        int n = 0;
        for (engine::Node* child : machine->rootNode->getChildren())
            if (auto* s = dynamic_cast<engine::Sprite*>(child))
                n += s->getTexture() && s->getTexture()->getPath().find("ui/coin.png") != std::string::npos;
        return n;
    };
    // The entries are due within the first two ticks, and the coins are still rising at this
    // point. Four seconds later they must have removed themselves.
    frames.advance(2.0);
    EXPECT_EQ(coins(), 2);
    frames.advance(4.0);
    EXPECT_EQ(coins(), 0) << "each coin rises and goes";
}

TEST_F(SlotPlayersTest, PictureOfASlotsPreviousPlayerIsCachedButNotShown) {
    ASSERT_NE(open(2), nullptr);
    // The two addresses differ only in the middle and both end in the same last part, so a cache
    // name built from that part alone would mix up the two players.
    const std::string a = "http://127.0.0.1:9/17/picture?type=large";
    const std::string b = "http://127.0.0.1:9/18/picture?type=large";
    answer(R"({"result_packet":{"status":0},"players":[{"player_id":"17","facebook_name":"Ann","facebook_pic":")" + a +
           R"("}],"play_logs":[)" + log(17, 1, 1, -60) + "]}");
    frames.advance(1.0);
    // The new answer gives slot 0 to Bob while Ann's picture is still outstanding.
    answer(R"({"result_packet":{"status":0},"players":[{"player_id":"18","facebook_name":"Bob","facebook_pic":")" + b +
           R"("}],"play_logs":[)" + log(18, 1, 1, -60) + "]}");
    frames.advance(1.0);
    engine::Sprite* frame = machine->playerSlots[0];
    ASSERT_EQ(machine->playerNameLabels[0]->getString(), "Bob");

    // Ann's picture arrives late for a panel that now shows Bob. It must reach the cache, where it
    // can be used later, but not the panel.
    picture(a, frame);
    EXPECT_TRUE(CommonLayer::isPictureCached(a, kProfile));
    EXPECT_EQ(frame->getChildByTag(TAG_PLAYER_PICTURE), nullptr) << "Ann's picture on Bob's panel";
    EXPECT_FALSE(CommonLayer::isPictureCached(b, kProfile)) << "addresses sharing their last part keep apart";

    // The same panel accepts the picture that belongs to its present player.
    picture(b, frame);
    EXPECT_NE(frame->getChildByTag(TAG_PLAYER_PICTURE), nullptr);
    EXPECT_NE(CommonLayer::pictureCachePath(a, kProfile), CommonLayer::pictureCachePath(b, kProfile));
}

TEST_F(SlotPlayersTest, CachedPictureShowsAtOnce) {
    ASSERT_NE(open(2), nullptr);
    const std::string url = "http://127.0.0.1:9/pictures/u5.png";
    // Without a frame the picture only fills the cache. No download is completed after this, so
    // what the panel shows at tick 1 must come from there.
    picture(url, nullptr);
    ASSERT_TRUE(CommonLayer::isPictureCached(url, kProfile));
    answer(R"({"result_packet":{"status":0},"players":[{"player_id":"5","facebook_pic":")" + url + R"("}],"play_logs":[)" +
           log(5, 1, 1, -60) + "]}");
    frames.advance(1.0);
    engine::Node* shown = machine->playerSlots[0]->getChildByTag(TAG_PLAYER_PICTURE);
    ASSERT_NE(shown, nullptr);
    // The picture is scaled to a width of 100 whatever its own size.
    EXPECT_FLOAT_EQ(shown->getScaleX() * shown->getContentSize().width, 100);
}

TEST_F(SlotPlayersTest, DownloadedPictureIsStoredAsServedAndShown) {
    httptest::HttpTestServer pictures;
    ASSERT_TRUE(pictures.start());
    ASSERT_NE(open(2), nullptr);
    // An 81-byte picture: its cached copy must be those 81 bytes, nothing added.
    const std::string url = pictures.url("/png/u81.png?w=3&h=2&size=81");
    answer(R"({"result_packet":{"status":0},"players":[{"player_id":"81","facebook_pic":")" + url + R"("}],"play_logs":[)" +
           log(81, 1, 1, -60) + "]}");
    frames.advance(1.0);
    engine::Sprite* frame = machine->playerSlots[0];
    // The download runs on real time while the frames are simulated, so stepping goes on until the
    // picture appears or the limit of 30 is reached.
    ASSERT_TRUE(frames.stepUntilRealTime([&] { return frame->getChildByTag(TAG_PLAYER_PICTURE) != nullptr; }, 30));
    std::ifstream in(CommonLayer::pictureCachePath(url, kProfile), std::ios::binary);
    // Stream buffer iterators copy the raw bytes, whitespace included, so the size can be compared
    // exactly.
    const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(stored.size(), 81u);
    // These eight bytes are the signature that opens every PNG file.
    EXPECT_EQ(stored.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
}

TEST_F(SlotPlayersTest, FailedAnswerChangesNothing) {
    ASSERT_NE(open(2), nullptr);
    // The transfer succeeded but the packet's status is 3. If the answer were used, id 5 would
    // show up in the roster below.
    answer(R"({"result_packet":{"status":3},"players":[{"player_id":"5"}]})");
    auto* failed = new WqURLRequest();
    failed->status = WqURLRequest::Status::TransferFailed;
    // A failed transfer without a body, and then no request at all, must be ignored as well.
    machine->onResponse_PlayLogData(failed);
    failed->release();
    machine->onResponse_PlayLogData(nullptr);
    // Five zeros are five free slots.
    EXPECT_EQ(PlayerRoster::idsText(machine->players), "0::0::0::0::0");
}

} // namespace
