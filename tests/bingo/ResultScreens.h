#pragma once
// The player's part between a bingo round's end and its report, for tests that look at the
// report: past the banner, CONTINUE on the summary when one shows, then the chests given up
// (the "Not Enough Keys" CANCLE path: no key spent, nothing added) and CONTINUE on the rewards.
#include "BingoGameScene.h"
#include "FrameDriver.h"
#include "RewardLayer.h"
#include "SummaryLayer.h"

namespace bingotest {

template <class T>
T* resultScreen(BingoGameScene* round) {
    if (!round) return nullptr;
    for (engine::Node* child : round->getChildren())
        if (T* layer = dynamic_cast<T*>(child)) return layer;
    return nullptr;
}

// False when no result screen came within the budget (about 10 s of frames).
inline bool passResultScreens(BingoGameScene* round, testsupport::FrameDriver& frames) {
    if (!frames.stepUntil([round] { return resultScreen<SummaryLayer>(round) || resultScreen<RewardLayer>(round); }, 600))
        return false;
    if (SummaryLayer* summary = resultScreen<SummaryLayer>(round)) {
        summary->menuActionContinue(nullptr);
        frames.step(2);
    }
    RewardLayer* reward = resultScreen<RewardLayer>(round);
    if (!reward) return false;
    reward->makeContinue();
    reward->menuActionContinue(nullptr);
    frames.step(2);
    return true;
}

} // namespace bingotest
