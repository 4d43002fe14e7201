// The answer parser against small answers: value kinds, list keys, foreign elements, renamed keys,
// product ids, collections, tuning values, and documents that must be refused.
#include "HttpUtil.h"
#include "ProtocolTestUtil.h"
#include "StaticVars.h"
#include "platform/BoxedValues.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

using namespace Model;
using protocoltest::ProtocolTest;
using protocoltest::readFixture;

namespace {

// Returns null both for a missing key and for a packet of another class. EXPECT_NE records the
// failure but does not stop the test, and ASSERT_ macros cannot be used in a function that returns
// a value, so callers check the pointer before reading through it.
template <class T>
T* get(const PacketMap& map, const char* key) {
    auto* p = dynamic_cast<T*>(map.at(key));
    EXPECT_NE(p, nullptr) << key << " missing or of another class";
    return p;
}

// The reference points into the map's own list, so it is valid as long as the map is.
template <class T>
const engine::Vector<T*>& items(const PacketMap& map, const char* key) {
    // A failed lookup still needs something to refer to. This empty list lives for the whole run,
    // so the caller's size check fails normally instead of reading through null.
    static const engine::Vector<T*> none;
    const engine::Vector<T*>* list = packetList<T>(&map, key);
    EXPECT_NE(list, nullptr) << key << " missing or of another class";
    return list ? *list : none;
}

// The name becomes part of the test's name, so it must be unique and made of characters GoogleTest
// accepts. check returns void, which is what allows ASSERT_ macros inside the lambdas; a failed
// one leaves that lambda only.
struct FixtureCase {
    const char* name;
    const char* fixture;
    std::function<void(const PacketMap&)> check;
};

// One entry makes one test: the fixture is parsed and its map handed to check. A new case needs an
// entry here and a fixture file, and no other code.
const std::vector<FixtureCase> kFixtureCases = {
    {"StatusIntegerZeroIsRead", "status_int.json",
     [](const PacketMap& m) {
         auto* r = get<ResultPacket>(m, "RESULT_PACKET");
         ASSERT_TRUE(r);
         EXPECT_EQ(r->status, 0);
         EXPECT_EQ(r->message, "friend_ok");
     }},
    {"StatusAsTextReadsMinusOne", "status_text.json",
     [](const PacketMap& m) {
         auto* r = get<ResultPacket>(m, "RESULT_PACKET");
         ASSERT_TRUE(r);
         // The bad status falls back to -1 while the message beside it is still read, so one field
         // of the wrong kind does not spoil the packet.
         EXPECT_EQ(r->status, -1);
         EXPECT_EQ(r->message, "ok");
     }},
    {"StatusAsFloatReadsMinusOne", "status_float.json",
     [](const PacketMap& m) {
         auto* r = get<ResultPacket>(m, "RESULT_PACKET");
         ASSERT_TRUE(r);
         // A status written as a float is not rounded to an int. It stays at -1, so such an answer
         // does not count as a success.
         EXPECT_EQ(r->status, -1);
         EXPECT_EQ(r->message, "");
     }},
    {"StatusBeyond32BitsReadsMinusOne", "status_too_big.json",
     [](const PacketMap& m) {
         auto* r = get<ResultPacket>(m, "RESULT_PACKET");
         ASSERT_TRUE(r);
         // Cutting the number to 32 bits could forge a success: 4294967296 would become 0. An
         // out-of-range status therefore has to read as -1.
         EXPECT_EQ(r->status, -1);
     }},
    {"UserTextNumbersReadLikeAtoiAndSaturate", "user_text_numbers.json",
     [](const PacketMap& m) {
         auto* u = get<UserPacket>(m, "USER_PACKET");
         ASSERT_TRUE(u);
         EXPECT_EQ(u->userId, 1234);
         EXPECT_EQ(u->userCode, "QX-17");
         EXPECT_EQ(u->checkCode, "c0de");
         EXPECT_EQ(u->level, 42);
         EXPECT_EQ(u->exp, -7);
         EXPECT_EQ(u->minExp, 0);
         // Text beyond the int range stops at the nearest limit, INT_MAX here and INT_MIN for
         // maxCard below, instead of wrapping to the other sign.
         EXPECT_EQ(u->maxExp, INT_MAX);
         EXPECT_EQ(u->maxCard, INT_MIN);
         // coins goes through a 64-bit read: 12345678901234 is far above INT_MAX and would come
         // out as 2147483647 if it were treated like the int fields.
         EXPECT_EQ(u->coins, 12345678901234LL);
         EXPECT_EQ(u->chips, 15);
         EXPECT_EQ(u->keys, 0);
         EXPECT_EQ(u->itemCoins, 3);
         EXPECT_EQ(u->itemChest, 0);
         EXPECT_FLOAT_EQ(u->bonusDate, 12.0f);
         EXPECT_FLOAT_EQ(u->dailyEvent, -1.0f);
         EXPECT_TRUE(u->review);
         // Non-numbers are skipped (shifting indexes); numbers become ints, saturating.
         EXPECT_EQ(u->freeSpin, (IntList{5, 7, 2, INT_MAX}));
         // Non-numbers become 0 in place.
         EXPECT_EQ(u->bet, (IntList{5, 0, 7, 0}));
     }},
    {"UserFieldsOfWrongKindKeepDefaults", "user_wrong_kinds.json",
     [](const PacketMap& m) {
         auto* u = get<UserPacket>(m, "USER_PACKET");
         ASSERT_TRUE(u);
         EXPECT_EQ(u->userId, 0);
         EXPECT_EQ(u->coins, 0);
         EXPECT_EQ(u->facebookName, "");
         EXPECT_FALSE(u->review);
         EXPECT_FLOAT_EQ(u->bonusDate, 0.0f);
         EXPECT_TRUE(u->freeSpin.empty());
         EXPECT_TRUE(u->bet.empty());
         // A result key of the wrong kind would still produce a default packet, so having no entry
         // at all means that the answer carried no such key.
         EXPECT_FALSE(m.contains("RESULT_PACKET"));
     }},
    {"Int64TextSaturates", "coins_saturate.json",
     [](const PacketMap& m) {
         auto* u = get<UserPacket>(m, "USER_PACKET");
         ASSERT_TRUE(u);
         // The limit follows the field's width: coins stops at LLONG_MAX, while chips, a 32-bit
         // field, stops at INT_MIN.
         EXPECT_EQ(u->coins, LLONG_MAX);
         EXPECT_EQ(u->chips, INT_MIN);
     }},
    {"EmptyListsKeptOnlyForThemesAndCollections", "empty_lists.json",
     [](const PacketMap& m) {
         // An empty theme array still makes an entry, so a reader can tell "no themes" from
         // "themes not sent". items() would record a failure if the entry were missing.
         EXPECT_TRUE(items<ThemePacket>(m, "THEME_PACKETS").empty());
         auto* c = get<CollectionPacket>(m, "COLLECTION_PACKET");
         ASSERT_TRUE(c);
         EXPECT_TRUE(c->collections.empty());
         // For these lists an empty array leaves no entry, so packetList gives null and a reader
         // has to be ready for that rather than for an empty list.
         for (const char* key : {"PROMOTION_PACKETS", "NEWS_PACKETS", "HOTEL_PACKETS", "LEADERBOARD_PACKETS",
                                 "FRIEND_PACKETS", "INVITE_PACKETS", "INBOX_PACKETS", "PRODUCT_PACKETS"})
             EXPECT_FALSE(m.contains(key)) << key;
         // The total catches entries that none of the lookups above name.
         EXPECT_EQ(m.size(), 3u);
     }},
    {"ListKeysThatAreNotArraysGiveNoEntry", "lists_not_arrays.json",
     [](const PacketMap& m) { EXPECT_TRUE(m.empty()); }},
    {"ForeignElementsFollowEachListsRule", "foreign_elements.json",
     [](const PacketMap& m) {
         const auto& promos = items<PromotionPacket>(m, "PROMOTION_PACKETS");
         // Promotions keep three entries: the one with real values sits at index 1, between two
         // that read as defaults, so its position in the list is preserved.
         ASSERT_EQ(promos.size(), 3u);
         EXPECT_EQ(promos.at(0)->openRate, 0);
         EXPECT_EQ(promos.at(1)->openRate, 30);
         EXPECT_EQ(promos.at(1)->urlScheme, "app://x");
         EXPECT_EQ(promos.at(2)->openRate, 0);

         const auto& friends = items<FriendPacket>(m, "FRIEND_PACKETS");
         ASSERT_EQ(friends.size(), 2u);
         EXPECT_TRUE(friends.at(0)->installed);
         EXPECT_TRUE(friends.at(0)->isSentGift);
         EXPECT_EQ(friends.at(0)->level, 12);
         // The second friend has an empty id and both flags false, so code that walks this list
         // can meet an entry without a usable id.
         EXPECT_EQ(friends.at(1)->id, "");
         EXPECT_FALSE(friends.at(1)->installed);
         EXPECT_FALSE(friends.at(1)->isSentGift);

         const auto& themes = items<ThemePacket>(m, "THEME_PACKETS");
         ASSERT_EQ(themes.size(), 1u);
         const ThemePacket* t = themes.at(0);
         // An empty row keeps its place in these tables. Dropping the middle row of bonusGameScore
         // would move {20} from index 2 to index 1, and row numbers would no longer match.
         EXPECT_EQ(t->payout, (IntTable{{1, 2, 3}, {4}, {}}));
         EXPECT_EQ(t->itemReward, (IntTable{{8, 9}}));
         EXPECT_EQ(t->bonusGameScore, (IntTable{{10, -1}, {}, {20}}));
         EXPECT_EQ(t->xpDaub, (IntList{1, 4}));

         auto* bingo = get<BingoPacket>(m, "BINGOCONFIG_PACKET");
         ASSERT_TRUE(bingo);
         EXPECT_EQ(bingo->botCardDist, (std::vector<float>{10.0f, 20.0f}));
         EXPECT_TRUE(bingo->botMissRate.empty());
         EXPECT_EQ(bingo->botCount, 0);

         auto* e = get<EventPacket>(m, "EVENT_PACKET");
         ASSERT_TRUE(e);
         EXPECT_EQ(e->id, 9);
         EXPECT_EQ(e->openRate, 50);
         EXPECT_EQ(e->productIds, (std::vector<std::string>{"com.brenmoorinteractive.quendiro.coins_1",
                                                            "com.brenmoorinteractive.quendiro.coins_2"}));
         ASSERT_EQ(e->buttonPositions.size(), 2u);
         EXPECT_EQ(e->buttonPositions[0], engine::Vec2(1, 2));
         // Exact comparison works because 3.5 and -4 have exact float values; a coordinate such as
         // 0.1 would need a tolerance.
         EXPECT_EQ(e->buttonPositions[1], engine::Vec2(3.5f, -4));
         EXPECT_EQ(e->buttonNames, (std::vector<std::string>{"buy1", "buy2"}));
         EXPECT_EQ(e->picture, "http://h/e.png?v=1");

         const auto& news = items<NewsPacket>(m, "NEWS_PACKETS");
         ASSERT_EQ(news.size(), 2u);
         EXPECT_EQ(news.at(0)->newsId, 3);
         // The first news entry keeps its id and target although its position and openRate are at
         // zero: fields are judged one by one, not the entry as a whole.
         EXPECT_EQ(news.at(0)->buttonPosition, engine::Vec2(0, 0));
         EXPECT_EQ(news.at(0)->openRate, 0);
         EXPECT_EQ(news.at(0)->target, 2);
         EXPECT_EQ(news.at(1)->buttonPosition, engine::Vec2(10.5f, 20));
         EXPECT_EQ(news.at(1)->openRate, 40);

         auto* slot = get<SlotResultPacket>(m, "SLOT_PACKET");
         ASSERT_TRUE(slot);
         // A 0 holds the place of a value in the second row, {4, 0, 6}, so the columns of the reel
         // table stay aligned. winLines and winPoint are expected in the same form.
         EXPECT_EQ(slot->resultData, (IntTable{{1, 2, 3}, {4, 0, 6}}));
         EXPECT_EQ(slot->winLines, (IntList{1, 0, 3}));
         EXPECT_EQ(slot->winPoint, (IntTable{{3, 4, 5}, {0, 0, 2}}));

         auto* u = get<UserPacket>(m, "USER_PACKET");
         ASSERT_TRUE(u);
         EXPECT_EQ(u->freeSpin, (IntList{1, 3}));
         EXPECT_EQ(u->bet, (IntList{1, 0, 3}));
     }},
    {"RenamedKeys", "renamed_keys.json",
     [](const PacketMap& m) {
         // The notice is stored as a plain engine string, not as a packet with fields, so a reader
         // must cast to engine::String.
         auto* notice = get<engine::String>(m, "MAINTENANCE");
         ASSERT_TRUE(notice);
         EXPECT_EQ(notice->getString(), "Back at 10:00");

         auto* update = get<UpdatePacket>(m, "UPDATE_PACKET");
         ASSERT_TRUE(update);
         EXPECT_EQ(update->version, "1.2.10");
         EXPECT_EQ(update->url, "market://x");
         EXPECT_EQ(update->notice, "New!");
         EXPECT_EQ(update->forceUpgrade, 1);

         auto* reward = get<Notice>(m, "REWARD");
         ASSERT_TRUE(reward);
         EXPECT_EQ(reward->id, 77);
         EXPECT_EQ(reward->title, "Gift");
         EXPECT_EQ(reward->description, "For you");

         auto* bingo = get<BingoPacket>(m, "BINGOCONFIG_PACKET");
         ASSERT_TRUE(bingo);
         EXPECT_EQ(bingo->botCount, 50);
         EXPECT_EQ(bingo->bingoablePercent, 30);
         EXPECT_EQ(bingo->botMaxCard, 4);
         EXPECT_EQ(bingo->itemCool, 20);

         // Despite the plural key this holds one LeaderboardPacket, not a list; packetList would
         // not find a list here.
         auto* rank = get<LeaderboardPacket>(m, "MYRANK_PACKETS");
         ASSERT_TRUE(rank);
         EXPECT_EQ(rank->rank, 3);
         EXPECT_EQ(rank->userId, 11);
         // Totals on the board exceed 32 bits: 5000000000 here and 9000000000 below would both be
         // damaged by an int.
         EXPECT_EQ(rank->totalWin, 5000000000LL);

         const auto& board = items<LeaderboardPacket>(m, "LEADERBOARD_PACKETS");
         ASSERT_EQ(board.size(), 1u);
         EXPECT_EQ(board.at(0)->totalWin, 9000000000LL);
         EXPECT_EQ(board.at(0)->level, 8);

         const auto& invites = items<InvitePacket>(m, "INVITE_PACKETS");
         ASSERT_EQ(invites.size(), 1u);
         EXPECT_EQ(invites.at(0)->name, "Bo");

         const auto& inbox = items<InboxPacket>(m, "INBOX_PACKETS");
         ASSERT_EQ(inbox.size(), 1u);
         EXPECT_EQ(inbox.at(0)->id, 15);
         EXPECT_EQ(inbox.at(0)->from, "0");
         EXPECT_EQ(inbox.at(0)->coins, 100);
         EXPECT_EQ(inbox.at(0)->chips, 2);

         // A renamed entry must exist under its new name alone. The loop rules out the raw key,
         // its upper-cased form and the names that the usual pattern would suggest, so no reader
         // can come to depend on them.
         for (const char* key : {"maintain_notice", "MAINTAIN_NOTICE", "UPDATE_NOTICE", "REWARD_PACKET",
                                 "CONFIG_PACKET", "MYRANK_PACKET"})
             EXPECT_FALSE(m.contains(key)) << key;
     }},
    {"MaintenanceNoticeMustBeText", "maintenance_not_text.json",
     [](const PacketMap& m) { EXPECT_FALSE(m.contains("MAINTENANCE")); }},
    {"ProductIdsGetThePackagePrefixWithoutSeparator", "products.json",
     [](const PacketMap& m) {
         const auto& products = items<ProductPacket>(m, "PRODUCT_PACKETS");
         ASSERT_EQ(products.size(), 3u);
         // The prefix is joined to the id as it stands. An id that brings its own leading dot
         // gives a well-formed name, while the next product has none and its id runs straight into
         // the prefix.
         EXPECT_EQ(products.at(0)->productId, "com.brenmoorinteractive.quendiro.keys_1");
         EXPECT_EQ(products.at(0)->productType, 3);
         EXPECT_EQ(products.at(0)->price, 5000);
         EXPECT_EQ(products.at(0)->quantity, 10);
         EXPECT_EQ(products.at(0)->level, 4);
         EXPECT_EQ(products.at(1)->productId, "com.brenmoorinteractive.quendirocoins_9");
         EXPECT_EQ(products.at(1)->quantitySpecial, 1500);
         EXPECT_EQ(products.at(1)->bonusRate, 50);
         // An empty id stays empty. With the prefix added it would look like a real product id,
         // and a check for an empty string would miss it.
         EXPECT_EQ(products.at(2)->productId, "");
         EXPECT_EQ(products.at(2)->productType, 0);
     }},
    {"CollectionMapSkipsBadElementsAndLaterDuplicateWins", "collections.json",
     [](const PacketMap& m) {
         auto* c = get<CollectionPacket>(m, "COLLECTION_PACKET");
         ASSERT_TRUE(c);
         // Comparing the whole map also proves that no other id got in. For a repeated id one
         // entry remains, and it holds the later list.
         EXPECT_EQ(c->collections, (std::map<int, IntList>{{1, {1, 0, 2, 0, 0}}, {3, {9, 9}}}));
         EXPECT_EQ(c->completion, (IntList{1, 0}));
         EXPECT_EQ(c->rewarded, (IntList{0, 2, 0}));
     }},
    {"CollectionInfoAloneGivesNoCollection", "collection_info_alone.json",
     [](const PacketMap& m) { EXPECT_TRUE(m.empty()); }},
    {"SinglePacketKeysThatAreNotObjectsGiveDefaults", "single_not_objects.json",
     [](const PacketMap& m) {
         auto* r = get<ResultPacket>(m, "RESULT_PACKET");
         ASSERT_TRUE(r);
         // The packet exists even though its value was not an object, so a handler finds a result
         // with status -1, which is a failure, instead of no result.
         EXPECT_EQ(r->status, -1);
         auto* u = get<UserPacket>(m, "USER_PACKET");
         ASSERT_TRUE(u);
         EXPECT_EQ(u->userId, 0);
         auto* slot = get<SlotResultPacket>(m, "SLOT_PACKET");
         ASSERT_TRUE(slot);
         EXPECT_EQ(slot->collectionPosition, -1);
         EXPECT_EQ(slot->collectionItem, -1);
         auto* bingo = get<BingoPacket>(m, "BINGOCONFIG_PACKET");
         ASSERT_TRUE(bingo);
         EXPECT_EQ(bingo->itemCool, 20);
         EXPECT_EQ(bingo->botMaxCard, 2);
         // For these four keys presence is what counts: a reader that takes "the key exists" as
         // "there is an update" or "there is a reward" will also act on a default packet.
         EXPECT_TRUE(m.contains("UPDATE_PACKET"));
         EXPECT_TRUE(m.contains("REWARD"));
         EXPECT_TRUE(m.contains("EVENT_PACKET"));
         EXPECT_TRUE(m.contains("MYRANK_PACKETS"));
         // The notice and the lists follow another rule than the single packets: a value of the
         // wrong kind leaves no entry.
         EXPECT_FALSE(m.contains("MAINTENANCE"));
         EXPECT_FALSE(m.contains("NEWS_PACKETS"));
     }},
    {"ThemeCategoryExactlyBingoSelectsTheChestTable", "theme_category.json",
     [](const PacketMap& m) {
         const auto& themes = items<ThemePacket>(m, "THEME_PACKETS");
         ASSERT_EQ(themes.size(), 4u);
         // The category decides which table receives the scores, and the other one stays empty.
         // This theme fills bingoBonusGameScore; the next one, whose category is not an exact
         // match, fills bonusGameScore instead.
         EXPECT_EQ(themes.at(0)->bingoBonusGameScore, (IntTable{{1, 2}, {3, 4}}));
         EXPECT_TRUE(themes.at(0)->bonusGameScore.empty());
         EXPECT_EQ(themes.at(0)->cardMax, 6);
         EXPECT_EQ(themes.at(0)->fixedCost, 10);
         EXPECT_EQ(themes.at(1)->bonusGameScore, (IntTable{{5, 6}}));
         EXPECT_TRUE(themes.at(1)->bingoBonusGameScore.empty());
         // Key order in the text does not matter: the category is read first.
         EXPECT_EQ(themes.at(2)->bingoBonusGameScore, (IntTable{{7}}));
         const ThemePacket* slot = themes.at(3);
         EXPECT_EQ(slot->name, "Lucky");
         EXPECT_EQ(slot->columnCount, 5);
         EXPECT_EQ(slot->jackpotCoin, 123456789012LL);
         EXPECT_EQ(slot->type, 0);
         EXPECT_EQ(slot->line, 25);
         EXPECT_EQ(slot->hotelId, 2);
         EXPECT_EQ(slot->version, 2);
         EXPECT_EQ(slot->url, "http://h/t1.zip");
         EXPECT_EQ(slot->checksum, "abc");
         EXPECT_EQ(slot->bgmId, 3);
         EXPECT_EQ(slot->bonusGameType, 2);
         EXPECT_EQ(slot->jackpotLastWinText, "Al won");
         // The slot theme ends up with the constructor defaults 1 and 4, while the first theme
         // above reads a cardMax of 6.
         EXPECT_EQ(slot->betMin, 1);
         EXPECT_EQ(slot->cardMax, 4);

         const auto& hotels = items<HotelPacket>(m, "HOTEL_PACKETS");
         ASSERT_EQ(hotels.size(), 2u);
         EXPECT_EQ(hotels.at(0)->name, "Grand");
         EXPECT_EQ(hotels.at(0)->shortName, "G");
         EXPECT_EQ(hotels.at(0)->machineType, "slot,bingo");
         EXPECT_EQ(hotels.at(0)->machineTheme, "1,2");
         // Both hotels show openLevel 1, which is also the constructor's value, so this checks the
         // result and not where it came from.
         EXPECT_EQ(hotels.at(0)->openLevel, 1);
         EXPECT_EQ(hotels.at(1)->hotelId, 2);
         EXPECT_EQ(hotels.at(1)->openLevel, 1);
     }},
    {"SlotPacket", "slot.json",
     [](const PacketMap& m) {
         auto* s = get<SlotResultPacket>(m, "SLOT_PACKET");
         ASSERT_TRUE(s);
         EXPECT_EQ(s->resultData, (IntTable{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}));
         EXPECT_EQ(s->winLines, (IntList{1, 4}));
         EXPECT_EQ(s->winPoint, (IntTable{{3, 4, 5}, {0, 4, 8}}));
         EXPECT_EQ(s->winImageCount, (IntList{3, 3}));
         EXPECT_EQ(s->scatterPoint, (IntList{2}));
         // bonusPoint is empty while bonusCount is 1, so the count is read from its own key and
         // not worked out from the list.
         EXPECT_TRUE(s->bonusPoint.empty());
         EXPECT_EQ(s->bonusCount, 1);
         EXPECT_EQ(s->wildCount, 2);
         EXPECT_EQ(s->winCount, 2);
         // The score stops at the int limit, whereas jackpotCurrent below holds 9000000000
         // unchanged because it is a 64-bit field.
         EXPECT_EQ(s->totalScore, INT_MAX);
         EXPECT_EQ(s->spinExp, 40);
         EXPECT_FALSE(s->levelUp);
         EXPECT_TRUE(s->isJackpot);
         EXPECT_EQ(s->jackpotCurrent, 9000000000LL);
         EXPECT_EQ(s->jackpotEarned, 0);
         EXPECT_EQ(s->lastJackpot, "Jo won");
         // Here -1 means that the spin gave no collection item; 0 would be a valid position.
         EXPECT_EQ(s->collectionPosition, -1);
         EXPECT_EQ(s->collectionItem, -1);
     }},
};

// Shows the fixture's file name when a case fails, which points straight at the input; the default
// output would be the bytes of the struct.
void PrintTo(const FixtureCase& c, std::ostream* os) { *os << c.fixture; }

// ProtocolTest already brings in GoogleTest's Test class, so the parameter comes from
// WithParamInterface. TestWithParam would add a second Test base and make the class ambiguous.
class ParseFixture : public ProtocolTest, public ::testing::WithParamInterface<FixtureCase> {};

TEST_P(ParseFixture, Reads) {
    std::string text = readFixture(GetParam().fixture);
    std::unique_ptr<PacketMap> map = HttpUtil::parse(text.c_str());
    // Every fixture in the table is a document the parser must accept. Stopping on null here keeps
    // the dereference in the next step valid.
    ASSERT_TRUE(map);
    GetParam().check(*map);
}

INSTANTIATE_TEST_SUITE_P(Answers, ParseFixture, ::testing::ValuesIn(kFixtureCases),
                         [](const ::testing::TestParamInfo<FixtureCase>& info) { return info.param.name; });

// ---- documents ----------------------------------------------------------------------------

class ParseDocument : public ProtocolTest {};

TEST_F(ParseDocument, RefusedDocumentsGiveNullAndLeaveTheGameStateAlone) {
    // Several texts set message_life to 9 before they go wrong: trailing text, a second document,
    // a trailing comma, a missing brace. A parser that applied values while reading would leave 9
    // behind, so the whole text has to be accepted before the game state is touched.
    const std::vector<std::string> refused = {
        "",
        "   ",
        "{",
        "42",
        "\"text\"",
        "null",
        "true",
        "{\"message_life\": 9} x",
        "{\"message_life\": 9} {}",
        "[] []",
        "{\"message_life\": 9,}",
        "{'message_life': 9}",
        "{\"message_life\": 9",
    };
    for (const std::string& text : refused) {
        EXPECT_EQ(HttpUtil::parse(text.c_str()), nullptr) << "[" << text << "]";
        // 5 is the value before any answer is applied. Checking it inside the loop ties a change
        // to the text that caused it.
        EXPECT_EQ(StaticVars::s_message_life, 5) << "[" << text << "]";
    }
    EXPECT_EQ(HttpUtil::parse(nullptr), nullptr);
}

TEST_F(ParseDocument, EmptyObjectAndArrayRootsGiveEmptyMaps) {
    // An array is a valid root but its contents are not searched: the result_packet inside the
    // last text gives no entry. The map is empty, not null, so callers can tell this from a
    // refusal.
    for (const char* text : {"{}", " \n{ }\t\r\n", "[]", "[{\"result_packet\": {\"status\": 0}}]"}) {
        auto map = HttpUtil::parse(text);
        ASSERT_TRUE(map) << text;
        EXPECT_TRUE(map->empty()) << text;
    }
    EXPECT_EQ(StaticVars::s_message_life, 5);
}

TEST_F(ParseDocument, TextEndsAtItsFirstNul) {
    // The array holds bytes after the NUL, but it is passed as a plain pointer and its length is
    // lost, so the junk is not seen. Without the NUL the same junk would make the document
    // refused, as trailing text is above.
    const char text[] = "{\"result_packet\": {\"status\": 0}}\0 trailing junk";
    auto map = HttpUtil::parse(text);
    ASSERT_TRUE(map);
    EXPECT_TRUE(hasSuccessfulResult(map.get()));

    // A NUL escaped inside a string cuts that string.
    auto cut = HttpUtil::parse("{\"result_packet\": {\"status\": 0, \"message\": \"ab\\u0000cd\"}}");
    ASSERT_TRUE(cut);
    auto* r = dynamic_cast<ResultPacket*>(cut->at("RESULT_PACKET"));
    ASSERT_TRUE(r);
    // The document itself is valid, since the NUL arrives as an escape. Only the text after it is
    // lost: "ab", NUL, "cd" becomes "ab".
    EXPECT_EQ(r->message, "ab");
}

TEST_F(ParseDocument, DeepNestingDoesNotExhaustTheStack) {
    // A parser that calls itself for each bracket would need 200000 nested calls here and would
    // run out of stack, so the depth must be handled without recursion, both while reading and
    // while freeing the document.
    const std::size_t depth = 200000;
    std::string deep = "{\"user_packet\": " + std::string(depth, '[') + std::string(depth, ']') +
                       ", \"result_packet\": {\"status\": 0}}";
    auto map = HttpUtil::parse(deep.c_str());
    ASSERT_TRUE(map);
    // The nested arrays are not an object, so the user packet holds defaults, but its entry
    // exists. The result packet after them shows that reading went on past the nest.
    EXPECT_TRUE(map->contains("USER_PACKET"));
    EXPECT_TRUE(hasSuccessfulResult(map.get()));

    // The same depth without closing brackets takes the error path, which must also get by without
    // deep recursion.
    std::string unclosed(depth, '[');
    EXPECT_EQ(HttpUtil::parse(unclosed.c_str()), nullptr);
}

TEST_F(ParseDocument, AnswersOverEightMebibytesAreRefused) {
    const std::size_t limit = 8u * 1024u * 1024u;
    std::string head = "{\"message_life\": 9, \"pad\": \"";
    std::string tail = "\"}";
    // The padding fills what head and tail leave, so the text is exactly 8388608 bytes. The limit
    // itself is still accepted.
    std::string atLimit = head + std::string(limit - head.size() - tail.size(), 'a') + tail;
    ASSERT_EQ(atLimit.size(), limit);
    EXPECT_NE(HttpUtil::parse(atLimit.c_str()), nullptr);
    EXPECT_EQ(StaticVars::s_message_life, 9);

    // The accepted document has just set this to 9. Without putting 5 back, the last check could
    // not show that the refused text was not applied.
    StaticVars::s_message_life = 5;
    // One more padding byte makes 8388609, the smallest size that must be refused.
    std::string over = head + std::string(limit - head.size() - tail.size() + 1, 'a') + tail;
    EXPECT_EQ(HttpUtil::parse(over.c_str()), nullptr);
    EXPECT_EQ(StaticVars::s_message_life, 5);
}

TEST_F(ParseDocument, MapRetainsItsPacketsPastTheFrame) {
    auto map = HttpUtil::parse(readFixture("renamed_keys.json").c_str());
    ASSERT_TRUE(map);
    engine::AutoreleasePool::drain();
    auto* reward = dynamic_cast<Notice*>(map->at("REWARD"));
    ASSERT_TRUE(reward);
    // After the drain the map's reference is the one left. A map that stored bare pointers would
    // leave reward dangling here.
    EXPECT_EQ(reward->getReferenceCount(), 1u);
    EXPECT_EQ(reward->title, "Gift");
    const auto* invites = packetList<InvitePacket>(map.get(), "INVITE_PACKETS");
    ASSERT_TRUE(invites);
    EXPECT_EQ(invites->at(0)->name, "Bo");
    // Dropping the map frees everything (checked by the fixture's leak test).
}

// ---- tuning values and the bet table --------------------------------------------------------

class ParseTuning : public ProtocolTest {};

TEST_F(ParseTuning, AppliedFromARefusalAndOnlyFromIntegers) {
    auto map = HttpUtil::parse(readFixture("tuning.json").c_str());
    ASSERT_TRUE(map);
    // The answer is not a success, yet the values below have changed: parse writes tuning values
    // as it accepts a document, before a caller looks at the status. Checking the result first
    // does not prevent that.
    EXPECT_FALSE(hasSuccessfulResult(map.get()));
    EXPECT_EQ(StaticVars::s_message_life, 9);
    EXPECT_EQ(StaticVars::s_autodaub_base_cost, 3);
    EXPECT_EQ(StaticVars::s_cardchange_base_cost, 2);  // text: unchanged
    EXPECT_EQ(StaticVars::s_daily_base, 600);
    EXPECT_EQ(StaticVars::s_daily_level_base, 100);  // 150.0 is not an int: unchanged
    EXPECT_EQ(StaticVars::s_bonus_coin, 250);
    EXPECT_EQ(StaticVars::s_bonus_chip, 6);
    // Unusable elements keep their row with zeros instead of being dropped, so three elements give
    // three rows. A reader of the table has to cope with level 0 and value 0.
    ASSERT_EQ(StaticVars::s_maxBetInfo.size(), 3u);
    EXPECT_EQ(StaticVars::s_maxBetInfo[0].level, 1);
    EXPECT_EQ(StaticVars::s_maxBetInfo[0].value, 100);
    EXPECT_EQ(StaticVars::s_maxBetInfo[1].level, 0);  // a number, not text
    EXPECT_EQ(StaticVars::s_maxBetInfo[1].value, 500);
    EXPECT_EQ(StaticVars::s_maxBetInfo[2].level, 0);
    EXPECT_EQ(StaticVars::s_maxBetInfo[2].value, 0);
}

TEST_F(ParseTuning, EmptyBetListEmptiesTheTableAndMissingListKeepsIt) {
    // The table is filled by hand so that "kept" and "emptied" look different: 2 rows against 0.
    StaticVars::s_maxBetInfo = {{1, 100}, {3, 300}};
    // The returned map is dropped at once, because the test is about what parse does to the table
    // as a side effect.
    HttpUtil::parse(readFixture("bet_data_missing.json").c_str());
    EXPECT_EQ(StaticVars::s_maxBetInfo.size(), 2u);
    // A null bet_data counts as missing, not as an empty list, so the two rows stay.
    HttpUtil::parse("{\"bet_data\": null}");
    EXPECT_EQ(StaticVars::s_maxBetInfo.size(), 2u);
    // An empty array is a real value and replaces the table, so the server can clear it, which
    // leaving the key out cannot do.
    HttpUtil::parse(readFixture("bet_data_empty.json").c_str());
    EXPECT_TRUE(StaticVars::s_maxBetInfo.empty());
}

} // namespace
