/*
 * Spends a player's coins on keys or power-item bundles, and credits packs bought in the store.
 * Both coin orders take the same path: find the player, check fields, product and balance, change
 * the player, log the purchase, save, and answer with a fresh user packet. The checks come before
 * the first change, so a refusal there takes no coins. storePurchase is not put in the route table
 * here and reads form fields instead of positional ones; it looks up the order id before
 * crediting.
 */
#include "OrderHandlers.h"

#include "Game.h"
#include "PacketWriter.h"

#include <climits>

using gameserver::Player;

namespace {

// Inventory order of the shop's bundle picture; daub x4 has no slot.
const Player::Item kBundleOrder[] = {Player::Coins,  Player::Chips,  Player::Chest,  Player::Daubx1,
                                     Player::Instantx1, Player::Daubx2, Player::Daubx3, Player::Instantx2};

} // namespace

void OrderHandlers::add(RouteTable& routes) {
    // Key orders and relayed store answers share one path and one field.
    routes.push_back({"/order/setBuyKeys", "buyKeysInfo=", true, buyKeys});
    routes.push_back({"/order/setBuyItems", "buyItemsInfo=", true, buyItems});
}

// Field 0 is the user and field 1 the product id, whose prefix is stripped before the lookup. Only
// products of type 3 can be bought here, so a bundle id sent to this path is refused.
Reply OrderHandlers::buyKeys(Game& game, const Call& call) {
    auto player = game.user(call.text(0));
    if (!player) return Reply::refuse("unknown_user");
    Player& p = *player;
    if (call.fields.size() != 2) return Reply::refuse("bad_fields", p.id);
    const ProductDef* product = game.fixtures.product(Game::stripPrefix(call.text(1)));
    if (!product || product->type != 3) return Reply::refuse("unknown_product", p.id);
    if (p.coins < product->price) return Reply::refuse("not_enough_coins", p.id);
    p.coins -= product->price;
    // The sum is capped at INT_MAX, so keys bought beyond that are lost but still paid for.
    p.keys = std::min<long long>(INT_MAX, p.keys + product->quantity);
    game.db.addPurchase(p.id, product->productId, "", product->price, product->quantity, game.now());
    if (!game.db.save(p)) return Reply::refuse("database_error", p.id);
    return PacketWriter::userAnswer(game, p);
}

// The size of a bundle comes from its place among the type 4 products, not from a field of its
// own. Reordering those products in the fixtures therefore changes what they grant.
Reply OrderHandlers::buyItems(Game& game, const Call& call) {
    auto player = game.user(call.text(0));
    if (!player) return Reply::refuse("unknown_user");
    Player& p = *player;
    if (call.fields.size() != 2) return Reply::refuse("bad_fields", p.id);
    const std::string id = Game::stripPrefix(call.text(1));
    int position = -1, index = 0;
    const ProductDef* product = nullptr;
    for (const auto& candidate : game.fixtures.products) {
        if (candidate.type != 4) continue;
        if (candidate.productId == id) {
            product = &candidate;
            position = index;
        }
        // Counts type 4 products only, so keys and store packs listed in between do not shift a
        // bundle's position.
        ++index;
    }
    if (!product) return Reply::refuse("unknown_product", p.id);
    if (p.level < product->level) return Reply::refuse("level_too_low", p.id);
    if (p.coins < product->price) return Reply::refuse("not_enough_coins", p.id);
    p.coins -= product->price;
    // Bundle i covers the first i + 4 inventory slots.
    const int slots = std::min(position + 4, static_cast<int>(sizeof kBundleOrder / sizeof kBundleOrder[0]));
    // The second bundle has position 1 and fills five slots, Coins to Instantx1; from position 4
    // on, all eight are filled. Every covered slot gets the full quantity.
    for (int i = 0; i < slots; ++i) {
        long long& count = p.item(kBundleOrder[i]);
        count = std::min<long long>(INT_MAX, count + product->quantity);
    }
    game.db.addPurchase(p.id, product->productId, "", product->price, product->quantity, game.now());
    if (!game.db.save(p)) return Reply::refuse("database_error", p.id);
    return PacketWriter::userAnswer(game, p);
}

Reply OrderHandlers::storePurchase(Game& game, const Call& call) {
    auto user = call.form.find("user_id");
    auto player = game.user(user == call.form.end() ? "" : user->second);
    if (!player) return Reply::refuse("unknown_user");
    auto product = call.form.find("product_id");
    auto order = call.form.find("order_id");
    const std::string orderId = order == call.form.end() ? "" : order->second;
    // Without an order id a purchase could not be told from its re-sent log: refused.
    if (orderId.empty()) return Reply::refuse("no_order_id", player->id);
    // An order credited earlier gets a normal success answer with the current record and adds
    // nothing, so a repeated call is harmless to the balance.
    if (game.db.orderCredited(orderId)) return PacketWriter::userAnswer(game, *player);
    if (product == call.form.end() || !game.creditStoreProduct(*player, product->second, orderId))
        return Reply::refuse("unknown_product", player->id);
    if (!game.db.save(*player)) return Reply::refuse("database_error", player->id);
    return PacketWriter::userAnswer(game, *player);
}
