/*
 * Turns the JSON body of a lobby synchronisation into a plain record, then writes that record into
 * the game state. Parsing checks the status first and returns with ok false if it does not hold;
 * after that a missing or wrongly typed member is skipped without spoiling the rest. Applying does
 * nothing unless ok is set. It changes the shared player and theme packets in StaticVars and hands
 * back the jackpots that found a theme.
 */
#include "LobbySync.h"

#include "Model.h"
#include "StaticVars.h"

#include <rapidjson/document.h>

namespace {

// The member's text when it is a string, else null.
const char* textMember(const rapidjson::Value& object, const char* key) {
    // The text belongs to the document, so it must be used or copied while the document lives.
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsString() ? it->value.GetString() : nullptr;
}

} // namespace

LobbySyncAnswer LobbySyncAnswer::parse(const char* data, std::size_t size) {
    LobbySyncAnswer answer;
    if (!data || size == 0) return answer;
    rapidjson::Document doc;
    doc.Parse(data, size);
    if (doc.HasParseError() || !doc.IsObject()) return answer;
    auto result = doc.FindMember("result_packet");
    if (result == doc.MemberEnd() || !result->value.IsObject()) return answer;
    auto status = result->value.FindMember("status");
    // The status must be a JSON number; the text "0" is refused.
    if (status == result->value.MemberEnd() || !status->value.IsInt() || status->value.GetInt() != 0) return answer;
    answer.ok = true;

    if (const char* count = textMember(doc, "message_count")) {
        // A count below 1 leaves the flag false, so apply() keeps the player's earlier value.
        const int n = Model::textToInt(count);
        if (n >= 1) {
            answer.hasMessageCount = true;
            answer.messageCount = n;
        }
    }
    if (const char* bonus = textMember(doc, "bonus_date")) {
        const int n = Model::textToInt(bonus);
        if (n >= 1) {
            answer.hasBonusDate = true;
            answer.bonusDate = n;
        }
    }
    // No lower limit here: MainScene::onEnter opens the daily wheel for a negative value.
    if (const char* daily = textMember(doc, "daily_event")) {
        answer.hasDailyEvent = true;
        answer.dailyEvent = Model::textToInt(daily);
    }
    auto jackpots = doc.FindMember("jackpot_packet");
    if (jackpots != doc.MemberEnd() && jackpots->value.IsArray()) {
        answer.hasJackpots = true;
        for (const auto& entry : jackpots->value.GetArray()) {
            if (!entry.IsObject()) continue;
            const char* id = textMember(entry, "theme_id");
            const char* amount = textMember(entry, "theme_jackpot_reward");
            if (!id || !amount) continue;
            answer.jackpots.emplace_back(Model::textToInt(id), Model::textToInt64(amount));
        }
    }
    auto winners = doc.FindMember("winner");
    if (winners != doc.MemberEnd() && winners->value.IsArray()) {
        for (const auto& entry : winners->value.GetArray()) {
            // Counts the texts kept, so elements that are not strings use up no place.
            if (answer.winners.size() >= kMaxWinners) break;
            if (entry.IsString()) answer.winners.emplace_back(entry.GetString(), entry.GetStringLength());
        }
    }
    return answer;
}

std::vector<std::pair<int, long long>> LobbySyncAnswer::apply() const {
    std::vector<std::pair<int, long long>> applied;
    if (!ok) return applied;
    // Without a player packet the jackpots below are still applied.
    if (Model::UserPacket* user = StaticVars::s_userPacket) {
        if (hasMessageCount) user->msgCount = messageCount;
        if (hasBonusDate) user->bonusDate = static_cast<float>(bonusDate);
        if (hasDailyEvent) user->dailyEvent = static_cast<float>(dailyEvent);
    }
    const auto& themes = StaticVars::s_themePacket;
    for (const auto& jackpot : jackpots) {
        // Theme 3 is element 2. A theme named twice keeps the later amount and is returned twice.
        if (jackpot.first < 1 || static_cast<std::size_t>(jackpot.first) > themes.size()) continue;
        Model::ThemePacket* theme = themes.at(static_cast<std::size_t>(jackpot.first - 1));
        if (!theme) continue;
        theme->jackpotCoin = jackpot.second;
        applied.push_back(jackpot);
    }
    return applied;
}
