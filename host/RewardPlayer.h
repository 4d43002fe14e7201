#pragma once
// The host's player of a bingo round's reward screen ("bingo reward"): prints the counters once
// they have counted up, presses OPEN ALL (CANCLE when the keys fall short), prints each chest's
// reward, a collection item (its popup closed) and the keys spent, then CONTINUE. It then waits
// for the round's report and its answer, prints the report, closes the level-up popup, and ends
// once the round has gone (to its card selection).
#include <cstddef>
#include <string>

class BingoGameScene;
class RewardLayer;

namespace host {

class ObservingProxy;

class RewardPlayer {
public:
    enum class Progress { Wait, Done, Fail };

    explicit RewardPlayer(const ObservingProxy& proxy) : _proxy(&proxy) {}

    void begin();
    Progress play(std::string& error);

    int roundsReported() const { return _roundsReported; }

private:
    enum class Phase { Counters, Opening, Continue, Report };
    static RewardLayer* rewardOn(BingoGameScene* round);
    // The round's counters as the report takes them: read every frame until the report is sent.
    void watchCounters();
    Progress playReport(BingoGameScene* round, std::string& error);
    void chestPhase(RewardLayer* reward);

    const ObservingProxy* _proxy;
    int _roundsReported = 0;

    BingoGameScene* _round = nullptr;
    Phase _phase = Phase::Counters;
    long _frames = 0;
    bool _itemShown = false;
    int _roundCost = 0;
    std::size_t _reportsAtStart = 0;
    std::size_t _reportsSent = 0;
    bool _reportShown = false;
    int _xp = 0, _coins = 0, _chipsWon = 0, _cardChanges = 0, _keys = 0, _itemsUsed = 0;
};

} // namespace host
