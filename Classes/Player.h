#pragma once
// The other players shown beside a slot machine: five slots, each with the player it shows and
// the spins of that player waiting to be replayed. The server names the players and lists their
// recent spins every 30 s; a 1-s tick counts the spins down and hands out the ones that are due.
#include <cstddef>
#include <string>
#include <vector>

// One queued spin of another player, replayed when its countdown reaches 0.
struct PlayLogEntity {
    int playerId = 0;
    long long coinChange = 0;
    long long coinCurrent = 0;
    int countdown = 0;
};

// One other player shown beside the machine; id 0 marks an empty slot.
struct Player {
    int player_id = 0;
    std::string name;
    std::string pictureUrl;
    std::vector<PlayLogEntity> playLogs; // ascending countdowns
};

// The rules of the five slots, apart from the screen that shows them.
class PlayerRoster {
public:
    PlayerRoster() = delete;

    static constexpr int kSlots = 5;
    // Spins kept waiting per slot; a later spin beyond it is dropped.
    static constexpr std::size_t kMaxQueue = 30;

    // The slots' ids in slot order joined by "::" ("0::0::0::0::0" at the start).
    static std::string idsText(const std::vector<Player>& players);
    // The name of a player without one: "G" and at most the first four characters of the decimal
    // id ("G%.4s" of the number): 42 gives "G42", 123456 "G1234".
    static std::string defaultName(int id);

    // Applies one answer of "/player/getPlayLogs" to the slots. Nothing changes unless the text is
    // a JSON object whose "result_packet" "status" is the integer 0; false then. A slot whose
    // element names another id above 0 gets that player and loses its waiting spins; a spin is
    // queued on the slot of its player (an id above 0) when its countdown comes after the last one
    // waiting there.
    static bool applyAnswer(std::vector<Player>& players, const char* text, std::size_t length);

    // One tick of a slot: every waiting countdown goes down by one; the spins at 0 or below leave
    // the queue and are returned in order.
    static std::vector<PlayLogEntity> takeDue(Player& player);

    // Whether a replayed spin sparkles: its win is above the smaller of 5 % of the player's coins
    // and 10 times the machine's bet.
    static bool isBigWin(long long coinChange, long long coinCurrent, int totalBet);
};
