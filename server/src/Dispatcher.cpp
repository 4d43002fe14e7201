/*
 * Takes a request from its body to its reply in two stages. Reading turns the body into a Call, or
 * into a refusal that ends the request before the database is touched; execution runs the route's
 * handler between begin and either commit or rollback. answer() chains the two, while a caller
 * that needs the Call in between can run them itself.
 */
#include "Dispatcher.h"

#include "BingoHandlers.h"
#include "BonusHandlers.h"
#include "CollectionHandlers.h"
#include "Envelope.h"
#include "Game.h"
#include "LoginHandlers.h"
#include "OrderHandlers.h"
#include "PlainHandlers.h"
#include "PlayHandlers.h"
#include "SocialHandlers.h"

Dispatcher::Dispatcher(Game& game) : _game(game) {
    LoginHandlers::add(_routes);
    PlayHandlers::add(_routes);
    BonusHandlers::add(_routes);
    SocialHandlers::add(_routes);
    BingoHandlers::add(_routes);
    CollectionHandlers::add(_routes);
    OrderHandlers::add(_routes);
    PlainHandlers::add(_routes);
}

const Route* Dispatcher::route(const std::string& path) const {
    for (const Route& r : _routes)
        if (r.path == path) return &r;
    return nullptr;
}

bool Dispatcher::read(const Route& route, const std::string& body, Call& call, std::string& field, Reply& refusal) {
    call.path = route.path;
    if (!route.enciphered) {
        call.rawBody = body;
        call.form = Call::parseForm(body);
        return true;
    }
    Envelope::Decoded decoded;
    const Envelope::Outcome outcome = Envelope::decode(body, route.field, decoded);
    // Copied before the outcome is looked at, so that a NotUtf8 refusal still leaves its fields in
    // call. decode() fills them only after its checks of the envelope, so a malformed one leaves
    // both empty.
    field = decoded.field;
    call.fields = decoded.fields;
    if (outcome == Envelope::Outcome::Ok) return true;
    if (outcome == Envelope::Outcome::NotUtf8) {
        refusal = Reply::refuse(Envelope::describe(outcome));
    } else {
        refusal = Reply::json(Envelope::describe(outcome));
        refusal.httpStatus = 400;
    }
    return false;
}

Reply Dispatcher::execute(const Route& route, const Call& call) {
    Database& db = _game.db;
    if (!db.begin()) return Reply::refuse("database_error");
    Reply reply = route.handler(_game, call);
    // A refusal changes nothing, and neither does a request one of whose writes failed.
    if (reply.refused || db.failed()) {
        db.rollback();
        // The handler's own refusal wins over a failed write, so its reason reaches the client.
        return reply.refused ? reply : Reply::refuse("database_error", reply.userId);
    }
    if (!db.commit()) {
        db.rollback();
        return Reply::refuse("database_error", reply.userId);
    }
    return reply;
}

Reply Dispatcher::answer(const Route& route, const std::string& body) {
    Call call;
    std::string field;
    Reply refusal;
    return read(route, body, call, field, refusal) ? execute(route, call) : refusal;
}
