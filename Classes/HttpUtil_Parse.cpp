// The answer parser: one JSON document into a packet map. Every field is read with the JSON kind
// the server sends it in; anything else leaves the field at its default.
#include "HttpUtil.h"

#include "StaticVars.h"
#include "base/Log.h"
#include "platform/BoxedValues.h"

#include <rapidjson/document.h>

#include <climits>
#include <cstring>

namespace {

using JValue = rapidjson::Value;

const char* const kPackagePrefix = "com.brenmoorinteractive.quendiro";

// ---- value kinds --------------------------------------------------------------------------

const JValue* member(const JValue& object, const char* key) {
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

bool present(const JValue* v) { return v && !v->IsNull(); }

// A string up to its first NUL.
std::string textOf(const JValue& v) { return std::string(v.GetString()); }

// Any JSON number as an int: truncated toward zero, saturating at the int range.
int numberToInt(const JValue& v) {
    if (v.IsInt()) return v.GetInt();
    if (v.IsInt64()) return v.GetInt64() < 0 ? INT_MIN : INT_MAX;
    if (v.IsUint64()) return INT_MAX;
    double d = v.GetDouble();
    if (d >= 2147483647.0) return INT_MAX;
    if (d <= -2147483648.0) return INT_MIN;
    return static_cast<int>(d);
}

void readInt(const JValue& o, const char* key, int& out) {
    const JValue* v = member(o, key);
    if (v && v->IsInt()) out = v->GetInt();
}

void readString(const JValue& o, const char* key, std::string& out) {
    const JValue* v = member(o, key);
    if (v && v->IsString()) out = textOf(*v);
}

void readTextInt(const JValue& o, const char* key, int& out) {
    const JValue* v = member(o, key);
    if (v && v->IsString()) out = Model::textToInt(v->GetString());
}

void readTextInt64(const JValue& o, const char* key, long long& out) {
    const JValue* v = member(o, key);
    if (v && v->IsString()) out = Model::textToInt64(v->GetString());
}

void readTextBool(const JValue& o, const char* key, bool& out) {
    const JValue* v = member(o, key);
    if (v && v->IsString()) out = Model::textToInt(v->GetString()) > 0;
}

void readTextFloat(const JValue& o, const char* key, float& out) {
    const JValue* v = member(o, key);
    if (v && v->IsString()) out = static_cast<float>(Model::textToInt(v->GetString()));
}

void readBool(const JValue& o, const char* key, bool& out) {
    const JValue* v = member(o, key);
    if (v && v->IsBool()) out = v->GetBool();
}

const JValue* arrayAt(const JValue& o, const char* key) {
    const JValue* v = member(o, key);
    return v && v->IsArray() ? v : nullptr;
}

// Int elements appended; others skipped.
void readIntsSkipping(const JValue* array, Model::IntList& out) {
    if (!array) return;
    for (const JValue& e : array->GetArray())
        if (e.IsInt()) out.push_back(e.GetInt());
}

// Int elements appended; others appended as 0, so positions stay aligned.
void readIntsZeroing(const JValue* array, Model::IntList& out) {
    if (!array) return;
    out.reserve(out.size() + array->Size());
    for (const JValue& e : array->GetArray()) out.push_back(e.IsInt() ? e.GetInt() : 0);
}

// One row per array element; other elements give an empty row or none.
void readRows(const JValue* array, Model::IntTable& out, bool cellsAsZero, bool emptyRowForNonArray) {
    if (!array) return;
    for (const JValue& row : array->GetArray()) {
        if (!row.IsArray()) {
            if (emptyRowForNonArray) out.emplace_back();
            continue;
        }
        out.emplace_back();
        if (cellsAsZero)
            readIntsZeroing(&row, out.back());
        else
            readIntsSkipping(&row, out.back());
    }
}

bool readPoint(const JValue& o, engine::Vec2& out) {
    const JValue* x = member(o, "x");
    const JValue* y = member(o, "y");
    if (!x || !y || !x->IsNumber() || !y->IsNumber()) return false;
    out = engine::Vec2(static_cast<float>(x->GetDouble()), static_cast<float>(y->GetDouble()));
    return true;
}

// ---- packets ------------------------------------------------------------------------------

template <class T>
T* newPacket() {
    auto* p = new T();
    p->autorelease();
    return p;
}

Model::ResultPacket* readResult(const JValue& o) {
    auto* p = newPacket<Model::ResultPacket>();
    readInt(o, "status", p->status);
    readString(o, "message", p->message);
    return p;
}

Model::UpdatePacket* readUpdate(const JValue& o) {
    auto* p = newPacket<Model::UpdatePacket>();
    readString(o, "notice", p->notice);
    readString(o, "url", p->url);
    readString(o, "version", p->version);
    readTextInt(o, "force_upgrade", p->forceUpgrade);
    return p;
}

Model::Notice* readNotice(const JValue& o) {
    auto* p = newPacket<Model::Notice>();
    readInt(o, "id", p->id);
    readString(o, "description", p->description);
    readString(o, "title", p->title);
    return p;
}

Model::UserPacket* readUser(const JValue& o) {
    auto* p = newPacket<Model::UserPacket>();
    readTextInt(o, "user_id", p->userId);
    readString(o, "user_code", p->userCode);
    readString(o, "facebook_id", p->facebookId);
    readString(o, "facebook_name", p->facebookName);
    readString(o, "facebook_pic", p->facebookPic);
    readString(o, "check_code", p->checkCode);
    readTextInt(o, "level", p->level);
    readTextInt(o, "exp", p->exp);
    readTextInt(o, "min_exp", p->minExp);
    readTextInt(o, "max_exp", p->maxExp);
    readTextInt(o, "max_card", p->maxCard);
    readTextInt(o, "min_self", p->minSelf);
    readTextInt(o, "max_bet", p->maxBet);
    readTextInt(o, "level_up_coins", p->levelUpCoins);
    readTextInt(o, "level_up_chips", p->levelUpChips);
    readTextInt64(o, "coins", p->coins);
    readTextInt(o, "chips", p->chips);
    readTextInt(o, "keys", p->keys);
    readTextInt(o, "item_coins", p->itemCoins);
    readTextInt(o, "item_chips", p->itemChips);
    readTextInt(o, "item_chest", p->itemChest);
    readTextInt(o, "item_daubx1", p->itemDaubx1);
    readTextInt(o, "item_daubx2", p->itemDaubx2);
    readTextInt(o, "item_daubx3", p->itemDaubx3);
    readTextInt(o, "item_daubx4", p->itemDaubx4);
    readTextInt(o, "item_instantx1", p->itemInstantx1);
    readTextInt(o, "item_instantx2", p->itemInstantx2);
    readTextInt(o, "msg_count", p->msgCount);
    readTextInt(o, "collect_count", p->collectCount);
    readTextFloat(o, "bonus_date", p->bonusDate);
    readTextFloat(o, "daily_event", p->dailyEvent);
    readTextBool(o, "review", p->review);
    if (const JValue* a = arrayAt(o, "free_spin")) {
        for (const JValue& e : a->GetArray())
            if (e.IsNumber()) p->freeSpin.push_back(numberToInt(e));
    }
    if (const JValue* a = arrayAt(o, "bet")) {
        for (const JValue& e : a->GetArray()) p->bet.push_back(e.IsNumber() ? numberToInt(e) : 0);
    }
    return p;
}

Model::PromotionPacket* readPromotion(const JValue& o) {
    auto* p = newPacket<Model::PromotionPacket>();
    readString(o, "picture", p->picture);
    readString(o, "url", p->url);
    readString(o, "button_name", p->buttonName);
    readString(o, "url_scheme", p->urlScheme);
    readTextInt(o, "open_rate", p->openRate);
    return p;
}

Model::NewsPacket* readNews(const JValue& o) {
    auto* p = newPacket<Model::NewsPacket>();
    readInt(o, "news_id", p->newsId);
    readString(o, "picture", p->picture);
    readString(o, "type", p->type);
    readString(o, "button_name", p->buttonName);
    if (const JValue* pos = member(o, "button_position")) readPoint(*pos, p->buttonPosition);
    readInt(o, "open_rate", p->openRate);
    readInt(o, "target", p->target);
    return p;
}

Model::EventPacket* readEvent(const JValue& o) {
    auto* p = newPacket<Model::EventPacket>();
    readTextInt(o, "id", p->id);
    readTextInt(o, "open_rate", p->openRate);
    if (const JValue* a = arrayAt(o, "product_id")) {
        for (const JValue& e : a->GetArray())
            if (e.IsString()) p->productIds.push_back(kPackagePrefix + textOf(e));
    }
    if (const JValue* a = arrayAt(o, "button_position")) {
        for (const JValue& e : a->GetArray()) {
            engine::Vec2 point;
            if (readPoint(e, point)) p->buttonPositions.push_back(point);
        }
    }
    if (const JValue* a = arrayAt(o, "button_name")) {
        for (const JValue& e : a->GetArray())
            if (e.IsString()) p->buttonNames.push_back(textOf(e));
    }
    readString(o, "picture", p->picture);
    return p;
}

Model::HotelPacket* readHotel(const JValue& o) {
    auto* p = newPacket<Model::HotelPacket>();
    readTextInt(o, "hotel_id", p->hotelId);
    readTextInt(o, "version", p->version);
    readString(o, "name", p->name);
    readTextInt(o, "open_level", p->openLevel);
    readString(o, "short_name", p->shortName);
    readString(o, "url", p->url);
    readString(o, "checksum", p->checksum);
    readString(o, "machine_type", p->machineType);
    readString(o, "machine_theme", p->machineTheme);
    return p;
}

Model::ThemePacket* readTheme(const JValue& o) {
    auto* p = newPacket<Model::ThemePacket>();
    readTextInt(o, "version", p->version);
    readString(o, "name", p->name);
    readTextInt(o, "hotel_id", p->hotelId);
    readTextInt(o, "type", p->type);
    readString(o, "category", p->category);
    readTextInt(o, "column_cnt", p->columnCount);
    readTextInt(o, "fixed_cost", p->fixedCost);
    readRows(arrayAt(o, "bonus_game_score"), p->category == "bingo" ? p->bingoBonusGameScore : p->bonusGameScore,
             false, true);
    readTextInt(o, "bonus_game_type", p->bonusGameType);
    readTextInt(o, "line", p->line);
    readTextInt(o, "bet_min", p->betMin);
    readTextInt(o, "card_max", p->cardMax);
    readString(o, "checksum", p->checksum);
    readString(o, "url", p->url);
    readTextInt64(o, "jackpot_coin", p->jackpotCoin);
    readTextInt(o, "bgm_id", p->bgmId);
    readString(o, "jackpot_last_win_text", p->jackpotLastWinText);
    readRows(arrayAt(o, "payout"), p->payout, false, false);
    readRows(arrayAt(o, "item_reward"), p->itemReward, false, false);
    readIntsSkipping(arrayAt(o, "xp_daub"), p->xpDaub);
    return p;
}

Model::LeaderboardPacket* readLeaderboard(const JValue& o) {
    auto* p = newPacket<Model::LeaderboardPacket>();
    readTextInt(o, "rank", p->rank);
    readTextInt(o, "user_id", p->userId);
    readString(o, "name", p->name);
    readString(o, "picture", p->picture);
    readTextInt(o, "level", p->level);
    readTextInt64(o, "totalwin", p->totalWin);
    return p;
}

Model::FriendPacket* readFriend(const JValue& o) {
    auto* p = newPacket<Model::FriendPacket>();
    readString(o, "id", p->id);
    readString(o, "first_name", p->firstName);
    readString(o, "last_name", p->lastName);
    readString(o, "picture", p->picture);
    readBool(o, "installed", p->installed);
    readTextInt(o, "level", p->level);
    readTextBool(o, "is_sent_gift", p->isSentGift);
    return p;
}

Model::InvitePacket* readInvite(const JValue& o) {
    auto* p = newPacket<Model::InvitePacket>();
    readString(o, "id", p->id);
    readString(o, "name", p->name);
    readString(o, "picture", p->picture);
    return p;
}

Model::InboxPacket* readInbox(const JValue& o) {
    auto* p = newPacket<Model::InboxPacket>();
    readTextInt(o, "id", p->id);
    readString(o, "from", p->from);
    readString(o, "facebook_name", p->facebookName);
    readString(o, "facebook_pic", p->facebookPic);
    readString(o, "type", p->type);
    readTextInt(o, "coins", p->coins);
    readTextInt(o, "chips", p->chips);
    readString(o, "message", p->message);
    return p;
}

Model::ProductPacket* readProduct(const JValue& o) {
    auto* p = newPacket<Model::ProductPacket>();
    if (const JValue* id = member(o, "product_id"); id && id->IsString()) p->productId = kPackagePrefix + textOf(*id);
    readTextInt(o, "product_type", p->productType);
    readTextInt(o, "price", p->price);
    readTextInt(o, "quantity", p->quantity);
    readTextInt(o, "quantity_special", p->quantitySpecial);
    readTextInt(o, "bonus_rate", p->bonusRate);
    readTextInt(o, "level", p->level);
    return p;
}

Model::CollectionPacket* readCollection(const JValue& list, const JValue* info) {
    auto* p = newPacket<Model::CollectionPacket>();
    for (const JValue& e : list.GetArray()) {
        const JValue* id = member(e, "id");
        const JValue* values = arrayAt(e, "values");
        if (!id || !id->IsInt() || !values) continue;
        Model::IntList counts;
        readIntsZeroing(values, counts);
        p->collections[id->GetInt()] = std::move(counts);
    }
    if (present(info)) {
        readIntsZeroing(arrayAt(*info, "completion"), p->completion);
        readIntsZeroing(arrayAt(*info, "rewarded"), p->rewarded);
    }
    return p;
}

void readFloatsFromInts(const JValue* array, std::vector<float>& out) {
    if (!array) return;
    for (const JValue& e : array->GetArray())
        if (e.IsInt()) out.push_back(static_cast<float>(e.GetInt()));
}

Model::BingoPacket* readBingo(const JValue& o) {
    auto* p = newPacket<Model::BingoPacket>();
    readInt(o, "bot_count", p->botCount);
    readInt(o, "bingoable_percent", p->bingoablePercent);
    readInt(o, "item_cool", p->itemCool);
    readInt(o, "collection_redraw", p->collectionRedraw);
    readInt(o, "collection_percent", p->collectionPercent);
    readInt(o, "bot_coin", p->botCoin);
    readInt(o, "bot_chip", p->botChip);
    readInt(o, "bot_chest", p->botChest);
    readInt(o, "bot_daubx1", p->botDaubx1);
    readInt(o, "bot_daubx2", p->botDaubx2);
    readInt(o, "bot_daubx3", p->botDaubx3);
    readInt(o, "bot_daubx4", p->botDaubx4);
    readInt(o, "bot_instantx1", p->botInstantx1);
    readInt(o, "bot_instantx2", p->botInstantx2);
    readInt(o, "bot_max_card", p->botMaxCard);
    readFloatsFromInts(arrayAt(o, "bot_card_dist"), p->botCardDist);
    readFloatsFromInts(arrayAt(o, "bot_miss_rate"), p->botMissRate);
    return p;
}

Model::SlotResultPacket* readSlot(const JValue& o) {
    auto* p = newPacket<Model::SlotResultPacket>();
    readInt(o, "wild_count", p->wildCount);
    readInt(o, "bonus_count", p->bonusCount);
    readInt(o, "win_count", p->winCount);
    readString(o, "last_jackpot", p->lastJackpot);
    readIntsZeroing(arrayAt(o, "bonus_point"), p->bonusPoint);
    readIntsZeroing(arrayAt(o, "scatter_point"), p->scatterPoint);
    readIntsZeroing(arrayAt(o, "win_lines"), p->winLines);
    readIntsZeroing(arrayAt(o, "win_image_count"), p->winImageCount);
    readRows(arrayAt(o, "win_point"), p->winPoint, true, false);
    readInt(o, "total_score", p->totalScore);
    readInt(o, "spin_exp", p->spinExp);
    readBool(o, "level_up", p->levelUp);
    readTextInt64(o, "jackpot_current", p->jackpotCurrent);
    readTextInt64(o, "jackpot_earned", p->jackpotEarned);
    readBool(o, "is_jackpot", p->isJackpot);
    readRows(arrayAt(o, "result_data"), p->resultData, true, false);
    readInt(o, "collection_position", p->collectionPosition);
    readInt(o, "collection_item", p->collectionItem);
    return p;
}

// ---- top level ----------------------------------------------------------------------------

// A key holding one packet: present and not null gives the packet (defaults for a non-object).
template <class T, class Reader>
void singleKey(const JValue& root, const char* jsonKey, const char* mapKey, Model::PacketMap& map, Reader read) {
    const JValue* v = member(root, jsonKey);
    if (present(v)) map.insert(mapKey, read(*v));
}

// A key holding a list of packets; null and non-object elements give default packets in place.
template <class T, class Reader>
void listKey(const JValue& root, const char* jsonKey, const char* mapKey, bool keepEmpty, Model::PacketMap& map,
          Reader read) {
    const JValue* v = arrayAt(root, jsonKey);
    if (!v || (v->Empty() && !keepEmpty)) return;
    auto* array = Model::PacketArray<T>::create();
    array->items.reserve(v->Size());
    for (const JValue& e : v->GetArray()) array->items.pushBack(read(e));
    map.insert(mapKey, array);
}

void readTuning(const JValue& root) {
    readInt(root, "message_life", StaticVars::s_message_life);
    readInt(root, "autodaub_base_cost", StaticVars::s_autodaub_base_cost);
    readInt(root, "cardchange_base_cost", StaticVars::s_cardchange_base_cost);
    readInt(root, "daily_base", StaticVars::s_daily_base);
    readInt(root, "daily_level_base", StaticVars::s_daily_level_base);
    readInt(root, "bonus_coin", StaticVars::s_bonus_coin);
    readInt(root, "bonus_chip", StaticVars::s_bonus_chip);

    const JValue* betData = member(root, "bet_data");
    if (!present(betData)) return;
    const JValue* maxBet = arrayAt(*betData, "max_bet");
    if (!maxBet) return;
    StaticVars::s_maxBetInfo.clear();
    StaticVars::s_maxBetInfo.reserve(maxBet->Size());
    for (const JValue& e : maxBet->GetArray()) {
        Model::BetInfoPacket row;
        readTextInt(e, "level", row.level);
        readTextInt(e, "value", row.value);
        StaticVars::s_maxBetInfo.push_back(row);
    }
}

void readRoot(const JValue& root, Model::PacketMap& map) {
    using namespace Model;
    singleKey<ResultPacket>(root, "result_packet", "RESULT_PACKET", map, readResult);
    readTuning(root);

    const JValue* maintenance = member(root, "maintain_notice");
    if (present(maintenance)) {
        const JValue* notice = member(*maintenance, "notice");
        if (notice && notice->IsString()) map.insert("MAINTENANCE", engine::String::create(textOf(*notice)));
    }
    singleKey<UpdatePacket>(root, "update_notice", "UPDATE_PACKET", map, readUpdate);
    singleKey<Notice>(root, "reward_packet", "REWARD", map, readNotice);
    singleKey<UserPacket>(root, "user_packet", "USER_PACKET", map, readUser);
    listKey<PromotionPacket>(root, "promotion_packet", "PROMOTION_PACKETS", false, map, readPromotion);
    listKey<NewsPacket>(root, "news_packet", "NEWS_PACKETS", false, map, readNews);
    singleKey<EventPacket>(root, "event_packet", "EVENT_PACKET", map, readEvent);
    listKey<HotelPacket>(root, "hotel_packet", "HOTEL_PACKETS", false, map, readHotel);
    listKey<ThemePacket>(root, "theme_packet", "THEME_PACKETS", true, map, readTheme);
    listKey<LeaderboardPacket>(root, "leaderboard_packet", "LEADERBOARD_PACKETS", false, map, readLeaderboard);
    singleKey<LeaderboardPacket>(root, "myrank_packet", "MYRANK_PACKETS", map, readLeaderboard);
    listKey<FriendPacket>(root, "friend_packet", "FRIEND_PACKETS", false, map, readFriend);
    listKey<InvitePacket>(root, "invite_packet", "INVITE_PACKETS", false, map, readInvite);
    listKey<InboxPacket>(root, "inbox_packet", "INBOX_PACKETS", false, map, readInbox);
    listKey<ProductPacket>(root, "product_packet", "PRODUCT_PACKETS", false, map, readProduct);
    if (const JValue* collection = arrayAt(root, "collection_packet"))
        map.insert("COLLECTION_PACKET", readCollection(*collection, member(root, "collection_info_packet")));
    singleKey<BingoPacket>(root, "config_packet", "BINGOCONFIG_PACKET", map, readBingo);
    singleKey<SlotResultPacket>(root, "slot_packet", "SLOT_PACKET", map, readSlot);
}

} // namespace

std::unique_ptr<Model::PacketMap> HttpUtil::parse(const char* text) {
    if (!text) return nullptr;
    std::size_t length = strnlen(text, kMaxAnswerBytes + 1);
    if (length > kMaxAnswerBytes) {
        engine::log("HttpUtil: answer over %zu bytes refused", kMaxAnswerBytes);
        return nullptr;
    }
    // Iterative parsing keeps a deeply nested answer off the call stack.
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(text, length);
    if (doc.HasParseError() || !(doc.IsObject() || doc.IsArray())) return nullptr;

    auto map = std::make_unique<Model::PacketMap>();
    if (doc.IsObject()) readRoot(doc, *map);
    return map;
}
