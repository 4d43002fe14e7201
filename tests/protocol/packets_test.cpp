// Packet records: defaults, deep autoreleased clones, the experience bar, and the response helpers.
#include "CaseName.h"
#include "HttpUtil.h"
#include "Model.h"
#include "ProtocolTestUtil.h"
#include "WqLib.h"

#include <gtest/gtest.h>

#include <climits>
#include <tuple>
#include <typeinfo>

using namespace Model;
using protocoltest::ProtocolTest;

namespace {

// ---- defaults -------------------------------------------------------------------------------

class PacketDefaults : public ProtocolTest {};

// The defaults matter because a field that the answer leaves out keeps them. A status of -1 keeps
// "no result read" apart from 0, which means success, and a collectionPosition of -1 cannot be
// mistaken for index 0.
TEST_F(PacketDefaults, NonZeroDefaults) {
    ResultPacket result;
    EXPECT_EQ(result.status, -1);
    HotelPacket hotel;
    EXPECT_EQ(hotel.openLevel, 1);
    ThemePacket theme;
    EXPECT_EQ(theme.betMin, 1);
    EXPECT_EQ(theme.cardMax, 4);
    BingoPacket bingo;
    EXPECT_EQ(bingo.itemCool, 20);
    EXPECT_EQ(bingo.botMaxCard, 2);
    SlotResultPacket slot;
    EXPECT_EQ(slot.collectionPosition, -1);
    EXPECT_EQ(slot.collectionItem, -1);
    ResponseData* response = new ResponseData();
    EXPECT_EQ(response->requestType, -1);
    EXPECT_EQ(response->resultCode, -1);
    EXPECT_EQ(response->packets, nullptr);
    // The creator holds the single reference and no pool knows the object, so the response lives
    // until releaseResponseData gives that reference up. A clone differs: its one reference
    // belongs to the pool.
    EXPECT_EQ(response->getReferenceCount(), 1u);
    EXPECT_FALSE(engine::AutoreleasePool::contains(response));
    releaseResponseData(response);
}

// A packet object that is present but empty has to come out like a freshly constructed one, so the
// parser may write a field only when it finds a value for it.
TEST_F(PacketDefaults, ParsedFromAnEmptyObjectEqualTheConstructorDefaults) {
    auto map = HttpUtil::parse("{\"user_packet\": {}, \"slot_packet\": {}, \"config_packet\": {}}");
    ASSERT_TRUE(map);
    auto* user = dynamic_cast<UserPacket*>(map->at("USER_PACKET"));
    ASSERT_TRUE(user);
    EXPECT_EQ(user->userId, 0);
    EXPECT_EQ(user->coins, 0);
    EXPECT_FALSE(user->review);
    EXPECT_TRUE(user->freeSpin.empty());
    auto* slot = dynamic_cast<SlotResultPacket*>(map->at("SLOT_PACKET"));
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->collectionPosition, -1);
    // The config_packet key is filed as BINGOCONFIG_PACKET, not under its own upper-cased name.
    auto* bingo = dynamic_cast<BingoPacket*>(map->at("BINGOCONFIG_PACKET"));
    ASSERT_TRUE(bingo);
    EXPECT_EQ(bingo->itemCool, 20);
}

// ---- clones ---------------------------------------------------------------------------------

template <class T>
class PacketClone : public ProtocolTest {};

using ClonablePackets = ::testing::Types<UserPacket, SlotResultPacket, HotelPacket, ThemePacket, LeaderboardPacket,
                                         FriendPacket, InvitePacket, InboxPacket, ProductPacket, NewsPacket,
                                         EventPacket, PromotionPacket, BingoPacket, UpdatePacket>;
// The body runs once per listed type. A type added here needs a default constructor, a clone()
// whose result converts to its own pointer type, and the engine's reference counting.
TYPED_TEST_SUITE(PacketClone, ClonablePackets);

TYPED_TEST(PacketClone, IsANewAutoreleasedObjectThatDiesWithThePool) {
    // Taken before either object exists, so the later sums count just the source and its copy:
    // before + 2 with both alive, before + 1 after the source is gone, before at the end.
    long before = engine::Ref::liveCount();
    auto* source = new TypeParam();
    TypeParam* copy = source->clone();
    ASSERT_NE(copy, source);
    // typeid on the dereferenced pointer gives the object's run-time class, not the declared type
    // of the pointer.
    EXPECT_EQ(typeid(*copy), typeid(TypeParam));
    // This one reference is the pool's. A caller that wants to keep the copy must retain it before
    // the pool drains.
    EXPECT_EQ(copy->getReferenceCount(), 1u);
    EXPECT_TRUE(engine::AutoreleasePool::contains(copy));
    EXPECT_EQ(source->getReferenceCount(), 1u);
    EXPECT_EQ(engine::Ref::liveCount(), before + 2);

    // A keeper retains the copy; it outlives the frame and the source.
    copy->retain();
    // The order matters: retain raised the copy to 2, so draining takes it back to 1. Drained
    // first, the copy would be freed and the later release would touch a dead object.
    engine::AutoreleasePool::drain();
    // The source was made with new and never entered the pool, so this drops its last reference.
    // The copy staying alive shows that it does not lean on the source.
    source->release();
    EXPECT_EQ(engine::Ref::liveCount(), before + 1);
    copy->release();
    EXPECT_EQ(engine::Ref::liveCount(), before);
}

class PacketDeepClone : public ProtocolTest {};

TEST_F(PacketDeepClone, ThemeListsAreCopiedNotShared) {
    ThemePacket source;
    source.name = "Lucky";
    source.payout = {{1, 2, 3}, {4, 5}};
    source.bonusGameScore = {{10}};
    source.bingoBonusGameScore = {{1, 2}};
    source.itemReward = {{7, 8}};
    source.xpDaub = {3};
    // 9000000000 is above INT_MAX (2147483647), so a clone that passed the value through an int
    // would lose it.
    source.jackpotCoin = 9000000000LL;
    ThemePacket* copy = source.clone();
    EXPECT_EQ(copy->name, "Lucky");
    EXPECT_EQ(copy->payout, source.payout);
    EXPECT_EQ(copy->bingoBonusGameScore, source.bingoBonusGameScore);
    EXPECT_EQ(copy->itemReward, source.itemReward);
    EXPECT_EQ(copy->jackpotCoin, 9000000000LL);
    EXPECT_EQ(copy->betMin, 1);
    // The copy is changed in three ways: an element, an added row and a cleared list. With shared
    // storage the source's payout would start with 99 or end with {6}, and its xpDaub would be
    // empty.
    copy->payout[0][0] = 99;
    copy->payout.push_back({6});
    copy->xpDaub.clear();
    EXPECT_EQ(source.payout, (IntTable{{1, 2, 3}, {4, 5}}));
    EXPECT_EQ(source.xpDaub, (IntList{3}));
}

// The source packets come from parsed fixtures so that many fields hold values other than their
// defaults; a field forgotten by clone() would then differ from the source.
TEST_F(PacketDeepClone, EveryFieldOfAParsedUserAndSlotSurvivesTheClone) {
    auto map = HttpUtil::parse(protocoltest::readFixture("user_text_numbers.json").c_str());
    ASSERT_TRUE(map);
    auto* user = dynamic_cast<UserPacket*>(map->at("USER_PACKET"));
    ASSERT_TRUE(user);
    UserPacket* u = user->clone();
    // std::tie compares the fields pairwise through references, without copying the lists. A field
    // added to UserPacket is not covered until it is named on both sides.
    EXPECT_EQ(std::tie(u->userId, u->userCode, u->facebookId, u->checkCode, u->level, u->exp, u->maxExp, u->coins,
                       u->chips, u->itemCoins, u->review, u->freeSpin, u->bet),
              std::tie(user->userId, user->userCode, user->facebookId, user->checkCode, user->level, user->exp,
                       user->maxExp, user->coins, user->chips, user->itemCoins, user->review, user->freeSpin,
                       user->bet));
    EXPECT_FLOAT_EQ(u->bonusDate, user->bonusDate);
    // Writing 0 into the copy's list and still reading 5 in the source shows that the two lists
    // have separate storage.
    u->freeSpin[0] = 0;
    EXPECT_EQ(user->freeSpin[0], 5);

    auto slotMap = HttpUtil::parse(protocoltest::readFixture("slot.json").c_str());
    auto* slot = dynamic_cast<SlotResultPacket*>(slotMap->at("SLOT_PACKET"));
    ASSERT_TRUE(slot);
    SlotResultPacket* s = slot->clone();
    EXPECT_EQ(std::tie(s->resultData, s->winPoint, s->winLines, s->winImageCount, s->scatterPoint, s->jackpotCurrent,
                       s->isJackpot, s->lastJackpot, s->totalScore),
              std::tie(slot->resultData, slot->winPoint, slot->winLines, slot->winImageCount, slot->scatterPoint,
                       slot->jackpotCurrent, slot->isJackpot, slot->lastJackpot, slot->totalScore));
    s->resultData[1][1] = 0;
    EXPECT_EQ(slot->resultData[1][1], 5);
}

TEST_F(PacketDeepClone, EventAndBingoListsAreCopied) {
    EventPacket event;
    event.productIds = {"a", "b"};
    event.buttonNames = {"n"};
    event.buttonPositions = {engine::Vec2(1, 2)};
    EventPacket* e = event.clone();
    e->productIds[0] = "z";
    e->buttonPositions.clear();
    // The first id must still be "a" after the copy's was set to "z", and the source keeps its one
    // button position after the copy's list was cleared.
    EXPECT_EQ(event.productIds[0], "a");
    EXPECT_EQ(event.buttonPositions.size(), 1u);
    EXPECT_EQ(e->buttonNames, event.buttonNames);

    BingoPacket bingo;
    bingo.botCardDist = {10, 90};
    bingo.botCount = 7;
    // Through the engine's copy interface.
    engine::Clonable& clonable = bingo;
    // The call goes through the base reference, so the object behind the result must still be a
    // BingoPacket for the cast back to succeed.
    auto* b = dynamic_cast<BingoPacket*>(clonable.clone());
    ASSERT_TRUE(b);
    EXPECT_EQ(b->botCount, 7);
    b->botCardDist[0] = 0;
    EXPECT_EQ(bingo.botCardDist[0], 10.0f);
}

// ---- experience bar -------------------------------------------------------------------------

struct XpCase {
    // exp is measured on the same scale as the two bounds, not from the start of the level: 150
    // between 100 and 300 is 50 of 200, so 25 percent.
    int exp, minExp, maxExp;
    float percent;
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay beside
// XpCase; otherwise a failing case is printed as raw bytes.
void PrintTo(const XpCase& c, std::ostream* os) { *os << c.exp << " in [" << c.minExp << ", " << c.maxExp << "]"; }

class XpPercent : public ::testing::TestWithParam<XpCase> {};

TEST_P(XpPercent, StaysWithinTheBar) {
    UserPacket user;
    user.exp = GetParam().exp;
    user.minExp = GetParam().minExp;
    user.maxExp = GetParam().maxExp;
    EXPECT_FLOAT_EQ(user.getXpPercent(), GetParam().percent);
}

// Values outside the level are clamped: 50 gives 0 and 900 gives 100 for 100 to 300. An empty
// range gives 0, even for 500 in 200 to 200, so there is no division by zero. From INT_MIN to
// INT_MAX the width is 4294967295, which does not fit an int, so the subtraction needs a wider
// type.
INSTANTIATE_TEST_SUITE_P(Levels, XpPercent,
                         ::testing::Values(XpCase{150, 100, 300, 25.0f}, XpCase{100, 100, 300, 0.0f},
                                           XpCase{300, 100, 300, 100.0f}, XpCase{0, 0, 0, 0.0f},
                                           XpCase{500, 200, 200, 0.0f}, XpCase{50, 100, 300, 0.0f},
                                           XpCase{900, 100, 300, 100.0f}, XpCase{INT_MAX, INT_MIN, INT_MAX, 100.0f},
                                           XpCase{INT_MIN, INT_MIN, INT_MAX, 0.0f}),
                         [](const auto& info) {
                             // GoogleTest requires unique names made of letters, digits and
                             // underscores, so a bound such as INT_MIN cannot be pasted in with
                             // its minus sign.
                             return testsupport::caseName(info.param.exp, "in", info.param.minExp, info.param.maxExp);
                         });

// ---- responses ------------------------------------------------------------------------------

class Responses : public ProtocolTest {
protected:
    // A null text leaves packets null, as in a response that brought no answer. The caller owns
    // the result and has to pass it to releaseResponseData.
    static ResponseData* respond(const char* text) {
        auto* response = new ResponseData();
        if (text) response->packets = HttpUtil::parse(text);
        return response;
    }
};

TEST_F(Responses, SuccessIsAResultPacketWithStatusZero) {
    struct Case {
        const char* text;
        bool ok;
    };
    // Success needs a result packet whose status is the integer 0. The text "0" reads as -1 and a
    // null packet keeps the default -1, so both fail, while -0 counts as 0.
    const Case cases[] = {
        {nullptr, false},
        {"{}", false},
        {"{\"user_packet\": {\"user_id\": \"4\"}}", false},
        {"{\"result_packet\": {\"status\": 1}}", false},
        {"{\"result_packet\": {\"status\": \"0\"}}", false},
        {"{\"result_packet\": null}", false},
        {"{\"result_packet\": {\"status\": 0}}", true},
        {"{\"result_packet\": {\"status\": -0}}", true},
    };
    EXPECT_FALSE(isResponseOK(nullptr));
    for (const Case& c : cases) {
        ResponseData* response = respond(c.text);
        // The test reads the packet, not resultCode, which stays -1 here.
        EXPECT_EQ(isResponseOK(response), c.ok) << (c.text ? c.text : "(no text)");
        // The same verdict must come from the bare map, which for the first case is a null
        // pointer.
        EXPECT_EQ(WqLib::isResultOK(response->packets.get()), c.ok) << (c.text ? c.text : "(no text)");
        releaseResponseData(response);
    }
}

TEST_F(Responses, PacketLooksUpWithoutChangingTheMap) {
    ResponseData* response = respond("{\"result_packet\": {\"status\": 0}, \"user_packet\": {}}");
    EXPECT_EQ(response->packet("SLOT_PACKET"), nullptr);
    // Still 2 after the failed lookup: a search done with a map's operator[] would have inserted
    // an empty SLOT_PACKET entry.
    EXPECT_EQ(response->packets->size(), 2u);
    EXPECT_NE(response->packetAs<UserPacket>("USER_PACKET"), nullptr);
    // The key exists but holds a UserPacket, so the typed lookup answers null instead of a miscast
    // pointer.
    EXPECT_EQ(response->packetAs<SlotResultPacket>("USER_PACKET"), nullptr);
    ResponseData* empty = respond(nullptr);
    // This response has no map at all, and both kinds of lookup must answer null rather than reach
    // through it.
    EXPECT_EQ(empty->packet("RESULT_PACKET"), nullptr);
    EXPECT_EQ(empty->list<ThemePacket>("THEME_PACKETS"), nullptr);
    releaseResponseData(empty);
    releaseResponseData(response);
    releaseResponseData(nullptr);
}

TEST_F(Responses, AKeptResponseKeepsItsPacketsPastTheFrameAndFreesThemWithIt) {
    long before = engine::Ref::liveCount();
    ResponseData* response = respond(protocoltest::readFixture("theme_category.json").c_str());
    response->retain();  // a handler that keeps the answer
    // Gives up the creator's reference. The count goes from 2 to 1, so the response and its map
    // stay alive for the handler.
    releaseResponseData(response);
    // Once the pool has let go, the packets read below are alive through the response's map alone.
    engine::AutoreleasePool::drain();
    const auto* themes = response->list<ThemePacket>("THEME_PACKETS");
    ASSERT_TRUE(themes);
    ASSERT_EQ(themes->size(), 4u);
    EXPECT_EQ(themes->at(3)->name, "Lucky");
    // Drops the handler's reference, the last one, which must free the response, its map and its
    // packets together; the live count then returns to the baseline.
    releaseResponseData(response);
    EXPECT_EQ(engine::Ref::liveCount(), before);
}

// ---- versions -------------------------------------------------------------------------------

struct VersionCase {
    // The result is strict: newer is true when candidate is above installed, and equal versions
    // give false.
    const char* candidate;
    const char* installed;
    bool newer;
};

void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.candidate << " vs " << c.installed; }

class VersionCompare : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionCompare, ComparesThreeNumbers) {
    EXPECT_EQ(isNewerVersion(GetParam().candidate, GetParam().installed), GetParam().newer)
        << GetParam().candidate << " against " << GetParam().installed;
}

INSTANTIATE_TEST_SUITE_P(
    Versions, VersionCompare,
    ::testing::Values(VersionCase{"1.2.10", "1.2.9", true}, VersionCase{"2", "1.9.9", true},
                      VersionCase{"1.2", "1.2.0", false}, VersionCase{"1.2.0", "1.2", false},
                      VersionCase{"1.3", "1.2.9", true}, VersionCase{"1.x.3", "1.0.2", true},
                      VersionCase{"1.2.3", "1.2.3", false}, VersionCase{"1.2.3.9", "1.2.3", false},
                      VersionCase{"1.2.2", "1.2.3", false}, VersionCase{"0.0.1", "", true},
                      VersionCase{"", "", false}, VersionCase{"99999999999.0.0", "2147483646", true}),
    [](const auto& info) { return testsupport::caseName(info.param.candidate, "vs", info.param.installed); });

} // namespace
