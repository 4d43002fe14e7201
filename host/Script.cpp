/*
 * Turns script text into a list of steps, or refuses it with the number of the first bad line.
 * Script::parse takes one line at a time: tokenize() splits it into words, check() compares them
 * with the shapes its verb allows, and a line that passes is stored with its number, words and
 * rejoined text. The checks are about shape alone; whether a named scene or label exists is not
 * looked at here. Numbers are converted just for the range tests and stay text in the step. Since
 * some verbs start two kinds of step, the order of the branches in check() matters.
 */
#include "Script.h"

#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>

namespace host {

namespace {

// Splits a line into words; "..." keeps spaces; "#" outside quotes ends the line.
bool tokenize(const std::string& line, std::vector<std::string>& words, std::string& error) {
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        // The carriage return counts as a blank, so a script with Windows line ends gives the same
        // words.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            // The quotes are dropped and the text between them is one word, even when it is empty.
            // So wait label "Guest Login" 30 gives four words, and the shape check can still find
            // the seconds at index 3.
            std::size_t end = line.find('"', i + 1);
            if (end == std::string::npos) {
                error = "unclosed quote";
                return false;
            }
            words.push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            // A "#" ends a word even without a space before it: "back#home" gives the word "back",
            // and the next turn of the loop stops at the "#". A quote inside a word does not end
            // it.
            std::size_t end = line.find_first_of(" \t\r#", i);
            if (end == std::string::npos) end = line.size();
            words.push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return true;
}

// A number the player can use as seconds or a count: "inf", "nan" and huge values are refused,
// so that no step's reading of it overflows.
bool isNumber(const std::string& text) {
    if (text.empty()) return false;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // The end test refuses trailing text such as "10s". The limit of 1e9 is below the largest
    // 32-bit int, 2147483647, so the atoi calls in check() stay in range.
    return end && *end == '\0' && std::isfinite(value) && std::fabs(value) <= 1e9;
}

// Checks the shape of one step; "" when it is fine.
std::string check(const std::vector<std::string>& w) {
    // Needs at least one word; parse() skips empty lines before it calls this. In the branches
    // below, the test of n comes first in each condition so that no word past the end is read.
    const std::string& verb = w[0];
    std::size_t n = w.size();
    // True when the step ends just before index `at`, or has exactly one more word there and it is
    // a number. For "wait scene MainScene 30", `at` is 3 and n is 4, so w[3] is tested; "wait
    // scene Main Scene" fails because "Scene" is no number.
    auto optionalSeconds = [&](std::size_t at) { return n == at || (n == at + 1 && isNumber(w[at])); };
    if (verb == "wait") {
        if (n < 3 || (w[1] != "scene" && w[1] != "node" && w[1] != "label") || !optionalSeconds(3))
            return "wait scene|node|label WHAT [SECONDS]";
    } else if (verb == "tap") {
        if (n < 3 || (w[1] != "node" && w[1] != "label" && w[1] != "button") || !optionalSeconds(3))
            return "tap node|label|button WHAT [SECONDS]";
    } else if (verb == "alert") {
        if (n < 2 || (w[1] != "first" && w[1] != "second") || !optionalSeconds(2)) return "alert first|second [SECONDS]";
    } else if (verb == "alerts") {
        if (n != 2 || (w[1] != "first" && w[1] != "second" && w[1] != "wait")) return "alerts first|second|wait";
    } else if (verb == "set") {
        static const std::set<std::string> keys = {"fbsession", "token", "reachable", "purchase", "handback"};
        if (n != 3 || !keys.count(w[1])) return "set fbsession|token|reachable|purchase|handback VALUE";
        // The names with a fixed choice or a number are checked one by one; token and purchase
        // take whatever value is given.
        if (w[1] == "handback" && w[2] != "run" && w[2] != "free") return "set handback run|free";
        if (w[1] == "fbsession" && w[2] != "on" && w[2] != "off") return "set fbsession on|off";
        if (w[1] == "reachable" && !isNumber(w[2])) return "set reachable N";
    } else if (verb == "background" || verb == "pause") {
        // Zero seconds are allowed; a negative time is not.
        if (n != 2 || !isNumber(w[1]) || std::atof(w[1].c_str()) < 0) return verb + " SECONDS";
    } else if (verb == "expect") {
        // The name may be followed by seconds. The usage text here is the narrow one, while a
        // request without a name falls through to the text that covers both forms.
        if (n >= 3 && w[1] == "request") {
            if (!optionalSeconds(3)) return "expect request NAME [SECONDS]";
        } else if (n == 4 && (w[1] == "coins" || w[1] == "chips" || w[1] == "keys")) {
            static const std::set<std::string> ops = {"=", ">", ">=", "<", "<="};
            if (!ops.count(w[2]) || !isNumber(w[3])) return "expect coins|chips|keys OP N";
        } else {
            return "expect request NAME | expect coins|chips|keys OP N";
        }
    } else if (verb == "open" && n >= 2 && w[1] == "bingo") {
        // open bingo THEME [seed N]
        const bool ok = n >= 3 && isNumber(w[2]) && std::atoi(w[2].c_str()) >= 1 &&
                        (n == 3 || (n == 5 && w[3] == "seed" && isNumber(w[4]) && std::atof(w[4].c_str()) >= 0));
        // "open bingo 3 seed 5" has five words and passes. Four words are refused, since a "seed"
        // without its number would be left over.
        if (!ok) return "open bingo THEME [seed N]";
    } else if (verb == "bingo" && n >= 2 && w[1] == "cards") {
        // bingo cards N [auto M|skip]: M from 1 to N.
        bool ok = n >= 3 && isNumber(w[2]) && std::atoi(w[2].c_str()) >= 1 && std::atoi(w[2].c_str()) <= 6;
        // The automatic cards may not outnumber the cards played: "bingo cards 4 auto 2" passes,
        // "bingo cards 2 auto 3" does not.
        if (ok && n > 3)
            ok = (n == 4 && w[3] == "skip") || (n == 5 && w[3] == "auto" && isNumber(w[4]) && std::atoi(w[4].c_str()) >= 1 &&
                                                std::atoi(w[4].c_str()) <= std::atoi(w[2].c_str()));
        if (!ok) return "bingo cards N [auto M|skip]";
    } else if (verb == "bingo") {
        // Every other bingo step lands here, so the message lists all the forms, "cards" included.
        // The ball limit is optional and at least 1.
        const bool plain = n == 2 && (w[1] == "reward" || w[1] == "home");
        const bool play = n >= 2 && n <= 3 && w[1] == "play" && (n == 2 || (isNumber(w[2]) && std::atoi(w[2].c_str()) >= 1));
        if (!plain && !play) return "bingo cards N [auto M|skip] | bingo play [MAXBALLS] | bingo reward | bingo home";
    } else if (verb == "player") {
        const bool ok = (n == 3 || (n == 5 && w[3] == "keys" && isNumber(w[4]) && std::atoi(w[4].c_str()) >= 0)) &&
                        w[1] == "level" && isNumber(w[2]) && std::atoi(w[2].c_str()) >= 1;
        if (!ok) return "player level N [keys K]";
    } else if (verb == "open") {
        // "open bingo" was taken by its own branch above, so "slot" is the one word left to
        // accept. The whole-number test cuts fractions: 0.5 passes isNumber but becomes 0 and is
        // refused.
        if (n < 3 || w[1] != "slot" || !isNumber(w[2]) || std::atoi(w[2].c_str()) < 1 || !optionalSeconds(3))
            return "open slot THEME [SECONDS]";
    } else if (verb == "enter" && n >= 2 && w[1] == "machine") {
        bool ok = n >= 3 && isNumber(w[2]) && std::atoi(w[2].c_str()) >= 1;
        std::size_t secondsAt = 3;
        // A seed pushes the optional seconds two words on. In "enter machine 3 seed 7 10" they are
        // w[5], in "enter machine 3 10" they are w[3].
        if (ok && n > 3 && w[3] == "seed") {
            ok = n >= 5 && isNumber(w[4]) && std::atof(w[4].c_str()) >= 0;
            secondsAt = 5;
        }
        if (!ok || !optionalSeconds(secondsAt)) return "enter machine THEME [seed N] [SECONDS]";
    } else if (verb == "back") {
        if (!optionalSeconds(1)) return "back [SECONDS]";
    } else if (verb == "street") {
        if (n != 2 || !isNumber(w[1]) || std::atoi(w[1].c_str()) < 1) return "street HOTEL";
    } else if (verb == "enter") {
        if (n < 3 || w[1] != "hotel" || !isNumber(w[2]) || std::atoi(w[2].c_str()) < 1 || !optionalSeconds(3))
            return "enter hotel HOTEL [SECONDS]";
    } else if (verb == "bet") {
        if (n != 2 || (w[1] != "up" && w[1] != "down")) return "bet up|down";
    } else if (verb == "new") {
        if (n < 2 || w[1] != "day" || n > 3 || !optionalSeconds(2)) return "new day [SECONDS]";
    } else if (verb == "spin" && n >= 2 && w[1] == "wheel") {
        // Must stay ahead of the plain spin branch, whose goals do not include "wheel" and which
        // would refuse the step.
        if (n > 3 || !optionalSeconds(2)) return "spin wheel [SECONDS]";
    } else if (verb == "spin") {
        static const std::set<std::string> goals = {"win", "freespins", "bonus"};
        // Each word needs the one before it: "spin" alone is fine, "spin win" adds a goal and
        // "spin win 20" a limit. "spin 20" is refused because 20 stands where the goal belongs.
        if (n > 3 || (n >= 2 && !goals.count(w[1])) || (n == 3 && (!isNumber(w[2]) || std::atoi(w[2].c_str()) < 1)))
            return "spin [win|freespins|bonus [MAX]]";
    } else if (verb == "double") {
        // "double" alone is complete; a count must be from 1 to 5.
        if (n > 2 || (n == 2 && (!isNumber(w[1]) || std::atoi(w[1].c_str()) < 1 || std::atoi(w[1].c_str()) > 5)))
            return "double [GUESSES 1 to 5]";
    } else if (verb == "collections") {
        if (!optionalSeconds(1)) return "collections [SECONDS]";
    } else if (verb == "board") {
        if (n < 2 || !isNumber(w[1]) || std::atoi(w[1].c_str()) < 1 || !optionalSeconds(2)) return "board HOTEL [SECONDS]";
    } else if (verb == "social") {
        if (n != 2 || (w[1] != "inbox" && w[1] != "friends" && w[1] != "invite")) return "social inbox|friends|invite";
    } else if (verb == "collect") {
        if (n != 1) return "collect";
    } else if (verb == "gift") {
        if (n != 2 || !isNumber(w[1]) || std::atoi(w[1].c_str()) < 1) return "gift N";
    } else if (verb == "invite") {
        if (n != 2 || w[1] != "all") return "invite all";
    } else if (verb == "leaderboard") {
        if (n != 2 || !isNumber(w[1]) || std::atoi(w[1].c_str()) < 1) return "leaderboard THEME";
    } else if (verb == "shop") {
        static const std::set<std::string> tabs = {"coins", "chips", "items", "keys"};
        if (n != 2 || !tabs.count(w[1])) return "shop coins|chips|items|keys";
    } else if (verb == "buy") {
        if (n < 2 || !isNumber(w[1]) || std::atoi(w[1].c_str()) < 1 || !optionalSeconds(2)) return "buy N [SECONDS]";
    } else if (verb == "close") {
        if (n != 1) return "close";
    } else if (verb == "stop") {
        if (n != 1) return "stop";
    } else {
        // A new verb needs its own branch above, or its lines end here and the whole script is
        // refused.
        return "unknown step " + verb;
    }
    return "";
}

} // namespace

// Stops at the first bad line. The list is emptied at the start, but after a failure it still
// holds the good steps before that line, so the result must be tested before the steps are used.
bool Script::parse(const std::string& source, std::vector<Step>& steps, std::string& error) {
    steps.clear();
    std::istringstream in(source);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before anything is skipped, so blank and comment lines keep the numbers in step
        // with the source text.
        ++number;
        Step step;
        step.line = number;
        std::string problem;
        if (!tokenize(line, step.words, problem)) {
            error = "line " + std::to_string(number) + ": " + problem;
            return false;
        }
        if (step.words.empty()) continue;
        problem = check(step.words);
        if (!problem.empty()) {
            error = "line " + std::to_string(number) + ": " + problem;
            return false;
        }
        // Joins the words with single spaces, so comments, quotes and extra blanks are gone from
        // the text: tap label "Guest Login" becomes tap label Guest Login. Parsing that text again
        // could therefore give other words; the exact ones are in step.words.
        for (const std::string& word : step.words) step.text += (step.text.empty() ? "" : " ") + word;
        steps.push_back(step);
    }
    return true;
}

const char* Script::defaultScript() {
    return R"(# A newcomer's first minutes against the local server.
wait scene LoadingScene
# The server check passes and the login choice shows.
wait label "Guest Login" 30
# A pending reward (the welcome coins of a player's first run) is offered once: whenever an alert
# asks, take it. A later run with the same --data gets none and plays on all the same.
alerts first
tap label "Guest Login"
expect request LOGIN_USER 30
expect request CHECK_REWARD 30
wait scene MainScene 30
expect coins > 0
# A trip to the background and back: the main screen stays.
background 30
pause 1
wait scene MainScene
# The shop: a coin pack bought through the store, then a key pack paid in coins.
shop coins
buy 2
expect coins > 100000
close
shop keys
buy 1
expect keys > 0
close
# Along the street to the Sunrise Hotel and into its lobby (its pack comes first).
street 1
enter hotel 1
wait scene LobbyScene 10
# Golden Nile, one bet step up: spins to a win, a free-spin series and a bonus game (with the
# local server's default seed they come within the first forty spins).
enter machine 2
wait scene SlotGameScene 10
bet up
spin
spin win 20
# The winning spin's win risked on two colour guesses.
double 2
spin freespins 60
spin bonus 30
wait scene SlotGameScene
# Back in the lobby, the hotel's three other bonus games, each played pick by pick to its end:
# the ladder (Lucky Sevens), the treasure (Pirate Gold) and the high-low (Lucky Numbers).
back
wait scene LobbyScene 10
enter machine 1
wait scene SlotGameScene 10
spin bonus 30
back
wait scene LobbyScene 10
enter machine 10
wait scene SlotGameScene 10
spin bonus 30
back
wait scene LobbyScene 10
enter machine 11
wait scene SlotGameScene 10
spin bonus 30
# Back in the lobby, the bingo room Bingo Beach: its card selection, left by its back button.
back
wait scene LobbyScene 10
enter machine 3 seed 7
wait scene CardSelectScene 10
back
wait scene LobbyScene 10
# The lobby's leaderboard for Golden Nile.
leaderboard 2
tap button btn_close.png
# Home along the street.
back
wait scene MainScene 10
# The inbox's first message collected; the collections and hotel 1's board.
social inbox
collect
tap button btn_close.png
collections
wait scene CollectionScene 10
board 1 30
back
wait scene CollectionScene 10
back
wait scene MainScene 10
# A day passes on the local server; its lobby sync brings the daily wheel, which shows on the
# next entry of the street (through the lobby and back). It pays what it shows.
new day
enter hotel 1
wait scene LobbyScene 10
back
wait scene MainScene 10
spin wheel
wait scene MainScene
# Bingo Beach (room 3) from its card selection with two cards: the countdown, a round with a
# bingo, its summary, the chests opened with keys, the report, and back at the card selection;
# then back to the lobby and the street.
open bingo 3 seed 5
bingo cards 2
bingo play 75
bingo reward
wait scene CardSelectScene 10
back
wait scene LobbyScene 10
back
wait scene MainScene 10
stop
)";
}

} // namespace host
