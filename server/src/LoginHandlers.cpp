/*
 * Answers the login request and the notice requests that surround it. Apart from the server and
 * news checks, the handlers first find the player, refusing when the lookup fails; those that
 * change the player save before answering. Login is the one place here that creates an account,
 * and its answer carries the player together with the catalogue. Refusals return early, before any
 * answer text is built.
 */
#include "LoginHandlers.h"

#include "Game.h"
#include "PacketWriter.h"

using gameserver::Player;

void LoginHandlers::add(RouteTable& routes) {
    routes.push_back({"/login/loginUser", "loginInfo=", true, login});
    routes.push_back({"/notice/checkServer", "params=", true, checkServer});
    routes.push_back({"/notice/checkEvent", "params=", true, checkEvent});
    routes.push_back({"/notice/checkReward", "rewardInfo=", true, checkReward});
    routes.push_back({"/notice/checkNews", "params=", true, checkNews});
    routes.push_back({"/notice/getReward", "rewardInfo=", true, getReward});
    routes.push_back({"/notice/setReview", "params=", true, setReview});
}

Reply LoginHandlers::login(Game& game, const Call& call) {
    // devId, model, os, lang, appVer, bundle, platform, token (empty for a guest).
    if (call.fields.size() < 7 || call.fields.size() > 8) return Reply::refuse("bad_login_fields");
    const std::string deviceId = call.text(0);
    const std::string token = call.text(7);
    if (deviceId.empty() && token.empty()) return Reply::refuse("missing_device_id");

    std::optional<Player> found;
    std::string facebookId;
    // A token takes precedence over the device id: the account is looked up by "fb" plus 14 hex
    // digits of the token's hash, so the same token leads to the same account from another device.
    // Without a token the device id alone decides.
    if (!token.empty()) {
        // A stable id derived from the token: never empty, never holding "::".
        facebookId = "fb" + PackBuilder::md5Hex(token).substr(0, 14);
        found = game.db.findByFacebook(facebookId);
    } else {
        found = game.db.findByDevice(deviceId);
    }
    Player player;
    if (found) {
        player = *found;
        // The stored record may predate the current themes, hotels or levels, so it is fitted to
        // them first. The charge for a round left open goes into the same save as the new device
        // id.
        game.normalise(player);
        game.chargeAbandonedRound(player);
        player.deviceId = deviceId;
        if (!game.db.save(player)) return Reply::refuse("database_error");
    } else {
        player = game.newPlayer(deviceId, facebookId);
        // The record has to be created before the next steps, because the user code, picture path
        // and display name are built from the id it receives. The second save stores them.
        if (!game.db.create(player)) return Reply::refuse("database_error");
        player.userCode = "Q" + std::to_string(player.id * 7919 % 1000003);
        player.facebookPic = Game::picturePath(player.id);
        player.facebookName = facebookId.empty() ? "" : "Player " + std::to_string(player.id);
        if (!game.db.save(player)) return Reply::refuse("database_error");
        const Settings& s = game.fixtures.settings;
        // An empty type means no welcome message. Only a newly created account reaches this point,
        // so later logins do not add another.
        if (!s.welcomeType.empty()) {
            InboxMessage welcome;
            welcome.userId = player.id;
            welcome.from = "0";
            welcome.fromName = "Quendiro";
            welcome.type = s.welcomeType;
            welcome.coins = s.welcomeCoins;
            welcome.chips = s.welcomeChips;
            welcome.message = s.welcomeMessage;
            welcome.created = game.now();
            game.db.addMessage(welcome);
        }
    }

    JsonOut out;
    out.beginObject().result(0, "");
    PacketWriter::user(out, game, player);
    PacketWriter::collections(out, game, player);
    PacketWriter::catalogue(out, game, "config_packet");
    PacketWriter::themes(out, game);
    PacketWriter::hotels(out, game);
    PacketWriter::products(out, game);
    PacketWriter::catalogue(out, game, "promotion_packet");
    PacketWriter::catalogue(out, game, "news_packet");
    PacketWriter::catalogue(out, game, "event_packet");
    PacketWriter::tuning(out, game);
    out.endObject();
    return Reply::json(out.str(), player.id);
}

// Looks up no player, so it can answer before login; it only requires that some field was sent.
Reply LoginHandlers::checkServer(Game& game, const Call& call) {
    if (call.fields.empty()) return Reply::refuse("bad_fields");
    JsonOut out;
    out.beginObject().result(0, "");
    // A notice set on the running game wins over the one from the fixtures. When both are empty
    // the maintain_notice object is left out altogether, so its presence is what signals
    // maintenance.
    std::string notice = !game.maintenance.empty() ? game.maintenance : game.fixtures.settings.maintenance;
    if (!notice.empty()) out.beginObject("maintain_notice").text("notice", notice).endObject();
    const Settings& s = game.fixtures.settings;
    if (s.hasUpdate) {
        out.beginObject("update_notice");
        out.text("version", s.update.version).text("url", s.update.url).text("notice", s.update.notice);
        out.text("force_upgrade", s.update.forceUpgrade);
        out.endObject();
    }
    out.endObject();
    return Reply::json(out.str());
}

// The event data is the same for each player; the lookup only decides whether to answer.
Reply LoginHandlers::checkEvent(Game& game, const Call& call) {
    auto player = game.user(call.text(0));
    if (!player) return Reply::refuse("unknown_user");
    JsonOut out;
    out.beginObject().result(0, "");
    PacketWriter::catalogue(out, game, "event_packet");
    out.endObject();
    return Reply::json(out.str(), player->id);
}

Reply LoginHandlers::checkReward(Game& game, const Call& call) {
    auto player = game.user(call.text(0));
    if (!player) return Reply::refuse("unknown_user");
    JsonOut out;
    out.beginObject().result(0, "");
    // Offers the first unclaimed reward in fixture order: with 1, 2 and 3 listed and 1 claimed, 2
    // is sent. Stopping there keeps the reward_packet key from appearing twice in one object. When
    // nothing is left, the answer holds just the result.
    for (const auto& reward : game.fixtures.rewards) {
        if (game.db.rewardClaimed(player->id, reward.id)) continue;
        out.beginObject("reward_packet").num("id", reward.id).text("title", reward.title);
        out.text("description", reward.description).endObject();
        break;
    }
    out.endObject();
    return Reply::json(out.str(), player->id);
}

// Reports success with no news content; the news list itself goes out with the login answer.
Reply LoginHandlers::checkNews(Game&, const Call&) {
    JsonOut out;
    out.beginObject().result(0, "").endObject();
    return Reply::json(out.str());
}

// The third field selects the kind of request. "alert" credits the reward whose id is in the
// second field, while "theme" checks that the fourth field is a known theme number and credits
// nothing. Both end with the player's current state.
Reply LoginHandlers::getReward(Game& game, const Call& call) {
    auto player = game.user(call.text(0));
    if (!player) return Reply::refuse("unknown_user");
    Player& p = *player;
    const std::string shape = call.text(2);
    if (shape == "alert") {
        long long id = 0;
        if (!call.number(1, 0, INT32_MAX, id)) return Reply::refuse("bad_reward_id", p.id);
        const RewardDef* reward = nullptr;
        for (const auto& r : game.fixtures.rewards)
            if (r.id == id) reward = &r;
        // An id missing from the fixtures and a reward already recorded as claimed get the same
        // refusal, before any credit is made.
        if (!reward || game.db.rewardClaimed(p.id, reward->id)) return Reply::refuse("no_such_reward", p.id);
        p.coins += reward->coins;
        p.chips += reward->chips;
        game.db.claimReward(p.id, reward->id);
        if (!game.db.save(p)) return Reply::refuse("database_error", p.id);
    } else if (shape == "theme") {
        long long theme = 0;
        if (!call.number(3, 1, INT32_MAX, theme) || !game.fixtures.theme(static_cast<int>(theme)))
            return Reply::refuse("unknown_theme", p.id);
    } else {
        return Reply::refuse("bad_fields", p.id);
    }
    return PacketWriter::userAnswer(game, p);
}

Reply LoginHandlers::setReview(Game& game, const Call& call) {
    auto player = game.user(call.text(0));
    if (!player) return Reply::refuse("unknown_user");
    // A flag rather than a counter, so repeating the request leaves the same state.
    player->reviewed = 1;
    if (!game.db.save(*player)) return Reply::refuse("database_error", player->id);
    return PacketWriter::userAnswer(game, *player);
}
