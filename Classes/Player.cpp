/*
 * Merges JSON answers into a vector of players that the caller owns; the functions keep no state
 * of their own. applyAnswer checks the answer, assigns players to slots by array position, then
 * queues spins on the slot with the matching id. takeDue drains those queues one tick at a time
 * and relies on the ascending countdowns that applyAnswer maintains. idsText also works on a
 * vector that applyAnswer has not yet grown to full size.
 */
#include "Player.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// atoll with the result held to [lo, hi].
long long numberOf(const char* text, long long lo, long long hi) {
    // strtoll gives 0 for text without a leading number and stops at the long long limits on
    // overflow, so the clamp below works on a defined value: "3000000000" held to the int range
    // gives 2147483647.
    const long long value = std::strtoll(text, nullptr, 10);
    return std::min(hi, std::max(lo, value));
}

// The value must be a JSON string, because GetString asserts on other types; callers check with
// isStringMember first.
int idOf(const rapidjson::Value& value) {
    return static_cast<int>(numberOf(value.GetString(), INT_MIN, INT_MAX));
}

// Null or absent counts as "none"; a string is taken; anything else keeps the old text.
void takeText(const rapidjson::Value& object, const char* key, std::string& field, const std::string& none) {
    auto member = object.FindMember(key);
    if (member == object.MemberEnd() || member->value.IsNull()) {
        field = none;
    } else if (member->value.IsString()) {
        field.assign(member->value.GetString(), member->value.GetStringLength());
    }
}

bool isStringMember(const rapidjson::Value& object, const char* key) {
    auto member = object.FindMember(key);
    return member != object.MemberEnd() && member->value.IsString();
}

} // namespace

// A slot the vector does not have yet counts as 0, so the text has kSlots ids even for a short
// vector: a single player 7 gives "7::0::0::0::0".
std::string PlayerRoster::idsText(const std::vector<Player>& players) {
    std::string text;
    for (int i = 0; i < kSlots; ++i) {
        if (i) text += "::";
        text += std::to_string(i < static_cast<int>(players.size()) ? players[i].player_id : 0);
    }
    return text;
}

std::string PlayerRoster::defaultName(int id) {
    // From the number, not from its text in the answer: "0042" and "42" both give "G42".
    return "G" + std::to_string(id).substr(0, 4);
}

bool PlayerRoster::applyAnswer(std::vector<Player>& players, const char* text, std::size_t length) {
    if (!text || length == 0) return false;
    rapidjson::Document doc;
    doc.Parse(text, length);
    if (doc.HasParseError() || !doc.IsObject()) return false;
    auto result = doc.FindMember("result_packet");
    if (result == doc.MemberEnd() || !result->value.IsObject()) return false;
    auto status = result->value.FindMember("status");
    if (status == result->value.MemberEnd() || !status->value.IsInt() || status->value.GetInt() != 0) return false;
    // Growing comes after the checks, so a rejected answer leaves even the size alone. From here
    // on, indexes below kSlots are valid.
    if (players.size() < static_cast<std::size_t>(kSlots)) players.resize(kSlots);

    // Players go before logs, so a spin in the same answer can find a player who has only just
    // taken a slot.
    auto list = doc.FindMember("players");
    if (list != doc.MemberEnd() && list->value.IsArray()) {
        const auto& array = list->value;
        const int count = std::min<int>(static_cast<int>(array.Size()), kSlots);
        for (int i = 0; i < count; ++i) {
            const auto& element = array[i];
            // A skipped element still uses up its position: element 2 belongs to slot 2 whatever
            // happened to element 1.
            if (!element.IsObject() || !isStringMember(element, "player_id")) continue;
            const int id = idOf(element["player_id"]);
            // A missing or zero id names nobody: the slot keeps what it shows.
            if (id <= 0 || id == players[i].player_id) continue;
            Player& slot = players[i];
            slot.player_id = id;
            takeText(element, "facebook_name", slot.name, defaultName(id));
            takeText(element, "facebook_pic", slot.pictureUrl, "");
            // The waiting spins belong to the slot's former player and must not be replayed under
            // the new one.
            slot.playLogs.clear();
        }
    }

    auto logs = doc.FindMember("play_logs");
    if (logs != doc.MemberEnd() && logs->value.IsArray()) {
        for (const auto& element : logs->value.GetArray()) {
            if (!element.IsObject()) continue;
            if (!isStringMember(element, "player_id") || !isStringMember(element, "coin_change") ||
                !isStringMember(element, "coin_current") || !isStringMember(element, "timestamp"))
                continue;
            const int id = idOf(element["player_id"]);
            if (id <= 0) continue; // would match an empty slot
            PlayLogEntity log;
            log.playerId = id;
            log.coinChange = numberOf(element["coin_change"].GetString(), LLONG_MIN, LLONG_MAX);
            log.coinCurrent = numberOf(element["coin_current"].GetString(), LLONG_MIN, LLONG_MAX);
            // The upper bound leaves room for the added 60, so the sum fits an int: "-20" gives a
            // countdown of 40, and "-60" gives 0, which is due at the next tick.
            log.countdown = static_cast<int>(numberOf(element["timestamp"].GetString(), INT_MIN, INT_MAX - 60) + 60);
            for (int i = 0; i < kSlots; ++i) {
                if (players[i].player_id != id) continue;
                std::vector<PlayLogEntity>& queue = players[i].playLogs;
                // The strict comparison keeps the queue ascending and drops ties: behind a last
                // countdown of 40, another 40 is dropped and 41 is queued. An empty queue takes
                // any countdown, even a negative one.
                if (queue.size() < kMaxQueue && (queue.empty() || queue.back().countdown < log.countdown))
                    queue.push_back(log);
                break;
            }
        }
    }
    return true;
}

std::vector<PlayLogEntity> PlayerRoster::takeDue(Player& player) {
    std::vector<PlayLogEntity> due;
    std::vector<PlayLogEntity> waiting;
    for (PlayLogEntity log : player.playLogs) {
        // The guard avoids signed overflow at INT_MIN. A countdown of 1 drops to 0 and is due in
        // this tick, while 2 becomes 1 and waits.
        if (log.countdown > INT_MIN) log.countdown -= 1;
        if (log.countdown > 0)
            waiting.push_back(log);
        else
            due.push_back(log);
    }
    player.playLogs.swap(waiting);
    return due;
}

bool PlayerRoster::isBigWin(long long coinChange, long long coinCurrent, int totalBet) {
    // Working in double keeps ten times the bet from overflowing an int. With 10000 coins and a
    // bet of 100 the limit is min(500, 1000) = 500, so a win of 501 counts and 500 does not.
    const double limit = std::min(0.05 * static_cast<double>(coinCurrent), 10.0 * static_cast<double>(totalBet));
    return static_cast<double>(coinChange) > limit;
}
