#pragma once
// The host's player on a bingo room's card selection: `choose cards N [auto M|skip]` taps card
// button N; in an auto-daub room with 3 or more cards it chooses M on the overlay and starts, or
// skips auto-daub; then it follows the start answer and the countdown into the round. It prints
// the card choice and its cost, the auto-daub choice and the countdown.
#include <string>
#include <vector>

class CardSelectScene;

namespace host {

class CardSelectPlayer {
public:
    enum class Progress { Wait, Done, Fail };

    // The running card selection; null without one.
    static CardSelectScene* runningCardSelect();
    // The words of the step ("choose", "cards", N, ...); a new `step` starts from scratch.
    Progress play(const void* step, const std::vector<std::string>& words, std::string& error);

private:
    const void* _step = nullptr;
    int _phase = 0;
};

} // namespace host
