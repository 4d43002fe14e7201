/*
 * Runs the game's HTTP service on the local machine and gives tests a way to steer it. Startup
 * binds the port first, then loads the data and builds the game, then installs the routes, because
 * each step uses what the one before produced. A game request is read, recorded, executed under
 * one state mutex and answered, and an armed failure may delay, replace or cut that answer. The
 * control paths arm such failures and change the same game, player and catalogue state that the
 * game routes use, so those that touch players, the catalogue or the clock take the same mutex.
 */
#include "Server.h"

#include "BuildSettings.h"
#include "FileText.h"
#include "JsonOut.h"
#include "Logger.h"
#include "OrderHandlers.h"
#include "SlotEngine.h"

#include <httplib.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <climits>

#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <sstream>
#include <thread>

namespace {

const char* const kJson = "application/json; charset=utf-8";
// One mebibyte, 1048576 bytes; run() gives it to the library, and post() answers a longer body
// with 413.
const std::size_t kMaxBody = 1u << 20;
// Room for many clients connecting at once (the library listens with a backlog of 5).
const int kListenBacklog = 128;

// The user of the request being served on this thread, for its log line.
thread_local int currentUser = 0;

// Accepts the whole 127 block and the IPv6 loopback by comparing text, so an address written in
// any other form is refused.
bool isLoopback(const httplib::Request& request) {
    return request.remote_addr == "127.0.0.1" || request.remote_addr == "::1" ||
           request.remote_addr.compare(0, 4, "127.") == 0;
}

// Lets a name from a URL be joined to a folder path: with no slash and no double dot it stays a
// single entry of that folder. A name such as "a..b" is refused as well.
bool safeName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
    return name.find("..") == std::string::npos;
}

} // namespace

// Nothing is opened here; the game and the dispatcher exist only after prepare() has succeeded.
Server::Server(const Options& options) : _options(options), _http(new httplib::Server()) {}

Server::~Server() = default;

std::string Server::basePath() {
    std::string base = WQ_SERVER_BASE;
    std::size_t scheme = base.find("://");
    std::size_t slash = base.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    std::string path = slash == std::string::npos ? "" : base.substr(slash);
    while (!path.empty() && path.back() == '/') path.pop_back();
    return path;
}

// The flag is set before the library is told to stop, so run() can tell a requested end from a
// failed listen, and also notices a stop that came before listening began.
void Server::stop() {
    _stopRequested = true;
    _http->stop();
}

// Needs the port that was really bound, because the fixtures and the game both receive the full
// base URL. Returns false, after logging the reason, when the database, the fixtures or a failure
// option is bad.
bool Server::prepare(int port) {
    std::string error;
    if (!_db.open(_options.dbPath, error)) {
        Logger::line("%s", error.c_str());
        return false;
    }
    const std::string base = "http://127.0.0.1:" + std::to_string(port) + basePath();
    if (!_fixtures.load(_options.fixturesDir, base, error)) {
        Logger::line("fixtures: %s", error.c_str());
        return false;
    }
    // A given seed makes the random results repeatable between runs; otherwise each start draws a
    // new one.
    uint64_t seed = _options.seeded ? _options.seed : std::random_device{}();
    _game.reset(new Game(_fixtures, _db, seed));
    _game->base = base;
    _game->checksumMode = _options.badChecksum ? 1 : 0;
    _dispatcher.reset(new Dispatcher(*_game));
    // Numbers count from 1 while the lists count from 0, so hotel 3 takes its version from index
    // 2, is built from "packs/hotel3" into "hotel3.zip" and is stored under key 3. Versions below
    // 2 get no pack. A failed build is logged and startup goes on.
    auto buildPacks = [&](const char* kind, std::size_t count, std::map<int, Pack>& packs, auto versionOf) {
        for (std::size_t i = 1; i <= count; ++i) {
            if (versionOf(i) < 2) continue;
            std::string name = std::string(kind) + std::to_string(i);
            Pack pack;
            std::string packError;
            if (PackBuilder::build(_options.fixturesDir + "/packs/" + name, name + ".zip", pack, packError))
                packs[static_cast<int>(i)] = pack;
            else
                Logger::line("packs: %s (announced without a pack)", packError.c_str());
        }
    };
    buildPacks("hotel", _fixtures.hotels.size(), _game->hotelPacks,
               [&](std::size_t i) { return _fixtures.hotels[i - 1].version; });
    buildPacks("theme", _fixtures.themes.size(), _game->themePacks,
               [&](std::size_t i) { return _fixtures.themes[i - 1].version; });
    _picturesDir = _options.fixturesDir + "/pictures";
    // Failures given at startup go into the same store as those armed later through the control
    // path.
    for (const auto& option : _options.failures) {
        std::string path;
        FailureModes::Failure failure;
        if (!FailureModes::parseFailOption(option, path, failure)) {
            Logger::line("bad --fail %s", option.c_str());
            return false;
        }
        _failures.arm(path, failure);
    }
    return true;
}

// Handlers run one at a time, so they can read and change players without locks of their own. A
// caller must not already hold the state mutex, which cannot be locked twice by one thread.
Reply Server::execute(const Route& route, const Call& call) {
    std::lock_guard<std::mutex> lock(_stateMutex);
    return _dispatcher->execute(route, call);
}

// Turns a reply into the HTTP response; a null failure sends it unchanged. The body-shaping modes
// keep the reply's HTTP status, so the client meets a normal status with content it cannot use.
void Server::deliver(const Reply& reply, const FailureModes::Failure* failure, httplib::Response& response) {
    using Mode = FailureModes::Mode;
    response.status = reply.httpStatus;
    std::string body = reply.body;
    if (failure) switch (failure->mode) {
        case Mode::Http500: response.status = 500; body = "internal error"; break;
        case Mode::Http404: response.status = 404; body = "not found"; break;
        case Mode::Empty: body.clear(); break;
        // Each of these bodies breaks a different step of the client's reading: text cut off
        // mid-object, valid JSON that is not an object, an object without the result, and a status
        // sent as text instead of a number.
        case Mode::InvalidJson: body = "{\"result_packet\": {\"status\": 0,"; break;
        case Mode::ScalarRoot: body = "42"; break;
        case Mode::NoResult: body = "{\"message\":\"no result\"}"; break;
        case Mode::StatusText: body = "{\"result_packet\":{\"status\":\"0\",\"message\":\"\"}}"; break;
        case Mode::Status: {
            JsonOut out;
            out.beginObject().result(1, failure->message).endObject();
            body = out.str();
            break;
        }
        case Mode::Close: {
            // Announce the whole answer, send a part of it, then drop the connection.
            auto shared = std::make_shared<std::string>(body.empty() ? std::string("{}") : body);
            // The library calls the provider after this function has returned, so the shared
            // pointer keeps the bytes alive. A 10-byte body is announced as 10, 5 bytes are
            // written, and returning false ends the connection. An empty body becomes "{}" so that
            // there is still something to cut.
            response.set_content_provider(shared->size(), kJson,
                                          [shared](size_t offset, size_t, httplib::DataSink& sink) {
                                              if (offset == 0) sink.write(shared->data(), shared->size() / 2);
                                              return false;
                                          });
            // Leaves at once, because the set_content call below would replace the provider.
            return;
        }
        // The callers have already waited by now, so the reply goes out as it is.
        case Mode::Delay: break;
        }
    // Any status other than 200 is sent as plain text, including one that the reply itself
    // carried.
    response.set_content(body, response.status == 200 ? kJson : "text/plain");
}

// The path of one game request: take an armed failure, read the body, record it, wait if told to,
// execute, deliver. The store control path also comes through here, so it obeys the same failures.
void Server::serveRoute(const Route& route, const std::string& body, httplib::Response& response) {
    // Worker threads are reused; without this, the log line of a refused request would show the
    // user of an earlier one.
    currentUser = 0;
    FailureModes::Failure failure;
    const bool failing = _failures.take(route.path, failure);
    Call call;
    std::string field;
    Reply refusal;
    const bool readable = Dispatcher::read(route, body, call, field, refusal);
    if (route.enciphered) {
        // Recorded when deciphered, also when the text was refused (the log's JSON repairs it).
        if (readable || refusal.httpStatus == 200) _requests.record({route.path, field, call.fields, _game->now()});
    } else {
        // Plain posts have no field list, so each form entry is recorded as "name=value". They are
        // recorded even when the body was refused.
        std::vector<std::string> pairs;
        for (const auto& entry : call.form) pairs.push_back(entry.first + "=" + entry.second);
        _requests.record({route.path, "", pairs, _game->now()});
    }
    // A refused body gets its own refusal, even when a failure was taken for this path.
    if (!readable) {
        deliver(refusal, nullptr, response);
        return;
    }
    // Waits before execute() takes the state mutex, so one delayed request does not hold up the
    // others.
    if (failing && failure.mode == FailureModes::Mode::Delay)
        std::this_thread::sleep_for(std::chrono::milliseconds(failure.delayMs));
    // Decides whether the request still changes the game. An Http500 without "apply" leaves
    // everything as it was; with "apply" the change is made and only the answer is lost, as when a
    // connection drops after the work. Delay and Close execute in either case.
    const bool applies = !failing || failure.apply || failure.mode == FailureModes::Mode::Delay ||
                         failure.mode == FailureModes::Mode::Close;
    // The "{}" is a placeholder: each mode that skips execution puts its own body in its place.
    Reply reply = applies ? execute(route, call) : Reply::json("{}");
    currentUser = reply.userId;
    deliver(reply, failing ? &failure : nullptr, response);
}

// Files follow the same failure store, under a path without the base prefix. Delay waits and then
// serves normally, Close cuts the bytes halfway, Http500 gives 500, and every other mode gives
// 404, since the JSON modes mean nothing for a file.
void Server::serveFile(const std::string& logicalPath, const std::string& bytes, const char* type,
                       httplib::Response& response) {
    FailureModes::Failure failure;
    if (_failures.take(logicalPath, failure)) {
        if (failure.mode == FailureModes::Mode::Delay) {
            std::this_thread::sleep_for(std::chrono::milliseconds(failure.delayMs));
        } else if (failure.mode == FailureModes::Mode::Close) {
            // Wrapped as a reply only to reuse the cut-off in deliver().
            deliver(Reply::json(bytes), &failure, response);
            return;
        } else {
            response.status = failure.mode == FailureModes::Mode::Http500 ? 500 : 404;
            response.set_content("unavailable", "text/plain");
            return;
        }
    }
    response.set_content(bytes, type);
}

// Registers a handler that gets the whole body as raw text. The form of the library's Post that
// takes a content reader leaves the body unparsed, which is why handlers parse forms themselves.
void Server::post(const std::string& pattern, BodyHandler handler) {
    _http->Post(pattern, [handler](const httplib::Request& request, httplib::Response& response,
                                   const httplib::ContentReader& reader) {
        std::string body;
        // Collects the pieces as they arrive; returning true asks for the next one. The handler
        // runs only once the body is complete.
        if (!reader([&](const char* data, std::size_t length) {
                body.append(data, length);
                return true;
            })) {
            // Past the payload limit (or cut short): the library has set the status.
            if (response.status == -1 || response.status == 200) response.status = 413;
            return;
        }
        handler(request, body, response);
    });
}

// Must follow prepare(), which creates the dispatcher. The handlers keep references to the entries
// of its route table, so that table must not grow, shrink or be replaced while the server runs.
void Server::installRoutes() {
    const std::string base = basePath();
    for (const Route& route : _dispatcher->routes())
        post(base + route.path, [this, &route](const httplib::Request&, const std::string& body,
                                               httplib::Response& response) { serveRoute(route, body, response); });

    _http->Get(base + "/packs/([A-Za-z0-9_.-]+)", [this](const httplib::Request& request, httplib::Response& response) {
        const std::string name = request.matches[1];
        // Every pack download is recorded, served or not, so a test can count them.
        _requests.record({"/packs/" + name, "", {}, _game->now()});
        // The name is compared with packs held in memory, so a request never reaches the disk. The
        // status of 404 below is left for a name that neither map has.
        for (const auto* packs : {&_game->hotelPacks, &_game->themePacks})
            for (const auto& entry : *packs)
                if (entry.second.fileName == name)
                    return serveFile("/packs/" + name, entry.second.bytes, "application/zip", response);
        response.status = 404;
    });
    // Tries the named file first. Failing that, "u12.png" gets the shared face, while "x12.png"
    // gets 404, as does "u12.png" when the shared file is missing. The first letter is read only
    // after the name is known not to be empty.
    auto picture = [this](const std::string& name, httplib::Response& response) {
        std::string bytes;
        bool found = safeName(name) && FileText::read(_picturesDir + "/" + name, bytes);
        // Profile pictures of players and friends share one placeholder face.
        if (!found && safeName(name) && (name[0] == 'u' || name[0] == 'f') && name.size() > 4 &&
            name.compare(name.size() - 4, 4, ".png") == 0)
            found = FileText::read(_picturesDir + "/default_avatar.png", bytes);
        if (!found) {
            response.status = 404;
            return;
        }
        // Failures are matched on the requested name, so one player's picture can fail while
        // others that share the face still load.
        serveFile("/pictures/" + name, bytes, "image/png", response);
    };
    _http->Get(base + "/pictures/([A-Za-z0-9_.-]+)", [picture](const httplib::Request& request, httplib::Response& response) {
        picture(request.matches[1], response);
    });
    // This fixed address lies outside "/pictures" but reads from the same folder, and a failure
    // for it is armed as "/pictures/icon_fbshare_quendiro.png".
    _http->Get(base + "/images/icon_fbshare_quendiro.png", [picture](const httplib::Request&, httplib::Response& response) {
        picture("icon_fbshare_quendiro.png", response);
    });
}

namespace {

// A catalogue member as JSON text, "" when absent.
std::string catalogueMember(const rapidjson::Document& catalogue, const char* key) {
    auto it = catalogue.FindMember(key);
    if (it == catalogue.MemberEnd()) return "";
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    it->value.Accept(writer);
    return buffer.GetString();
}

// Replaces the member, or adds it when absent; text that does not parse leaves the catalogue
// untouched. Callers hold the state mutex, because logins read the same document.
void setCatalogueMember(rapidjson::Document& catalogue, const char* key, const std::string& json) {
    rapidjson::Document value(&catalogue.GetAllocator());
    value.Parse(json.c_str());
    if (value.HasParseError()) return;
    auto it = catalogue.FindMember(key);
    // Both branches copy the value, and the second also the key, into the catalogue's own
    // allocator, so nothing points at the arguments afterwards.
    if (it != catalogue.MemberEnd())
        it->value.CopyFrom(value, catalogue.GetAllocator());
    else
        catalogue.AddMember(rapidjson::Value(key, catalogue.GetAllocator()), rapidjson::Value(value, catalogue.GetAllocator()), catalogue.GetAllocator());
}

} // namespace

// These paths carry no base prefix, which keeps them apart from the game's routes.
void Server::installControl() {
    // The control bodies are forms; their values are read URL-decoded, from the body or the query.
    auto guarded = [this](auto body) {
        // Wraps a control handler: callers from other machines get 403 before their form is looked
        // at, and the handler receives a decoded map. The body is captured by value because the
        // wrapper outlives this function.
        return [this, body](const httplib::Request& request, const std::string& raw, httplib::Response& response) {
            currentUser = 0;
            if (!isLoopback(request)) {
                response.status = 403;
                return;
            }
            std::map<std::string, std::string> form;
            for (const auto& entry : Call::parseForm(raw))
                form[httplib::detail::decode_url(entry.first, true)] = httplib::detail::decode_url(entry.second, true);
            // emplace() does not overwrite, so a key in the body wins over the same key in the
            // query: "level=3" in the body and "level=5" in the query give 3.
            for (const auto& entry : request.params) form.emplace(entry.first, entry.second);
            body(request, raw, form, response);
        };
    };
    using Form = std::map<std::string, std::string>;
    // A missing key reads as "", the same as an empty value, and atoi() then turns it into 0.
    auto param = [](const Form& form, const char* key) {
        auto it = form.find(key);
        return it == form.end() ? std::string() : it->second;
    };
    post("/_test/fail", guarded([this, param](const httplib::Request&, const std::string&, const Form& form,
                                             httplib::Response& response) {
        FailureModes::Failure failure;
        const std::string path = param(form, "path");
        if (path.empty() || !FailureModes::parseMode(param(form, "mode"), failure.mode)) {
            response.status = 400;
            return;
        }
        // A missing or unreadable count becomes 0 and is raised to 1, so arming affects at least
        // one request; a negative delay becomes 0.
        failure.count = std::max(1, std::atoi(param(form, "count").c_str()));
        failure.delayMs = std::max(0, std::atoi(param(form, "delay_ms").c_str()));
        failure.message = param(form, "message");
        failure.apply = param(form, "apply") == "1";
        _failures.arm(path, failure);
        response.set_content("ok", "text/plain");
    }));
    // Undoes what the other control paths changed, except for the clock, inbox messages and the
    // request log, which stay as they are.
    post("/_test/reset", guarded([this](const httplib::Request&, const std::string&, const Form&,
                                      httplib::Response& response) {
        _failures.clear();
        _game->checksumMode = 0;
        _game->maintenance.clear();
        _game->forcedGrids.clear();
        {
            std::lock_guard<std::mutex> lock(_stateMutex);
            // Writes each changed player back as it was before the first change, then forgets the
            // copies so that the next change takes a fresh one.
            for (const auto& entry : _playerSnapshots) _db.save(entry.second);
            _playerSnapshots.clear();
            if (!_savedConfigPacket.empty()) {
                setCatalogueMember(_fixtures.catalogue, "config_packet", _savedConfigPacket);
                _savedConfigPacket.clear();
            }
        }
        response.set_content("ok", "text/plain");
    }));
    // The config_packet that later logins send: "packet" is its JSON text.
    post("/_test/config_packet", guarded([this, param](const httplib::Request&, const std::string&, const Form& form,
                                                    httplib::Response& response) {
        std::lock_guard<std::mutex> lock(_stateMutex);
        const std::string packet = param(form, "packet");
        // Checked before anything is saved or replaced, so a bad packet has no effect.
        rapidjson::Document check;
        check.Parse(packet.c_str());
        if (packet.empty() || check.HasParseError()) {
            response.status = 400;
            return;
        }
        // Only the first override keeps the earlier packet: with P in the catalogue, sending A and
        // then B still lets a reset bring back P.
        if (_savedConfigPacket.empty()) _savedConfigPacket = catalogueMember(_fixtures.catalogue, "config_packet");
        setCatalogueMember(_fixtures.catalogue, "config_packet", packet);
        response.set_content("ok", "text/plain");
    }));
    // One player's standing: "user" (the id) and any of "level" (with the level table's
    // max_card, exp bounds and max_bet; exp at the level's start), "exp", "chips", "keys" and "items"
    // (the nine counts in the report's order, comma-separated).
    post("/_test/player", guarded([this, param](const httplib::Request&, const std::string&, const Form& form,
                                              httplib::Response& response) {
        std::lock_guard<std::mutex> lock(_stateMutex);
        auto player = _game->user(param(form, "user"));
        if (!player) {
            response.status = 400;
            return;
        }
        gameserver::Player& p = *player;
        // Must come before the edits below. emplace() keeps an existing copy, so after several
        // changes the snapshot still shows the player before the first.
        _playerSnapshots.emplace(p.id, p);
        long long value = 0;
        // The level is handled before "exp", since it moves exp to the level's start and an
        // explicit "exp" must then override that. A number that parseNumber() refuses leaves its
        // field unchanged.
        if (Call::parseNumber(param(form, "level"), 1, static_cast<long long>(_fixtures.levels.size()), value)) {
            const LevelDef& row = _fixtures.level(static_cast<int>(value));
            p.level = value;
            p.minExp = _fixtures.minExpOf(static_cast<int>(value));
            p.maxExp = row.maxExp;
            p.exp = p.minExp;
            p.maxCard = row.maxCard;
            p.maxBet = row.maxBet;
            p.levelUpCoins = row.coins;
            p.levelUpChips = row.chips;
        }
        if (Call::parseNumber(param(form, "exp"), 0, INT_MAX, value)) p.exp = value;
        if (Call::parseNumber(param(form, "chips"), 0, INT_MAX, value)) p.chips = value;
        if (Call::parseNumber(param(form, "keys"), 0, INT_MAX, value)) p.keys = value;
        // "5,0,2" sets Coins to 5, Chips to 0 and Chest to 2 and leaves the rest. A refused count
        // still uses up its position, so later ones stay in line; values after the ninth are
        // ignored.
        std::stringstream items(param(form, "items"));
        int i = 0;
        for (std::string count; std::getline(items, count, ',') && i < gameserver::Player::ItemCount; ++i)
            if (Call::parseNumber(count, 0, INT_MAX, value)) p.item(static_cast<gameserver::Player::Item>(i)) = value;
        if (!_db.save(p)) {
            response.status = 500;
            return;
        }
        response.set_content("ok", "text/plain");
    }));
    post("/_test/clock", guarded([this, param](const httplib::Request&, const std::string&, const Form& form,
                                             httplib::Response& response) {
        std::lock_guard<std::mutex> lock(_stateMutex);
        // A missing "advance" passes 0. The answer is the game's time after the call.
        _game->advanceClock(std::atoll(param(form, "advance").c_str()));
        response.set_content(std::to_string(_game->now()), "text/plain");
    }));
    post("/_test/checksum", guarded([this, param](const httplib::Request&, const std::string&, const Form& form,
                                             httplib::Response& response) {
        // Any mode but "bad" turns the normal checksum back on, as a reset does.
        _game->checksumMode = param(form, "mode") == "bad" ? 1 : 0;
        response.set_content("ok", "text/plain");
    }));
    post("/_test/maintenance", guarded([this, param](const httplib::Request&, const std::string&, const Form& form,
                                             httplib::Response& response) {
        std::lock_guard<std::mutex> lock(_stateMutex);
        // An empty notice leaves the same state as a reset.
        _game->maintenance = param(form, "notice");
        response.set_content("ok", "text/plain");
    }));
    // The next spin on a theme lands on this grid: "cells" is the columns top to bottom, each
    // "a,b,c", joined by ";". Refused unless it fits the theme's reels and symbols.
    post("/_test/grid", guarded([this, param](const httplib::Request&, const std::string&, const Form& form,
                                             httplib::Response& response) {
        std::lock_guard<std::mutex> lock(_stateMutex);
        const int theme = std::atoi(param(form, "theme").c_str());
        const ThemeDef* def = _fixtures.theme(theme);
        IntTable grid;
        std::stringstream columns(param(form, "cells"));
        // "0,1,2;3,4,5" becomes two columns of three cells, the first holding 0, 1 and 2.
        for (std::string column; std::getline(columns, column, ';');) {
            IntList cells;
            std::stringstream rows(column);
            for (std::string cell; std::getline(rows, cell, ',');) cells.push_back(std::atoi(cell.c_str()));
            grid.push_back(cells);
        }
        // The null test comes first, so an unknown theme is refused before its columns are read.
        // The grid is stored only if the column count, each column's length and each symbol are in
        // range.
        bool fits = def && def->isSlot() && static_cast<int>(grid.size()) == def->columns;
        for (const IntList& cells : grid) {
            fits = fits && static_cast<int>(cells.size()) == SlotEngine::kRows;
            for (int cell : cells) fits = fits && cell >= 0 && cell <= SlotEngine::kGem;
        }
        if (!fits) {
            response.status = 400;
            return;
        }
        // Kept by theme, so a second grid for the same theme takes the place of the first.
        _game->forcedGrids[theme] = grid;
        response.set_content("ok", "text/plain");
    }));
    // Puts a message in a player's inbox: "user", "type" ("gift", "reward", "response", ...),
    // "coins", "chips", "item" (a response's item code). Answers the message id.
    post("/_test/message", guarded([this, param](const httplib::Request&, const std::string&, const Form& form,
                                                httplib::Response& response) {
        std::lock_guard<std::mutex> lock(_stateMutex);
        InboxMessage message;
        message.userId = std::atoi(param(form, "user").c_str());
        message.from = "0";
        message.fromName = "Quendiro";
        message.type = param(form, "type");
        message.coins = std::atoi(param(form, "coins").c_str());
        message.chips = std::atoi(param(form, "chips").c_str());
        message.itemCode = std::atoi(param(form, "item").c_str());
        message.message = "A present";
        message.created = _game->now();
        // The user must exist, or the message would belong to nobody. The type only has to be
        // non-empty; it is not compared with a list.
        if (message.userId <= 0 || message.type.empty() || !_game->db.load(message.userId)) {
            response.status = 400;
            return;
        }
        response.set_content(std::to_string(_game->db.addMessage(message)), "text/plain");
    }));
    _http->Get("/_test/requests", [this](const httplib::Request& request, httplib::Response& response) {
        currentUser = 0;
        // A GET has no body to collect, so this route does without the wrapper and makes the
        // loopback check itself.
        if (!isLoopback(request)) {
            response.status = 403;
            return;
        }
        response.set_content(_requests.toJson(), kJson);
    });
    post("/_test/requests/clear", guarded([this](const httplib::Request&, const std::string&, const Form&,
                                      httplib::Response& response) {
        _requests.clear();
        response.set_content("ok", "text/plain");
    }));
    // Stands in for the store's server leg: credits a coin or chip pack and returns the complete
    // answer that the store hands to the client.
    // Armed failures of "/_test/store" apply: a failing answer before crediting, a closed one after.
    post("/_test/store", guarded([this](const httplib::Request&, const std::string& body, const Form&,
                                      httplib::Response& response) {
        // Not enciphered, so the body is read as a plain form. This handler must not lock the
        // state mutex, since serveRoute() takes it when it executes the purchase.
        static const Route store{"/_test/store", "", false, OrderHandlers::storePurchase};
        serveRoute(store, body, response);
    }));
}

// Blocks until the server stops. Returns 0 after a normal or requested end and 1 when the port,
// the backlog or the preparation failed.
int Server::run() {
    int port = _options.port;
    // Set before binding, because the library calls it when it creates the socket. It replaces the
    // library's own options, so the defaults are applied by hand, and it keeps the descriptor for
    // the second listen() call.
    _http->set_socket_options([this](int sock) {
        httplib::default_socket_options(sock);
        _listenSocket = sock;
    });
    // Port 0 lets the system choose a free one; both ways of failing end up as a port that is not
    // positive.
    if (port == 0) {
        port = _http->bind_to_any_port("127.0.0.1");
    } else if (!_http->bind_to_port("127.0.0.1", port)) {
        port = -1;
    }
    if (port <= 0) {
        Logger::line("cannot listen on 127.0.0.1:%d", _options.port);
        return 1;
    }
    // Listening again on the bound socket only raises its backlog.
    if (_listenSocket < 0 || ::listen(_listenSocket, kListenBacklog) != 0) {
        Logger::line("cannot listen with a backlog of %d", kListenBacklog);
        return 1;
    }
    // The socket is already listening here, so clients that connect while the data loads wait in
    // the backlog.
    if (!prepare(port)) return 1;
    _http->set_payload_max_length(kMaxBody);
    // One request per connection, so an idle client does not hold a worker thread between
    // requests.
    _http->set_keep_alive_max_count(1);
    // Runs on the thread that served the request, which is why the user can travel in a
    // thread-local variable.
    _http->set_logger([](const httplib::Request& request, const httplib::Response& response) {
        Logger::line("%s %s user=%d status=%d", request.method.c_str(), request.path.c_str(), currentUser,
                     response.status);
    });
    installRoutes();
    installControl();
    std::printf("listening on %d\n", port);
    // Output to a pipe is buffered, so without the flush a program that started the server could
    // wait for the port in vain.
    std::fflush(stdout);
    Logger::line("serving %s on 127.0.0.1:%d, %zu themes, %zu hotels, %zu packs", basePath().c_str(), port,
                 _fixtures.themes.size(), _fixtures.hotels.size(), _game->hotelPacks.size() + _game->themePacks.size());
    // Catches a stop() that came during startup, before there was a listening loop to end.
    if (_stopRequested) return 0;
    bool ok = _http->listen_after_bind();
    return ok || _stopRequested ? 0 : 1;
}
