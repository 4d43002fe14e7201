#pragma once
// A script of steps for the host to play, one step a line ("#" starts a comment, "..." quotes):
//
// SECONDS is a step's time-out (10 unless given); in --fast mode it counts simulated time.
//
//   wait scene NAME [SECONDS]          the running screen is NAME (its class, or its layer tag)
//   wait node TAGPATH [SECONDS]        a node at that tag path from the running scene ("1001/20")
//   wait label "TEXT" [SECONDS]        a visible label shows TEXT
//   tap node TAGPATH | tap label "TEXT"    a tap on the node's centre (waits for it first)
//   alert first|second [SECONDS]       answers the next native alert with that button
//   alerts first|second|wait           from now on each native alert is answered with that button
//                                      as it comes (wait: left to "alert" steps, as at the start)
//   set fbsession on|off | set token TEXT | set reachable N | set purchase TEXT
//   set handback run|free              how the activity hands Facebook and purchase callbacks back
//   background SECONDS                 to the background for that long, then back
//   pause SECONDS                      lets the game run that long
//   expect request NAME [SECONDS]      the game has sent that request (LOGIN_USER, PAYLOG, ...)
//   expect coins|chips|keys OP N       the player's balance compares so (OP: = > >= < <=)
//   open slot THEME [SECONDS]          enters theme THEME's slot machine (once the player is known)
//   bet up|down                        presses the machine's bet button
//   spin [win|freespins|bonus [MAX]]   spins once, or until a win, a free-spin series closed at
//                                      its popup, or a bonus game handed back, in at most MAX spins;
//                                      popups on the way (chest, level-up, celebrations) are closed
//   open bingo THEME CARDS [AUTO] [seed N]
//                                      once the player is known: sends a kept round report, the
//                                      round's start request, lowers the chips by its cost, seeds
//                                      the device's random source (--seed unless N) and opens the
//                                      round of CARDS cards (1 to 6), the last AUTO auto-daubed
//   bingo play [MAXBALLS]              plays the round on screen: taps the called numbers on the
//                                      hand cards, presses BINGO on a card with a line, uses a
//                                      loaded power item, waits for the report's answer and closes
//                                      the level-up popup; prints each bingo (card, ball, place),
//                                      the end and the report; fails with no end in MAXBALLS (75)
//   bingo home                         leaves the round through the home popup
//   stop                               the end
#include <string>
#include <vector>

namespace host {

struct Step {
    int line = 0;
    std::vector<std::string> words;
    // The step as the script wrote it, for messages.
    std::string text;
};

class Script {
public:
    // False with a message naming the line on the first step that is not understood.
    static bool parse(const std::string& source, std::vector<Step>& steps, std::string& error);
    // The newcomer's first minutes: launch, the guest login, the main screen, a trip to the
    // background and back, then a slot machine spun through a win, free spins and a bonus game,
    // and a bingo round played to its report.
    static const char* defaultScript();
};

} // namespace host
