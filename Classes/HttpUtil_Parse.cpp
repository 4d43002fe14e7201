// The answer parser: one JSON document into a packet map. Every field is read with the JSON kind
// the server sends it in; anything else leaves the field at its default.
#include "HttpUtil.h"

#include "StaticVars.h"
#include "base/Log.h"
#include "platform/BoxedValues.h"

#include <rapidjson/document.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

using JValue = rapidjson::Value;

// Joined directly to a product's suffix in readEvent and readProduct. No separator is added, so a
// dot between the two has to come with the suffix.
const char* const kPackagePrefix = "com.brenmoorinteractive.quendiro";

// ---- value kinds --------------------------------------------------------------------------

const JValue* member(const JValue& object, const char* key) {
    // RapidJSON's FindMember may only be called on an object. Testing here lets callers pass a
    // value of whatever kind the answer holds, such as an unchecked list element.
    if (!object.IsObject()) return nullptr;
    // If a key occurs twice in the object, the first occurrence is the one found.
    auto it = object.FindMember(key);
    // The pointer leads into the parsed document and is valid only while that document lives. A
    // JSON null is returned as a value, not as nullptr, which is why present() exists.
    return it == object.MemberEnd() ? nullptr : &it->value;
}

bool present(const JValue* v) { return v && !v->IsNull(); }

// A string up to its first NUL.
std::string textOf(const JValue& v) { return std::string(v.GetString()); }

// Any JSON number as an int: truncated toward zero, saturating at the int range.
int numberToInt(const JValue& v) {
    // IsInt holds only for a number written as an integer that fits 32 bits. 7 returns here, while
    // 7.0 is stored as a double and falls through to the last steps.
    if (v.IsInt()) return v.GetInt();
    // Whatever gets here is outside the int range, so its sign alone picks the limit: 3000000000
    // gives INT_MAX and -3000000000 gives INT_MIN.
    if (v.IsInt64()) return v.GetInt64() < 0 ? INT_MIN : INT_MAX;
    // Only integers above the signed 64-bit range are left for this test, and they are all
    // positive.
    if (v.IsUint64()) return INT_MAX;
    // The value must be a number, because GetDouble may not be called on another kind. Both uses
    // in readUser test IsNumber first.
    double d = v.GetDouble();
    // Both limits are tested before the cast, because converting a double outside the int range is
    // undefined behaviour in C++.
    if (d >= 2147483647.0) return INT_MAX;
    if (d <= -2147483648.0) return INT_MIN;
    // The cast drops the fraction, so 2.9 becomes 2 and -2.9 becomes -2.
    return static_cast<int>(d);
}

// A missing key, a null and a value of another kind all come back as nullptr. The list readers
// below take nullptr as nothing to append, so this result can be passed to them unchecked.
const JValue* arrayAt(const JValue& o, const char* key) {
    const JValue* v = member(o, key);
    return v && v->IsArray() ? v : nullptr;
}

// Int elements appended; others skipped.
void readIntsSkipping(const JValue* array, Model::IntList& out) {
    // What out already holds is kept. [1, "2", 3.0, 4] appends 1 and 4, since 3.0 does not count
    // as an int, so an element's index may differ from its index in the JSON.
    if (!array) return;
    for (const JValue& e : array->GetArray())
        if (e.IsInt()) out.push_back(e.GetInt());
}

// Int elements appended; others appended as 0, so positions stay aligned.
void readIntsZeroing(const JValue* array, Model::IntList& out) {
    if (!array) return;
    // The current size is included because the elements are appended to whatever out already
    // holds.
    out.reserve(out.size() + array->Size());
    // [1, "2", 4] appends 1, 0, 4. A reader of the list cannot tell such a filled-in 0 from one
    // that was sent.
    for (const JValue& e : array->GetArray()) out.push_back(e.IsInt() ? e.GetInt() : 0);
}

// One row per array element; other elements give an empty row or none.
void readRows(const JValue* array, Model::IntTable& out, bool cellsAsZero, bool emptyRowForNonArray) {
    if (!array) return;
    for (const JValue& row : array->GetArray()) {
        if (!row.IsArray()) {
            // This decides whether row numbers keep matching the JSON. [[1], null, [2]] gives
            // three rows with the flag set, the middle one empty, and two rows without it.
            if (emptyRowForNonArray) out.emplace_back();
            continue;
        }
        // The row is added first and then filled in place through out.back(). An array without a
        // usable cell therefore still counts as a row.
        out.emplace_back();
        if (cellsAsZero)
            readIntsZeroing(&row, out.back());
        else
            readIntsSkipping(&row, out.back());
    }
}

// Int elements appended as floats; others skipped.
void readFloatsFromInts(const JValue* array, std::vector<float>& out) {
    // A number with a fraction is not an int and is skipped too: [10, 2.5, 20] appends 10 and 20.
    if (!array) return;
    for (const JValue& e : array->GetArray())
        if (e.IsInt()) out.push_back(static_cast<float>(e.GetInt()));
}

// The target is written only once both coordinates are known to be numbers, so on false the
// caller's point keeps its earlier value. The argument may be of any kind, because member()
// answers nullptr for a non-object.
bool readPoint(const JValue& o, engine::Vec2& out) {
    const JValue* x = member(o, "x");
    const JValue* y = member(o, "y");
    if (!x || !y || !x->IsNumber() || !y->IsNumber()) return false;
    out = engine::Vec2(static_cast<float>(x->GetDouble()), static_cast<float>(y->GetDouble()));
    return true;
}

// ---- field tables -------------------------------------------------------------------------

// One row of a packet's table: the JSON key, the member it fills and how its value is read.
// Rows are made by the functions below, named after the value kind they read, so a kind never
// meets a member of another type. A key that is absent, null or of another kind leaves the
// member as it is.
constexpr rapidjson::SizeType keyLength(const char* key) {
    // char_traits is used because its length can be evaluated at compile time, which the constexpr
    // field tables need.
    return static_cast<rapidjson::SizeType>(std::char_traits<char>::length(key));
}

// A row pairs a reader function with a pointer to a member of P. Keeping both as plain data lets a
// whole table be a compile-time constant that readFields walks for any packet type.
template <class P>
struct Field {
    using Reader = void (*)(const JValue& value, P& packet, const Field& field);
    // Only the pointer is kept, so the text has to outlive the row. The tables pass string
    // literals, which live as long as the program.
    const char* key;
    rapidjson::SizeType length; // of the key, so that a look-up need not measure it
    Reader read;
    // One of these is set for each row, by the constructor that matches the member's type. The
    // row's reader must use that same one, as reading another union member is undefined behaviour.
    union {
        int P::*asInt;
        long long P::*asInt64;
        bool P::*asBool;
        float P::*asFloat;
        std::string P::*asText;
        Model::IntList P::*asInts;
        Model::IntTable P::*asRows;
        std::vector<float> P::*asFloats;
    };
    // Overload resolution on the member pointer picks the constructor and with it the union
    // member. The reader is not checked against it here; the functions that make the rows keep the
    // two together.
    constexpr Field(const char* k, Reader r, int P::*m) : key(k), length(keyLength(k)), read(r), asInt(m) {}
    constexpr Field(const char* k, Reader r, long long P::*m) : key(k), length(keyLength(k)), read(r), asInt64(m) {}
    constexpr Field(const char* k, Reader r, bool P::*m) : key(k), length(keyLength(k)), read(r), asBool(m) {}
    constexpr Field(const char* k, Reader r, float P::*m) : key(k), length(keyLength(k)), read(r), asFloat(m) {}
    constexpr Field(const char* k, Reader r, std::string P::*m) : key(k), length(keyLength(k)), read(r), asText(m) {}
    constexpr Field(const char* k, Reader r, Model::IntList P::*m) : key(k), length(keyLength(k)), read(r), asInts(m) {}
    constexpr Field(const char* k, Reader r, Model::IntTable P::*m) : key(k), length(keyLength(k)), read(r), asRows(m) {}
    constexpr Field(const char* k, Reader r, std::vector<float> P::*m) : key(k), length(keyLength(k)), read(r), asFloats(m) {}
};

// Every reader here has the signature of Field::Reader and tests the JSON kind before it touches
// the packet. That test is also what rejects null, since readFields passes on whatever value it
// finds.
template <class P>
struct Read {
    using F = Field<P>;
    // A number written as a 32-bit integer.
    static void num(const JValue& v, P& p, const F& f) {
        // "5", 5.0 and 3000000000 all fail this test and leave the member unchanged. Nothing is
        // saturated here, unlike in numberToInt.
        if (v.IsInt()) p.*f.asInt = v.GetInt();
    }
    // A string, up to its first NUL.
    static void str(const JValue& v, P& p, const F& f) {
        if (v.IsString()) p.*f.asText = textOf(v);
    }
    // A string read as Model::textToInt, as 64 bits, as a flag (above 0) or as a float.
    static void strInt(const JValue& v, P& p, const F& f) {
        if (v.IsString()) p.*f.asInt = Model::textToInt(v.GetString());
    }
    static void strInt64(const JValue& v, P& p, const F& f) {
        if (v.IsString()) p.*f.asInt64 = Model::textToInt64(v.GetString());
    }
    static void strBool(const JValue& v, P& p, const F& f) {
        if (v.IsString()) p.*f.asBool = Model::textToInt(v.GetString()) > 0;
    }
    static void strFloat(const JValue& v, P& p, const F& f) {
        // The text goes through the integer parser before it becomes a float. A float holds every
        // whole number only up to 16777216, so a parsed 16777217 is stored as 16777216.
        if (v.IsString()) p.*f.asFloat = static_cast<float>(Model::textToInt(v.GetString()));
    }
    // true or false.
    static void boolean(const JValue& v, P& p, const F& f) {
        // The numbers 0 and 1 and quoted words are not accepted here; a flag sent as text needs
        // strBool.
        if (v.IsBool()) p.*f.asBool = v.GetBool();
    }
    // An array of ints, other elements as 0 (positions kept) or skipped.
    static void ints(const JValue& v, P& p, const F& f) {
        // The elements are appended to the member, so the list holds just the answer's values only
        // if it was empty before.
        if (v.IsArray()) readIntsZeroing(&v, p.*f.asInts);
    }
    static void intsOnly(const JValue& v, P& p, const F& f) {
        if (v.IsArray()) readIntsSkipping(&v, p.*f.asInts);
    }
    // An array of rows of ints as above; an element that is not an array gives no row.
    static void rows(const JValue& v, P& p, const F& f) {
        // With these flags, [[1, null], 5, [2]] gives the rows 1, 0 and 2: the bad cell becomes 0
        // and the bad row vanishes.
        if (v.IsArray()) readRows(&v, p.*f.asRows, true, false);
    }
    static void rowsOnly(const JValue& v, P& p, const F& f) {
        // Bad cells are dropped here as well as bad rows, so a row can come out shorter than it
        // was sent.
        if (v.IsArray()) readRows(&v, p.*f.asRows, false, false);
    }
    // An array of ints as floats, other elements skipped.
    static void floatsOnly(const JValue& v, P& p, const F& f) {
        if (v.IsArray()) readFloatsFromInts(&v, p.*f.asFloats);
    }
};

// The parameter type ties the reader to its member: naming a string member here does not compile.
// P is deduced from the member pointer, so table rows need no template arguments.
template <class P>
constexpr Field<P> num(const char* key, int P::*m) { return {key, &Read<P>::num, m}; }
template <class P>
constexpr Field<P> str(const char* key, std::string P::*m) { return {key, &Read<P>::str, m}; }
template <class P>
constexpr Field<P> strInt(const char* key, int P::*m) { return {key, &Read<P>::strInt, m}; }
template <class P>
constexpr Field<P> strInt64(const char* key, long long P::*m) { return {key, &Read<P>::strInt64, m}; }
// This and boolean both fill a bool member. The choice between them states how the flag is sent,
// as text or as JSON true or false, and the wrong one compiles but leaves the member at its
// default.
template <class P>
constexpr Field<P> strBool(const char* key, bool P::*m) { return {key, &Read<P>::strBool, m}; }
template <class P>
constexpr Field<P> strFloat(const char* key, float P::*m) { return {key, &Read<P>::strFloat, m}; }
template <class P>
constexpr Field<P> boolean(const char* key, bool P::*m) { return {key, &Read<P>::boolean, m}; }
template <class P>
constexpr Field<P> ints(const char* key, Model::IntList P::*m) { return {key, &Read<P>::ints, m}; }
template <class P>
constexpr Field<P> intsOnly(const char* key, Model::IntList P::*m) { return {key, &Read<P>::intsOnly, m}; }
template <class P>
constexpr Field<P> rows(const char* key, Model::IntTable P::*m) { return {key, &Read<P>::rows, m}; }
template <class P>
constexpr Field<P> rowsOnly(const char* key, Model::IntTable P::*m) { return {key, &Read<P>::rowsOnly, m}; }
template <class P>
constexpr Field<P> floatsOnly(const char* key, std::vector<float> P::*m) { return {key, &Read<P>::floatsOnly, m}; }

// The table drives the look-ups, so the order of keys in the JSON does not matter and keys without
// a row are ignored. N is deduced from the array, and a new row needs no count changed.
template <class P, std::size_t N>
void readFields(const JValue& o, P& p, const Field<P> (&fields)[N]) {
    // A value that is not an object leaves the packet untouched, which is how a null list element
    // becomes a default packet.
    if (!o.IsObject()) return;
    for (const Field<P>& f : fields) {
        // StringRef wraps the key with its stored length, so no copy of the text is made for the
        // look-up.
        auto it = o.FindMember(JValue(rapidjson::StringRef(f.key, f.length)));
        if (it != o.MemberEnd()) f.read(it->value, p, f);
    }
}

// ---- packets ------------------------------------------------------------------------------

template <class T>
T* newPacket() {
    auto* p = new T();
    // The packet is handed to the autorelease mechanism at once. The readers pass the pointer on
    // without owning it, and nobody up the call chain may delete it.
    p->autorelease();
    return p;
}

// The result is never null: unusable input still gives a packet with its defaults. singleKey and
// listKey insert what they get without testing it.
template <class T, std::size_t N>
T* readPacket(const JValue& o, const Field<T> (&fields)[N]) {
    T* p = newPacket<T>();
    readFields(o, *p, fields);
    return p;
}

// A reader for a packet that its table describes whole.
template <class T, std::size_t N>
auto tableReader(const Field<T> (&fields)[N]) {
    // The lambda refers to the table and does not copy it, so the table has to outlive the reader.
    // The constexpr arrays at namespace scope do; an array local to a function would not.
    return [&fields](const JValue& o) { return readPacket(o, fields); };
}

using Model::ResultPacket;
constexpr Field<ResultPacket> kResultFields[] = {
    num("status", &ResultPacket::status),
    str("message", &ResultPacket::message),
};

using Model::UpdatePacket;
constexpr Field<UpdatePacket> kUpdateFields[] = {
    str("notice", &UpdatePacket::notice),
    str("url", &UpdatePacket::url),
    str("version", &UpdatePacket::version),
    strInt("force_upgrade", &UpdatePacket::forceUpgrade),
};

using Model::Notice;
constexpr Field<Notice> kNoticeFields[] = {
    num("id", &Notice::id),
    str("description", &Notice::description),
    str("title", &Notice::title),
};

using Model::UserPacket;
// The numbers of this packet are expected as text: "level": "5" is read, while "level": 5 is
// ignored. Of these, only coins is kept in 64 bits.
constexpr Field<UserPacket> kUserFields[] = {
    strInt("user_id", &UserPacket::userId),
    str("user_code", &UserPacket::userCode),
    str("facebook_id", &UserPacket::facebookId),
    str("facebook_name", &UserPacket::facebookName),
    str("facebook_pic", &UserPacket::facebookPic),
    str("check_code", &UserPacket::checkCode),
    strInt("level", &UserPacket::level),
    strInt("exp", &UserPacket::exp),
    strInt("min_exp", &UserPacket::minExp),
    strInt("max_exp", &UserPacket::maxExp),
    strInt("max_card", &UserPacket::maxCard),
    strInt("min_self", &UserPacket::minSelf),
    strInt("max_bet", &UserPacket::maxBet),
    strInt("level_up_coins", &UserPacket::levelUpCoins),
    strInt("level_up_chips", &UserPacket::levelUpChips),
    strInt64("coins", &UserPacket::coins),
    strInt("chips", &UserPacket::chips),
    strInt("keys", &UserPacket::keys),
    strInt("item_coins", &UserPacket::itemCoins),
    strInt("item_chips", &UserPacket::itemChips),
    strInt("item_chest", &UserPacket::itemChest),
    strInt("item_daubx1", &UserPacket::itemDaubx1),
    strInt("item_daubx2", &UserPacket::itemDaubx2),
    strInt("item_daubx3", &UserPacket::itemDaubx3),
    strInt("item_daubx4", &UserPacket::itemDaubx4),
    strInt("item_instantx1", &UserPacket::itemInstantx1),
    strInt("item_instantx2", &UserPacket::itemInstantx2),
    strInt("msg_count", &UserPacket::msgCount),
    strInt("collect_count", &UserPacket::collectCount),
    strFloat("bonus_date", &UserPacket::bonusDate),
    strFloat("daily_event", &UserPacket::dailyEvent),
    strBool("review", &UserPacket::review),
};

Model::UserPacket* readUser(const JValue& o) {
    // The two arrays below are not in the table because its list readers take only elements that
    // are already 32-bit ints.
    auto* p = readPacket(o, kUserFields);
    // Free spins and bets take any number, saturated to an int; free spins skip other elements,
    // bets keep their place with 0.
    if (const JValue* a = arrayAt(o, "free_spin")) {
        // [1, "x", 2.7] gives the free spins 1 and 2.
        for (const JValue& e : a->GetArray())
            if (e.IsNumber()) p->freeSpin.push_back(numberToInt(e));
    }
    if (const JValue* a = arrayAt(o, "bet")) {
        // The same [1, "x", 2.7] gives the bets 1, 0 and 2, so an index into the list still
        // matches the server's.
        for (const JValue& e : a->GetArray()) p->bet.push_back(e.IsNumber() ? numberToInt(e) : 0);
    }
    return p;
}

using Model::PromotionPacket;
constexpr Field<PromotionPacket> kPromotionFields[] = {
    str("picture", &PromotionPacket::picture),
    str("url", &PromotionPacket::url),
    str("button_name", &PromotionPacket::buttonName),
    str("url_scheme", &PromotionPacket::urlScheme),
    strInt("open_rate", &PromotionPacket::openRate),
};

using Model::NewsPacket;
// open_rate is a JSON integer here but text in the promotion and event tables, so a row cannot be
// copied between them without checking its kind.
constexpr Field<NewsPacket> kNewsFields[] = {
    num("news_id", &NewsPacket::newsId),
    str("picture", &NewsPacket::picture),
    str("type", &NewsPacket::type),
    str("button_name", &NewsPacket::buttonName),
    num("open_rate", &NewsPacket::openRate),
    num("target", &NewsPacket::target),
};

Model::NewsPacket* readNews(const JValue& o) {
    auto* p = readPacket(o, kNewsFields);
    // One object is expected here, whereas an event's button_position is a list. If a coordinate
    // is missing, the packet's default position stays.
    if (const JValue* pos = member(o, "button_position")) readPoint(*pos, p->buttonPosition);
    return p;
}

using Model::EventPacket;
constexpr Field<EventPacket> kEventFields[] = {
    strInt("id", &EventPacket::id),
    strInt("open_rate", &EventPacket::openRate),
    str("picture", &EventPacket::picture),
};

Model::EventPacket* readEvent(const JValue& o) {
    auto* p = readPacket(o, kEventFields);
    // The three lists are filled independently, and each skips its unusable elements. An index
    // means the same button in all of them only when nothing was skipped.
    if (const JValue* a = arrayAt(o, "product_id")) {
        for (const JValue& e : a->GetArray())
            if (e.IsString()) p->productIds.push_back(kPackagePrefix + textOf(e));
    }
    if (const JValue* a = arrayAt(o, "button_position")) {
        for (const JValue& e : a->GetArray()) {
            // A fresh point for each element, so that no coordinates carry over from the one
            // before.
            engine::Vec2 point;
            if (readPoint(e, point)) p->buttonPositions.push_back(point);
        }
    }
    if (const JValue* a = arrayAt(o, "button_name")) {
        for (const JValue& e : a->GetArray())
            if (e.IsString()) p->buttonNames.push_back(textOf(e));
    }
    return p;
}

using Model::HotelPacket;
constexpr Field<HotelPacket> kHotelFields[] = {
    strInt("hotel_id", &HotelPacket::hotelId),
    strInt("version", &HotelPacket::version),
    str("name", &HotelPacket::name),
    strInt("open_level", &HotelPacket::openLevel),
    str("short_name", &HotelPacket::shortName),
    str("url", &HotelPacket::url),
    str("checksum", &HotelPacket::checksum),
    str("machine_type", &HotelPacket::machineType),
    str("machine_theme", &HotelPacket::machineTheme),
};

using Model::ThemePacket;
// The two row tables drop cells that are not ints, so a payout row [5, "x", 20] is stored as 5,
// 20. bonus_game_score is absent because its target depends on category.
constexpr Field<ThemePacket> kThemeFields[] = {
    strInt("version", &ThemePacket::version),
    str("name", &ThemePacket::name),
    strInt("hotel_id", &ThemePacket::hotelId),
    strInt("type", &ThemePacket::type),
    str("category", &ThemePacket::category),
    strInt("column_cnt", &ThemePacket::columnCount),
    strInt("fixed_cost", &ThemePacket::fixedCost),
    strInt("bonus_game_type", &ThemePacket::bonusGameType),
    strInt("line", &ThemePacket::line),
    strInt("bet_min", &ThemePacket::betMin),
    strInt("card_max", &ThemePacket::cardMax),
    str("checksum", &ThemePacket::checksum),
    str("url", &ThemePacket::url),
    strInt64("jackpot_coin", &ThemePacket::jackpotCoin),
    strInt("bgm_id", &ThemePacket::bgmId),
    str("jackpot_last_win_text", &ThemePacket::jackpotLastWinText),
    rowsOnly("payout", &ThemePacket::payout),
    rowsOnly("item_reward", &ThemePacket::itemReward),
    intsOnly("xp_daub", &ThemePacket::xpDaub),
};

Model::ThemePacket* readTheme(const JValue& o) {
    // The table has to run first: the choice of target below compares the category it reads. A
    // missing category counts as not "bingo" unless the packet's default says so.
    auto* p = readPacket(o, kThemeFields);
    // A bingo room's chest table has its own member; a row that is not an array stays as an
    // empty row.
    readRows(arrayAt(o, "bonus_game_score"), p->category == "bingo" ? p->bingoBonusGameScore : p->bonusGameScore,
             false, true);
    return p;
}

using Model::LeaderboardPacket;
// Shared by the list under leaderboard_packet and the single packet under myrank_packet, so a
// change here affects both.
constexpr Field<LeaderboardPacket> kLeaderboardFields[] = {
    strInt("rank", &LeaderboardPacket::rank),
    strInt("user_id", &LeaderboardPacket::userId),
    str("name", &LeaderboardPacket::name),
    str("picture", &LeaderboardPacket::picture),
    strInt("level", &LeaderboardPacket::level),
    strInt64("totalwin", &LeaderboardPacket::totalWin),
};

using Model::FriendPacket;
// The two flags arrive differently: installed as JSON true or false, is_sent_gift as text that
// counts as set when above 0. The id stays text here, while the inbox table turns its own into an
// int.
constexpr Field<FriendPacket> kFriendFields[] = {
    str("id", &FriendPacket::id),
    str("first_name", &FriendPacket::firstName),
    str("last_name", &FriendPacket::lastName),
    str("picture", &FriendPacket::picture),
    boolean("installed", &FriendPacket::installed),
    strInt("level", &FriendPacket::level),
    strBool("is_sent_gift", &FriendPacket::isSentGift),
};

using Model::InvitePacket;
constexpr Field<InvitePacket> kInviteFields[] = {
    str("id", &InvitePacket::id),
    str("name", &InvitePacket::name),
    str("picture", &InvitePacket::picture),
};

using Model::InboxPacket;
constexpr Field<InboxPacket> kInboxFields[] = {
    strInt("id", &InboxPacket::id),
    str("from", &InboxPacket::from),
    str("facebook_name", &InboxPacket::facebookName),
    str("facebook_pic", &InboxPacket::facebookPic),
    str("type", &InboxPacket::type),
    strInt("coins", &InboxPacket::coins),
    strInt("chips", &InboxPacket::chips),
    str("message", &InboxPacket::message),
};

using Model::ProductPacket;
constexpr Field<ProductPacket> kProductFields[] = {
    strInt("product_type", &ProductPacket::productType),
    strInt("price", &ProductPacket::price),
    strInt("quantity", &ProductPacket::quantity),
    strInt("quantity_special", &ProductPacket::quantitySpecial),
    strInt("bonus_rate", &ProductPacket::bonusRate),
    strInt("level", &ProductPacket::level),
};

Model::ProductPacket* readProduct(const JValue& o) {
    // The product id is left out of the table because the prefix has to be added. Without a string
    // id it keeps its default and gets no bare prefix.
    auto* p = readPacket(o, kProductFields);
    // The server sends the product's suffix; the store knows it by the full name.
    if (const JValue* id = member(o, "product_id"); id && id->IsString()) p->productId = kPackagePrefix + textOf(*id);
    return p;
}

// Joins two top-level keys in one packet. The list must already be known to be an array, which
// readRoot ensures through arrayAt; info may be nullptr.
Model::CollectionPacket* readCollection(const JValue& list, const JValue* info) {
    auto* p = newPacket<Model::CollectionPacket>();
    for (const JValue& e : list.GetArray()) {
        const JValue* id = member(e, "id");
        const JValue* values = arrayAt(e, "values");
        // An entry needs both an integer id and an array of values. One with "id": "3" is passed
        // over whole, because the id is the key it would be stored under.
        if (!id || !id->IsInt() || !values) continue;
        Model::IntList counts;
        readIntsZeroing(values, counts);
        // Assignment replaces, so if two entries share an id the later one wins.
        p->collections[id->GetInt()] = std::move(counts);
    }
    // The test must come before the dereference. If info is some other non-object, arrayAt yields
    // nullptr and both lists stay as they were.
    if (present(info)) {
        readIntsZeroing(arrayAt(*info, "completion"), p->completion);
        readIntsZeroing(arrayAt(*info, "rewarded"), p->rewarded);
    }
    return p;
}

using Model::BingoPacket;
// Unlike the user packet, this one expects unquoted integers throughout. The two float lists take
// whole numbers only, so 0.5 in them is skipped.
constexpr Field<BingoPacket> kBingoFields[] = {
    num("bot_count", &BingoPacket::botCount),
    num("bingoable_percent", &BingoPacket::bingoablePercent),
    num("item_cool", &BingoPacket::itemCool),
    num("collection_redraw", &BingoPacket::collectionRedraw),
    num("collection_percent", &BingoPacket::collectionPercent),
    num("bot_coin", &BingoPacket::botCoin),
    num("bot_chip", &BingoPacket::botChip),
    num("bot_chest", &BingoPacket::botChest),
    num("bot_daubx1", &BingoPacket::botDaubx1),
    num("bot_daubx2", &BingoPacket::botDaubx2),
    num("bot_daubx3", &BingoPacket::botDaubx3),
    num("bot_daubx4", &BingoPacket::botDaubx4),
    num("bot_instantx1", &BingoPacket::botInstantx1),
    num("bot_instantx2", &BingoPacket::botInstantx2),
    num("bot_max_card", &BingoPacket::botMaxCard),
    floatsOnly("bot_card_dist", &BingoPacket::botCardDist),
    floatsOnly("bot_miss_rate", &BingoPacket::botMissRate),
};

using Model::SlotResultPacket;
// Cells keep their positions because bad elements become 0, but a row that is not an array is
// dropped and shifts those after it. The two 64-bit jackpot amounts are sent as text, the other
// numbers as JSON integers.
constexpr Field<SlotResultPacket> kSlotFields[] = {
    num("wild_count", &SlotResultPacket::wildCount),
    num("bonus_count", &SlotResultPacket::bonusCount),
    num("win_count", &SlotResultPacket::winCount),
    str("last_jackpot", &SlotResultPacket::lastJackpot),
    ints("bonus_point", &SlotResultPacket::bonusPoint),
    ints("scatter_point", &SlotResultPacket::scatterPoint),
    ints("win_lines", &SlotResultPacket::winLines),
    ints("win_image_count", &SlotResultPacket::winImageCount),
    rows("win_point", &SlotResultPacket::winPoint),
    num("total_score", &SlotResultPacket::totalScore),
    num("spin_exp", &SlotResultPacket::spinExp),
    boolean("level_up", &SlotResultPacket::levelUp),
    strInt64("jackpot_current", &SlotResultPacket::jackpotCurrent),
    strInt64("jackpot_earned", &SlotResultPacket::jackpotEarned),
    boolean("is_jackpot", &SlotResultPacket::isJackpot),
    rows("result_data", &SlotResultPacket::resultData),
    num("collection_position", &SlotResultPacket::collectionPosition),
    num("collection_item", &SlotResultPacket::collectionItem),
};

// One row of the server's bet table.
using Model::BetInfoPacket;
constexpr Field<BetInfoPacket> kBetInfoFields[] = {
    strInt("level", &BetInfoPacket::level),
    strInt("value", &BetInfoPacket::value),
};

// The tuning values read from any answer, kept in the game state.
struct TuningValue {
    const char* key;
    // Points straight at the static variable, so a new tuning value needs only a row in the table
    // below. The address of a static object is a constant, which lets that table be constexpr.
    int* value;
};
constexpr TuningValue kTuningValues[] = {
    {"message_life", &StaticVars::s_message_life},
    {"autodaub_base_cost", &StaticVars::s_autodaub_base_cost},
    {"cardchange_base_cost", &StaticVars::s_cardchange_base_cost},
    {"daily_base", &StaticVars::s_daily_base},
    {"daily_level_base", &StaticVars::s_daily_level_base},
    {"bonus_coin", &StaticVars::s_bonus_coin},
    {"bonus_chip", &StaticVars::s_bonus_chip},
};

// ---- top level ----------------------------------------------------------------------------

// A key holding one packet: present and not null gives the packet (defaults for a non-object).
template <class T, class Reader>
void singleKey(const JValue& root, const char* jsonKey, const char* mapKey, Model::PacketMap& map, Reader read) {
    const JValue* v = member(root, jsonKey);
    // An empty object, or even a plain number, still inserts a packet of defaults. A map without
    // the key thus means that the answer had no such part or a null one.
    if (present(v)) map.insert(mapKey, read(*v));
}

// A key holding a list of packets; null and non-object elements give default packets in place.
template <class T, class Reader>
void listKey(const JValue& root, const char* jsonKey, const char* mapKey, bool keepEmpty, Model::PacketMap& map,
          Reader read) {
    const JValue* v = arrayAt(root, jsonKey);
    // With keepEmpty an empty list still puts an empty array in the map, so it can be told from a
    // missing key. Without it both leave the map unchanged.
    if (!v || (v->Empty() && !keepEmpty)) return;
    auto* array = Model::PacketArray<T>::create();
    array->items.reserve(v->Size());
    // Each element yields exactly one packet, so the array has the length and order of the JSON
    // list.
    for (const JValue& e : v->GetArray()) array->items.pushBack(read(e));
    map.insert(mapKey, array);
}

// Writes to the shared game state instead of the map. It runs for every answer whose top level is
// an object, and its effect outlasts the returned map.
void readTuning(const JValue& root) {
    for (const TuningValue& t : kTuningValues) {
        const JValue* v = member(root, t.key);
        // An answer without the key, or with a quoted number, keeps the value set earlier.
        if (v && v->IsInt()) *t.value = v->GetInt();
    }

    const JValue* betData = member(root, "bet_data");
    if (!present(betData)) return;
    const JValue* maxBet = arrayAt(*betData, "max_bet");
    if (!maxBet) return;
    // The old table is dropped only once a new array is known to be there, so an answer without
    // one keeps it. An empty array does clear it.
    StaticVars::s_maxBetInfo.clear();
    StaticVars::s_maxBetInfo.reserve(maxBet->Size());
    for (const JValue& e : maxBet->GetArray()) {
        Model::BetInfoPacket row;
        // The row is a plain local copied into the list, so it needs no autoreleased packet. An
        // element that is not an object adds a row of defaults.
        readFields(e, row, kBetInfoFields);
        StaticVars::s_maxBetInfo.push_back(row);
    }
}

// Each key is read on its own: a missing or odd one does not stop the others, and several can
// appear in one answer. The upper-case names are the keys under which callers find the packets in
// the map.
void readRoot(const JValue& root, Model::PacketMap& map) {
    using namespace Model;
    singleKey<ResultPacket>(root, "result_packet", "RESULT_PACKET", map, tableReader(kResultFields));
    readTuning(root);

    const JValue* maintenance = member(root, "maintain_notice");
    if (present(maintenance)) {
        const JValue* notice = member(*maintenance, "notice");
        // This entry is an engine string, not a packet, and it appears only when the notice is
        // text. Code that takes it from the map must treat it as that type.
        if (notice && notice->IsString()) map.insert("MAINTENANCE", engine::String::create(textOf(*notice)));
    }
    singleKey<UpdatePacket>(root, "update_notice", "UPDATE_PACKET", map, tableReader(kUpdateFields));
    singleKey<Notice>(root, "reward_packet", "REWARD", map, tableReader(kNoticeFields));
    singleKey<UserPacket>(root, "user_packet", "USER_PACKET", map, readUser);
    listKey<PromotionPacket>(root, "promotion_packet", "PROMOTION_PACKETS", false, map, tableReader(kPromotionFields));
    listKey<NewsPacket>(root, "news_packet", "NEWS_PACKETS", false, map, readNews);
    singleKey<EventPacket>(root, "event_packet", "EVENT_PACKET", map, readEvent);
    listKey<HotelPacket>(root, "hotel_packet", "HOTEL_PACKETS", false, map, tableReader(kHotelFields));
    // The only list that is kept when empty.
    listKey<ThemePacket>(root, "theme_packet", "THEME_PACKETS", true, map, readTheme);
    listKey<LeaderboardPacket>(root, "leaderboard_packet", "LEADERBOARD_PACKETS", false, map, tableReader(kLeaderboardFields));
    singleKey<LeaderboardPacket>(root, "myrank_packet", "MYRANK_PACKETS", map, tableReader(kLeaderboardFields));
    listKey<FriendPacket>(root, "friend_packet", "FRIEND_PACKETS", false, map, tableReader(kFriendFields));
    listKey<InvitePacket>(root, "invite_packet", "INVITE_PACKETS", false, map, tableReader(kInviteFields));
    listKey<InboxPacket>(root, "inbox_packet", "INBOX_PACKETS", false, map, tableReader(kInboxFields));
    listKey<ProductPacket>(root, "product_packet", "PRODUCT_PACKETS", false, map, readProduct);
    // The info key is used only together with the list; without collection_packet it is ignored.
    // An empty list still inserts a packet.
    if (const JValue* collection = arrayAt(root, "collection_packet"))
        map.insert("COLLECTION_PACKET", readCollection(*collection, member(root, "collection_info_packet")));
    singleKey<BingoPacket>(root, "config_packet", "BINGOCONFIG_PACKET", map, tableReader(kBingoFields));
    singleKey<SlotResultPacket>(root, "slot_packet", "SLOT_PACKET", map, tableReader(kSlotFields));
}

} // namespace

// nullptr means the text was missing, too long, not valid JSON or a bare scalar. An empty map
// means that the JSON was accepted but held none of the known keys.
std::unique_ptr<Model::PacketMap> HttpUtil::parse(const char* text) {
    if (!text) return nullptr;
    // The count stops one byte past the limit, so a huge text is not measured to its end. That
    // extra byte separates a text of exactly the limit, which is accepted, from a longer one.
    std::size_t length = strnlen(text, kMaxAnswerBytes + 1);
    if (length > kMaxAnswerBytes) {
        engine::log("HttpUtil: answer over %zu bytes refused", kMaxAnswerBytes);
        return nullptr;
    }
    // Iterative parsing keeps a deeply nested answer off the call stack.
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(text, length);
    // A lone value such as 5 or "ok" is valid JSON but is refused here.
    if (doc.HasParseError() || !(doc.IsObject() || doc.IsArray())) return nullptr;

    auto map = std::make_unique<Model::PacketMap>();
    // A top-level array passes the test above but has no keys to read, so [] returns an empty map.
    if (doc.IsObject()) readRoot(doc, *map);
    // The document is destroyed on return. Nothing in the map may point into it, which holds
    // because the readers copy numbers and build their own strings.
    return map;
}
