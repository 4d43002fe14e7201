#pragma once
// The host's player on a bingo room's card selection: `bingo cards N [auto M|skip]` taps card
// button N; in an auto-daub room with 3 or more cards it chooses M on the overlay and starts, or
// skips auto-daub; then it follows the start answer and the countdown into the round, seeding the
// device's random source as the countdown begins. It prints the card choice and its cost, the
// auto-daub choice and the countdown.
#include <string>
#include <vector>

class CardSelectScene;

namespace host {

class CardSelectPlayer {
public:
    enum class Progress { Wait, Done, Fail };

    // The running card selection; null without one.
    static CardSelectScene* runningCardSelect();
    void reset() { _phase = 0; }
    // The words of the step ("bingo", "cards", N, ...); `seed` is the round's.
    Progress play(const std::vector<std::string>& words, unsigned long long seed, std::string& error);

private:
    int _phase = 0;
};

} // namespace host
