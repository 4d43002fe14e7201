/*
 * Answers the social requests from the database and the fixtures' catalogue. Each handler checks
 * its fields, finds the player and either refuses with a reason or builds a JSON answer. Gifts
 * link three of them: sendGift records the gift and puts a message in the receiver's inbox, inbox
 * lists it, and collectGift credits it and removes it. The friend list reads the same gift records
 * to show who already got one today.
 */
#include "SocialHandlers.h"

#include "Game.h"
#include "PacketWriter.h"

#include <climits>

using gameserver::Player;

namespace {

// A missing key or a value of another type gives an empty string, so an incomplete catalogue entry
// still produces a row.
std::string textOf(const rapidjson::Value& object, const char* key) {
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsString() ? it->value.GetString() : "";
}

// Only a JSON integer counts: a level written as the string "5" reads as 0.
int intOf(const rapidjson::Value& object, const char* key) {
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : 0;
}

// The pointer refers into the catalogue itself and is null when the key is missing or is no array;
// the callers then write an empty or shorter list.
const rapidjson::Value* list(Game& game, const char* key) {
    auto it = game.fixtures.catalogue.FindMember(key);
    return it != game.fixtures.catalogue.MemberEnd() && it->value.IsArray() ? &it->value : nullptr;
}

// Item code of a "response" message -> the item it grants.
bool itemOfCode(int code, Player::Item& item) {
    // An unknown code returns false and leaves item unset, so the caller must test the result
    // before using it.
    switch (code) {
    case 0: item = Player::Chest; return true;
    case 1: item = Player::Daubx1; return true;
    case 2: item = Player::Instantx1; return true;
    case 3: item = Player::Daubx2; return true;
    case 4: item = Player::Daubx3; return true;
    case 5: item = Player::Daubx4; return true;
    case 6: item = Player::Instantx2; return true;
    case -2: item = Player::Coins; return true;
    case -1: item = Player::Chips; return true;
    default: return false;
    }
}

// Runs body at once, inside the open answer object, so callers may capture their locals by
// reference. The body adds its fields after the result and must close whatever it opens.
Reply listAnswer(const char* message, const std::function<void(JsonOut&)>& body, int userId) {
    JsonOut out;
    out.beginObject().result(0, message);
    body(out);
    out.endObject();
    return Reply::json(out.str(), userId);
}

} // namespace

void SocialHandlers::add(RouteTable& routes) {
    routes.push_back({"/social/getInvitableFriends", "params=", true, invitableFriends});
    routes.push_back({"/social/getPlayingFriendList", "friendInfo=", true, playingFriends});
    routes.push_back({"/social/getInbox", "inboxInfo=", true, inbox});
    routes.push_back({"/social/sendGift", "giftInfo=", true, sendGift});
    routes.push_back({"/social/collectGift", "inboxInfo=", true, collectGift});
    routes.push_back({"/social/getLeaderboard", "params=", true, leaderboard});
}

// A Facebook id that matches no player is not refused: the list is the same for everybody, and the
// reply then carries user id 0.
Reply SocialHandlers::invitableFriends(Game& game, const Call& call) {
    if (call.fields.size() < 2) return Reply::refuse("bad_fields");
    auto self = game.db.findByFacebook(call.text(1));
    return listAnswer("invite_ok", [&](JsonOut& out) {
        out.beginArray("invite_packet");
        if (const rapidjson::Value* people = list(game, "invitable"))
            for (const auto& f : people->GetArray())
                out.beginObject().text("id", textOf(f, "id")).text("name", textOf(f, "name"))
                    .text("picture", textOf(f, "picture")).endObject();
        out.endArray();
    }, self ? self->id : 0);
}

// Joins two sources in one array: the catalogue's friends first, then the local players. An
// unknown caller still gets the list, with no gift marked as sent.
Reply SocialHandlers::playingFriends(Game& game, const Call& call) {
    if (call.fields.size() < 2) return Reply::refuse("bad_fields");
    auto self = game.db.findByFacebook(call.text(1));
    const int selfId = self ? self->id : 0;
    return listAnswer("friend_ok", [&](JsonOut& out) {
        auto row = [&](const std::string& id, const std::string& first, const std::string& last,
                       const std::string& picture, long long level) {
            // Uses the same key as sendGift (sender, friend's Facebook id, day), so the mark
            // clears when the day number changes.
            bool sent = selfId && game.db.giftSentTo(selfId, id, game.day());
            out.beginObject().text("id", id).text("first_name", first).text("last_name", last);
            out.text("picture", picture).boolean("installed", true).text("level", level);
            out.text("is_sent_gift", sent ? "1" : "0").endObject();
        };
        out.beginArray("friend_packet");
        if (const rapidjson::Value* people = list(game, "friends"))
            for (const auto& f : people->GetArray())
                row(textOf(f, "id"), textOf(f, "first_name"), textOf(f, "last_name"), textOf(f, "picture"),
                    intOf(f, "level"));
        // Every other local player with a Facebook account counts as a friend too.
        for (int id : game.db.playerIds()) {
            if (id == selfId) continue;
            auto other = game.db.load(id);
            // The stored name is a single text, so it goes whole into first_name and last_name
            // stays empty.
            if (other && !other->facebookId.empty())
                row(other->facebookId, other->facebookName, "", game.pictureFor(id), other->level);
        }
        out.endArray();
    }, selfId);
}

Reply SocialHandlers::inbox(Game& game, const Call& call) {
    auto player = game.user(call.text(0));
    if (!player) return Reply::refuse("unknown_user");
    // One cutoff serves both the deletion and the listing, so the two agree on which messages have
    // expired.
    const long long cutoff = game.messageCutoff();
    game.db.dropMessagesBefore(player->id, cutoff);
    return listAnswer("inbox_ok", [&](JsonOut& out) {
        out.beginArray("inbox_packet");
        for (const auto& m : game.db.messages(player->id, cutoff)) {
            out.beginObject().text("id", m.id).text("from", m.from).text("facebook_name", m.fromName);
            out.text("facebook_pic", game.pictureAddress(m.fromPic)).text("type", m.type).text("coins", m.coins).text("chips", m.chips);
            out.text("message", m.message).endObject();
        }
        out.endArray();
    }, player->id);
}

// Malformed requests and unknown senders are refused, while the two daily rules answer with result
// 0 and a message of their own. The receiver need not be a local player.
Reply SocialHandlers::sendGift(Game& game, const Call& call) {
    if (call.fields.size() < 4) return Reply::refuse("bad_fields");
    auto sender = game.db.findByFacebook(call.text(0));
    const std::string friendId = call.text(1);
    if (!sender) return Reply::refuse("unknown_user");
    if (friendId.empty() || call.text(2) != "gift") return Reply::refuse("bad_fields", sender->id);
    const long long today = game.day();
    JsonOut out;
    out.beginObject();
    // Tested before the limit, so repeating a gift reports gift_sent_today even when the day's
    // limit is used up as well.
    if (game.db.giftSentTo(sender->id, friendId, today)) {
        out.result(0, "gift_sent_today");
    } else if (game.db.giftsSent(sender->id, today) >= game.fixtures.settings.giftDailyLimit) {
        out.result(0, "gift_limit");
    } else {
        // Recorded before the receiver is looked up, so a gift to a catalogue friend without a
        // local account also uses up one of the day's gifts.
        game.db.addGift(sender->id, friendId, today);
        auto receiver = game.db.findByFacebook(friendId);
        // A gift to oneself is recorded too, but puts nothing in the inbox.
        if (receiver && receiver->id != sender->id) {
            InboxMessage gift;
            gift.userId = receiver->id;
            gift.from = sender->facebookId;
            gift.fromName = sender->facebookName;
            // Stored as a path; inbox turns it into an address when it lists the message.
            gift.fromPic = Game::picturePath(sender->id);
            gift.type = "gift";
            gift.coins = game.fixtures.settings.giftCoins;
            gift.chips = game.fixtures.settings.giftChips;
            gift.message = "A gift for you";
            gift.created = game.now();
            game.db.addMessage(gift);
        }
        out.result(0, "send_gift_ok?" + friendId);
    }
    out.endObject();
    return Reply::json(out.str(), sender->id);
}

// Credits one message to its owner and deletes it. The changes are made on the loaded player
// record and reach the database only through save.
Reply SocialHandlers::collectGift(Game& game, const Call& call) {
    auto player = game.user(call.text(0));
    if (!player) return Reply::refuse("unknown_user");
    Player& p = *player;
    long long id = 0;
    if (call.fields.size() != 2 || !call.number(1, 1, LLONG_MAX, id)) return Reply::refuse("bad_fields", p.id);
    auto message = game.db.message(id);
    // A missing, foreign or expired message gets the same answer. One created exactly at the
    // cutoff can still be collected.
    if (!message || message->userId != p.id || message->created < game.messageCutoff()) return Reply::refuse("no_such_message", p.id);
    // Gifts and rewards pay coins and chips, a response grants one item, and a message of another
    // type is removed without credit.
    if (message->type == "gift" || message->type == "reward") {
        p.coins += message->coins;
        p.chips += message->chips;
    } else if (message->type == "response") {
        Player::Item item;
        if (itemOfCode(message->itemCode, item)) p.item(item) += 1;
    }
    // Removal is what makes a message pay once: a second request with the same id finds nothing
    // and gets no_such_message.
    game.db.removeMessage(id);
    if (!game.db.save(p)) return Reply::refuse("database_error", p.id);
    JsonOut out;
    // The client gets type, id and item code joined by question marks: a gift with id 12 and code
    // 0 gives "allow_ok?gift?12?0".
    out.beginObject().result(0, "allow_ok?" + message->type + "?" + std::to_string(id) + "?" +
                                    std::to_string(message->itemCode));
    // The whole player record, so that the client shows the server's balances.
    PacketWriter::user(out, game, p);
    out.endObject();
    return Reply::json(out.str(), p.id);
}

Reply SocialHandlers::leaderboard(Game& game, const Call& call) {
    long long t = 0;
    // Theme first, then the user.
    if (call.fields.size() != 2 || !call.number(0, 1, INT_MAX, t)) return Reply::refuse("bad_fields");
    auto player = game.user(call.text(1));
    if (!player) return Reply::refuse("unknown_user");
    // The range check above keeps the theme number within int, so the casts here and below lose
    // nothing.
    const ThemeDef* theme = game.fixtures.theme(static_cast<int>(t));
    if (!theme || !theme->isSlot()) return Reply::refuse("unknown_theme", player->id);
    auto name = [](const Player& p) { return p.facebookName.empty() ? "Guest " + std::to_string(p.id) : p.facebookName; };
    JsonOut out;
    out.beginObject().result(0, "");
    out.beginArray("leaderboard_packet");
    int rank = 0;
    for (const auto& row : game.db.leaderboard(static_cast<int>(t), 50)) {
        auto other = game.db.load(row.userId);
        // A row whose player cannot be loaded is skipped before rank is raised, so the ranks shown
        // stay consecutive.
        if (!other) continue;
        out.beginObject().text("rank", ++rank).text("user_id", row.userId).text("name", name(*other));
        out.text("picture", game.pictureFor(row.userId)).text("level", other->level).text("totalwin", row.totalWin);
        out.endObject();
    }
    out.endArray();
    out.beginObject("myrank_packet");
    // Asked for separately, because the player may stand outside the 50 rows listed above.
    out.text("rank", game.db.rankOf(player->id, static_cast<int>(t))).text("user_id", player->id);
    out.text("name", name(*player)).text("picture", game.pictureFor(player->id)).text("level", player->level);
    out.text("totalwin", game.db.totalWin(player->id, static_cast<int>(t)));
    out.endObject();
    out.endObject();
    return Reply::json(out.str(), player->id);
}
