/*
 * Builds "::"-joined request texts, cuts replies into a code and fields, and applies inbox
 * collections to a player. The functions keep no state of their own; applyCollect alone writes,
 * into the player it is handed. Texts made from strings pass isJoinable first, while those made
 * from ints cannot contain a separator. Item codes are resolved through a single table, so an
 * item's frame and its counter come from the same row.
 */
#include "SocialRules.h"

#include "Model.h"
#include "WqLib.h"

#include <cstdio>
#include <cstdlib>

namespace social {

bool isJoinable(const std::string& part) {
    // "a:" joined as "a:::b" would split differently; a lone ':' at either end is refused too.
    if (part.empty()) return true;
    return part.find("::") == std::string::npos && part.front() != ':' && part.back() != ':';
}

// Empty parts are accepted and keep their place: "t", "" and "b" give "t::::b", still three
// fields.
std::string facebookListParams(const std::string& token, const std::string& facebookId, const std::string& bundleId) {
    if (!isJoinable(token) || !isJoinable(facebookId) || !isJoinable(bundleId)) return "";
    return token + "::" + facebookId + "::" + bundleId;
}

std::string inboxParams(int userId) { return std::to_string(userId); }

std::string sendGiftParams(const std::string& facebookId, const std::string& friendId, const std::string& bundleId) {
    // Of the three ids only the friend's must be non-empty.
    if (friendId.empty() || !isJoinable(facebookId) || !isJoinable(friendId) || !isJoinable(bundleId)) return "";
    return facebookId + "::" + friendId + "::gift" + "::facebook" + "::" + bundleId;
}

std::string collectParams(int userId, int messageId) {
    // Two ints of at most 11 characters, the separator and the end mark take 25 bytes, so 48
    // cannot truncate.
    char text[48];
    std::snprintf(text, sizeof text, "%d::%d", userId, messageId);
    return text;
}

std::string leaderboardParams(int themeId, int userId) {
    char text[48];
    std::snprintf(text, sizeof text, "%i::%i", themeId, userId);
    return text;
}

Reply parseReply(const std::string& message) {
    Reply reply;
    std::vector<std::string> parts = split(message, '?');
    // Without this return, parts[0] and begin() + 1 would be undefined on an empty list.
    if (parts.empty()) return reply;
    reply.code = parts[0];
    reply.fields.assign(parts.begin() + 1, parts.end());
    return reply;
}

namespace {
struct ItemRow {
    int code;
    int Model::UserPacket::*counter;
    const char* frame;
};
// Searched by code, so row order is free. Frames repeat (codes 1 and 4 share one), so a frame does
// not identify an item.
const ItemRow kItems[] = {
    {0, &Model::UserPacket::itemChest, "inbox_item6.png"},     {1, &Model::UserPacket::itemDaubx1, "inbox_item3.png"},
    {2, &Model::UserPacket::itemInstantx1, "inbox_item5.png"}, {3, &Model::UserPacket::itemDaubx2, "inbox_item4.png"},
    {4, &Model::UserPacket::itemDaubx3, "inbox_item3.png"},    {5, &Model::UserPacket::itemDaubx4, "inbox_item4.png"},
    {6, &Model::UserPacket::itemInstantx2, "inbox_item9.png"}, {-2, &Model::UserPacket::itemCoins, "inbox_item1.png"},
    {-1, &Model::UserPacket::itemChips, "inbox_item2.png"},
};
const ItemRow* itemRow(int code) {
    for (const ItemRow& row : kItems)
        if (row.code == code) return &row;
    return nullptr;
}
} // namespace

const char* itemFlashFrame(int itemCode) {
    const ItemRow* row = itemRow(itemCode);
    return row ? row->frame : nullptr;
}

// The pointer leads into player itself and is valid only as long as that packet lives.
int* itemCounter(Model::UserPacket& player, int itemCode) {
    const ItemRow* row = itemRow(itemCode);
    return row ? &(player.*(row->counter)) : nullptr;
}

bool applyCollect(Model::UserPacket& player, const std::string& kind, int coins, int chips, int itemCode) {
    // Must come before the msgCount step, so a refusal changes nothing; the dereference further
    // down relies on it too.
    if (kind == "response" && !itemCounter(player, itemCode)) return false;
    if (player.msgCount > 0) --player.msgCount;
    if (kind == "gift" || kind == "reward") {
        player.coins += coins;
        player.chips += chips;
    } else if (kind == "response") {
        *itemCounter(player, itemCode) += 1;
    }
    return true;
}

// Widened first because the absolute value of INT_MIN does not fit an int. 999 and -999 stay,
// -1000 gives 0.
int shownLevel(int level) { return std::abs(static_cast<long long>(level)) >= 1000 ? 0 : level; }

std::string rankText(int rank) { return rank < 1 ? std::string("\xE2\x80\x94") : std::to_string(rank); }

bool isGifAddress(const std::string& url) {
    const std::size_t dot = url.rfind('.');
    // Case and trailing text count: "a.GIF" and "a.gif?x=1" are both false. A final '.' leaves an
    // empty rest, which compare accepts.
    return dot != std::string::npos && url.compare(dot + 1, std::string::npos, "gif") == 0;
}

std::string inviteIdText(const std::vector<std::string>& ids) {
    std::string text;
    for (const std::string& id : ids) {
        // "1", "", "2,3", "4" become "1,4,"; the last comma stays.
        if (id.empty() || id.find(',') != std::string::npos) continue;
        text += id + ",";
    }
    return text;
}

} // namespace social
