#pragma once
// A script of steps for the host to play, one step a line ("#" starts a comment, "..." quotes):
//
// SECONDS is a step's time-out (10 unless given); in --fast mode it counts simulated time.
//
//   wait scene NAME [SECONDS]          the running screen is NAME (its class, or its layer tag)
//   wait node TAGPATH [SECONDS]        a node at that tag path from the running scene ("1001/20")
//   wait label "TEXT" [SECONDS]        a visible label shows TEXT
//   tap node TAGPATH | tap label "TEXT"    a tap on the node's centre (waits for it first)
//   tap button PICTURE                 a tap on the first button showing the picture ("ui/top/btn_back.png")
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
//   street HOTEL                       drags the street as a finger would until that building is
//                                      on screen
//   enter hotel HOTEL [SECONDS]        taps that building and waits through its pack into its lobby
//   enter machine THEME [seed N] [SECONDS]  taps the lobby cabinet of theme THEME and waits
//                                      through its pack and reward request into the machine or
//                                      the card selection (N seeds the game's random source first)
//   back [SECONDS]                     taps the running screen's back button (waits for it first)
//   bet up|down                        presses the machine's bet button
//   spin [win|freespins|bonus [MAX]]   spins once, or until a win, a free-spin series closed at
//                                      its popup, or a bonus game handed back, in at most MAX spins;
//                                      popups on the way (chest, level-up, celebrations) are closed
//                                      and a bonus game is played to its end, pick by pick
//   double [GUESSES]                   after a winning spin: the double-up game, GUESSES (1 to 5,
//                                      default 1) colour guesses, then TAKE WIN unless one lost
//   new day [SECONDS]                  (local server only) moves the server's clock a day on, then
//                                      waits for the lobby sync that brings the due daily wheel;
//                                      a day more (up to a week) while a sync says it is not due
//   spin wheel [SECONDS]               waits for the daily wheel, spins it, checks that the coins
//                                      rose by the bonus shown, and closes it
//   collections [SECONDS]              taps the bottom bar's collection button (street or lobby)
//                                      and prints every hotel's owned items and complete sets
//   board HOTEL [SECONDS]              on the collection overview: pages to the hotel's tile, taps
//                                      it and waits through its pack into its board
//   (news and event popups on the street are printed and closed as they come)
//   open bingo THEME [seed N]         once the player is known: seeds the device's random source
//                                      (--seed unless N) and enters the room's card selection
//   bingo cards N [auto M|skip]        on a bingo room's card selection: taps card N; an
//                                      auto-daub room with 3 or more cards chooses M of them on
//                                      the overlay or skips; waits through the start and the
//                                      countdown into the round, whose draws are seeded again as
//                                      the countdown begins (with the room's seed)
//   bingo play [MAXBALLS]              plays the round on screen: taps the called numbers on the
//                                      hand cards, presses BINGO on a card with a line, uses a
//                                      loaded power item; prints each bingo (card, ball, place) and
//                                      the end; passes the summary (place, bingos, perfect) with
//                                      CONTINUE and ends on the reward screen; fails with no end in
//                                      MAXBALLS (75)
//   bingo reward                       on the reward screen: prints its counters, presses OPEN ALL
//                                      (CANCLE when the keys fall short), prints each chest and a
//                                      collection item, the keys spent, then CONTINUE; waits for
//                                      the report's answer and closes the level-up popup; ends on
//                                      the card selection
//   player level N [keys K]            (local server only) raises the player to level N on the
//                                      server (its card limit with it), with K keys if given, and
//                                      reloads the device's copy of the player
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
    // background and back, along the street into the first hotel's lobby, a slot machine there
    // spun through a win, free spins and a bonus game, back to the lobby, its bingo room, and home;
    // last a bingo round from its card selection through its summary and chests back to it.
    static const char* defaultScript();
};

} // namespace host
