/*
 * Runs the slot spins and settles the games that follow them. playResult checks the request, takes
 * the bet or a free spin, draws and scores a grid, updates the player and stores the answer. It
 * also leaves behind what finishBonusGame needs: the bonus game owed with its bet, and the win
 * that limits a double-up stake. Both handlers recognise a repeated request by its joined fields
 * and answer it without paying twice. The check code changes with each spin that is played, so the
 * next spin must carry the new one.
 */
#include "PlayHandlers.h"

#include "Game.h"
#include "PacketWriter.h"
#include "SlotEngine.h"

#include <algorithm>
#include <climits>

using gameserver::Player;

namespace {

// Builds the text by which resends are recognised: fields 7, 3 and 20 give "7::3::20".
std::string joined(const std::vector<std::string>& fields) {
    std::string text;
    for (std::size_t i = 0; i < fields.size(); ++i) text += (i ? "::" : "") + fields[i];
    return text;
}

// Type 3 themes take exactly their fixed cost. Elsewhere the theme's minimum and the player's own
// maximum are accepted if positive, and other bets must be open at the player's level and above
// the minimum.
bool validBet(Game& game, const Player& p, const ThemeDef& theme, long long bet) {
    if (theme.type == 3) return bet == theme.fixedCost;
    if (bet == theme.betMin || bet == p.maxBet) return bet > 0;
    for (int value : game.fixtures.openBets(static_cast<int>(p.level)))
        if (value == bet && value > theme.betMin) return true;
    return false;
}

// The last entry reached wins, so the thresholds must come in rising order. With 3 giving 5 and 4
// giving 10, four scatters award 10 and two award none.
int freeSpinsFor(const ThemeDef& theme, int scatters) {
    int award = 0;
    for (const auto& entry : theme.freeSpins)
        if (entry.first <= scatters) award = entry.second;
    return award;
}

// The bonus game's best prize: every positive prize of its table, times the bet in tenths.
long long bonusBound(const ThemeDef& theme, long long bet) {
    // Positive prizes adding up to 500 at a bet of 20 give a limit of 1000. The division comes
    // last, so less is lost to rounding.
    long long sum = 0;
    for (const auto& row : theme.bonusGameScore)
        for (int v : row)
            if (v > 0) sum += v;
    return sum * bet / 10;
}

// Theme type and report code are numbered differently: types 1 and 2 are swapped. The default 0
// matches no report, since finishBonusGame accepts codes from 1 to 5 only.
int reportCodeOf(int bonusGameType) {
    switch (bonusGameType) {
    case 1: return 2; // match
    case 2: return 1; // ladder
    case 3: return 3; // treasure
    case 4: return 4; // high-low
    default: return 0;
    }
}

} // namespace

void PlayHandlers::add(RouteTable& routes) {
    routes.push_back({"/play/playResult", "playInfo=", true, playResult});
    routes.push_back({"/play/finishBonusGame", "finishInfo=", true, finishBonusGame});
}

// Nothing is taken from the player until all the request checks have passed. The fields are user,
// theme, lines, bet, check code and columns, in that order.
Reply PlayHandlers::playResult(Game& game, const Call& call) {
    auto player = game.user(call.text(0));
    if (!player) return Reply::refuse("unknown_user");
    Player& p = *player;
    long long t = 0, lines = 0, bet = 0, columns = 0;
    if (call.fields.size() != 6 || !call.number(1, 1, INT_MAX, t) || !call.number(2, 0, INT_MAX, lines) ||
        !call.number(3, 1, INT_MAX, bet) || !call.number(5, 0, INT_MAX, columns))
        return Reply::refuse("bad_fields", p.id);
    const std::string code = call.text(4);
    const std::string fields = joined(call.fields);
    // A resend after a lost answer: the same fields with the previous code get the same answer.
    if (!p.lastAnswer.empty() && fields == p.lastSpinFields && code == p.lastSpinCode)
        return Reply::json(p.lastAnswer, p.id);

    const ThemeDef* theme = game.fixtures.theme(static_cast<int>(t));
    if (!theme || !theme->isSlot()) return Reply::refuse("unknown_theme", p.id);
    if (!game.hotelOpen(p, theme->hotelId)) return Reply::refuse("hotel_locked", p.id);
    if (lines != theme->lines || columns != theme->columns) return Reply::refuse("bad_machine", p.id);
    // Must stay after the resend test: a resend carries the previous code, which no longer matches
    // once the spin was played.
    if (code != p.checkCode) return Reply::refuse("bad_check_code", p.id);
    if (!validBet(game, p, *theme, bet)) return Reply::refuse("bad_bet", p.id);

    const int index = static_cast<int>(t) - 1;
    // A waiting free spin is used up before coins are touched, and the client's bet still scales
    // the win.
    const bool free = p.freeSpins[index] >= 1;
    if (free) {
        p.freeSpins[index] -= 1;
    } else {
        if (p.coins < bet) return Reply::refuse("not_enough_coins", p.id);
        p.coins -= bet;
    }

    long long jackpot = 0;
    if (theme->type == 3) {
        jackpot = game.db.jackpot(static_cast<int>(t), theme->jackpotSeed);
        // Paid spins add a tenth of the fixed cost to the pot before the draw, so a winning spin
        // collects its own share: a cost of 50 adds 5. Free spins add nothing.
        if (!free) jackpot += theme->fixedCost / 10;
    }
    IntTable grid;
    auto forced = game.forcedGrids.find(static_cast<int>(t));
    // A grid set in advance for this theme is used for one spin and then removed, so later spins
    // are drawn at random again.
    if (forced != game.forcedGrids.end()) {
        grid = forced->second;
        game.forcedGrids.erase(forced);
    } else {
        grid = SlotEngine::drawGrid(*theme, game.random);
    }
    SpinResult spin = SlotEngine::evaluate(*theme, grid, bet);
    // Themes without a known bonus game must not leave one owed, because no report could ever
    // settle it.
    if (theme->bonusGameType < 1 || theme->bonusGameType > 4) spin.bonusCount = 0;
    long long earned = 0;
    if (theme->type == 3 && spin.jackpotLine) {
        earned = jackpot;
        // The winner takes the whole pot, which starts again from the seed; the new value is
        // stored further down.
        jackpot = theme->jackpotSeed;
    }
    long long total = std::min<long long>(INT_MAX, spin.lineWin + earned);
    p.coins += total;
    // The award is added to the free spins left, so free spins can win more of them.
    if (spin.scatterPoint.size() >= 3)
        p.freeSpins[index] += freeSpinsFor(*theme, static_cast<int>(spin.scatterPoint.size()));
    if (spin.bonusCount > 0) {
        // The bet is kept because the bonus prize is limited by it. A new bonus replaces one still
        // owed, while a spin without a bonus leaves the earlier one in place.
        p.owedTheme = t;
        p.owedBet = bet;
    }
    // With a bet of 100, a divisor of 10 and two gems this is 10 + 200 = 210. The divisor must not
    // be 0. Free spins give no experience, not even for gems.
    const long long spinExp = free ? 0 : bet / game.fixtures.settings.spinExpDivisor + bet * spin.gemCount;
    const bool levelUp = game.addExp(p, std::min<long long>(INT_MAX, spinExp));

    int chestPosition = -1, chestItem = -1;
    std::uniform_int_distribution<int> percent(0, 99);
    // The draw runs from 0 to 99, so a chestPercent of 0 never gives a chest and 100 always does.
    if (percent(game.random) < theme->chestPercent) {
        std::uniform_int_distribution<int> column(0, theme->columns - 1), row(0, 2), item(0, 15);
        // Cells are numbered down each column of three: column 4, row 2 is cell 14.
        chestPosition = column(game.random) * 3 + row(game.random);
        chestItem = item(game.random);
        p.chestHotel = theme->hotelId;
        p.chestItem = chestItem;
    } else {
        // Clears the chest of the spin before, so a chest not collected by then is gone.
        p.chestHotel = 0;
        p.chestItem = -1;
    }
    p.lastSpinTheme = t;
    p.lastSpinWin = total;
    p.lastBonusWin = 0;
    p.doubleUsed = 0;
    // Forgets the last bonus report, so an identical report after this spin counts as a new one
    // and not as a resend.
    game.lastBonusReports.erase(p.id);
    p.lastSpinFields = fields;
    p.lastSpinCode = code;
    // The new code must be made before the user packet is written, as that packet carries it to
    // the client for the next spin.
    p.checkCode = game.newCheckCode();
    if (theme->type == 3) game.db.setJackpot(static_cast<int>(t), jackpot);
    game.db.addWin(p.id, static_cast<int>(t), total);
    game.recordSpin(p.id, static_cast<int>(t), total, p.coins);

    JsonOut out;
    out.beginObject().result(0, "");
    PacketWriter::user(out, game, p);
    out.beginObject("slot_packet");
    out.beginArray("result_data");
    for (const auto& column : spin.grid) out.numArray(nullptr, column);
    out.endArray();
    out.numArray("win_lines", spin.winLines);
    out.beginArray("win_point");
    for (const auto& cells : spin.winPoint) out.numArray(nullptr, cells);
    out.endArray();
    out.numArray("win_image_count", spin.winImageCount);
    out.numArray("scatter_point", spin.scatterPoint);
    out.numArray("bonus_point", spin.bonusPoint);
    out.num("bonus_count", spin.bonusCount);
    int wilds = 0;
    // Counts wilds over the whole grid, whether or not they are part of a winning line.
    for (const auto& column : spin.grid) wilds += static_cast<int>(std::count(column.begin(), column.end(), SlotEngine::kWild));
    out.num("wild_count", wilds);
    out.num("win_count", static_cast<long long>(spin.winLines.size()));
    out.num("total_score", total);
    out.num("spin_exp", spinExp > INT_MAX ? INT_MAX : spinExp);
    out.boolean("level_up", levelUp);
    out.text("jackpot_current", jackpot);
    out.text("jackpot_earned", earned);
    out.boolean("is_jackpot", earned > 0);
    out.text("last_jackpot", theme->type == 3 ? theme->jackpotText : "");
    out.num("collection_position", chestPosition);
    out.num("collection_item", chestItem);
    out.endObject();
    out.endObject();
    // Stored before saving, so the record being saved already holds the answer for a resend.
    p.lastAnswer = out.str();
    if (!game.db.save(p)) return Reply::refuse("database_error", p.id);
    return Reply::json(p.lastAnswer, p.id);
}

// Takes two kinds of report: code 5 settles a double-up on the last win, and codes 1 to 4 pay the
// bonus game owed by a spin.
Reply PlayHandlers::finishBonusGame(Game& game, const Call& call) {
    auto player = game.user(call.text(0));
    if (!player) return Reply::refuse("unknown_user");
    Player& p = *player;
    long long t = 0, win = 0, zero = 0, code = 0;
    // The limits of a quarter of the long long range leave room to add stake and win without
    // overflow. The fourth field must be 0.
    if (call.fields.size() < 5 || !call.number(1, 1, INT_MAX, t) || !call.number(2, LLONG_MIN / 4, LLONG_MAX / 4, win) ||
        !call.number(3, 0, 0, zero) || !call.number(4, 1, 5, code))
        return Reply::refuse("bad_fields", p.id);
    const ThemeDef* theme = game.fixtures.theme(static_cast<int>(t));
    if (!theme || !theme->isSlot()) return Reply::refuse("unknown_theme", p.id);
    // A resend after a lost answer: the report just taken is answered again, credited once.
    const std::string fields = joined(call.fields);
    const auto taken = game.lastBonusReports.find(p.id);
    if (taken != game.lastBonusReports.end() && taken->second == fields) return PacketWriter::userAnswer(game, p);

    if (code == 5) {
        long long stake = 0;
        if (call.fields.size() != 6 || !call.number(5, 1, LLONG_MAX / 4, stake)) return Reply::refuse("bad_fields", p.id);
        // A double-up belongs to the theme of the last spin and is allowed once; the next spin
        // clears doubleUsed.
        if (p.lastSpinTheme != t || p.doubleUsed) return Reply::refuse("no_double_up", p.id);
        if (stake > p.lastSpinWin + p.lastBonusWin) return Reply::refuse("stake_too_high", p.id);
        long long result = stake + win;
        bool valid = result == 0;
        // A stake must end as 0 or doubled one to ten times. For a stake of 100, a win of -100
        // gives 0 and 700 gives 800, which is 100 doubled three times; 200 gives 300 and is
        // refused.
        for (int k = 1; k <= 10 && !valid; ++k) valid = result == (stake << k);
        if (!valid) return Reply::refuse("bad_double_up", p.id);
        p.coins = std::max(0LL, p.coins + win);
        p.doubleUsed = 1;
    } else {
        if (call.fields.size() != 5) return Reply::refuse("bad_fields", p.id);
        // The debt is cleared when it is paid, so one bonus game pays once.
        if (p.owedTheme != t) return Reply::refuse("no_bonus_game", p.id);
        if (code != reportCodeOf(theme->bonusGameType)) return Reply::refuse("wrong_bonus_game", p.id);
        if (win < 0 || win > bonusBound(*theme, p.owedBet)) return Reply::refuse("bonus_out_of_bounds", p.id);
        p.coins += win;
        // Added to the spin's win when a later double-up stake is checked.
        p.lastBonusWin = win;
        p.owedTheme = 0;
        p.owedBet = 0;
        if (win > 0) game.db.addWin(p.id, static_cast<int>(t), win);
    }
    if (!game.db.save(p)) return Reply::refuse("database_error", p.id);
    // Remembered only after the save succeeds, so a report refused with database_error is not
    // answered as already taken when it comes again.
    game.lastBonusReports[p.id] = fields;
    return PacketWriter::userAnswer(game, p);
}
