/*
 * Runs in two stages over several calls: Start changes the player on the server and asks for a
 * reload, then the answer's callback moves the phase to Answered or Failed for a later call to act
 * on. The callback writes through this object, so it must outlive the request. reset() is needed
 * before another raise.
 */
#include "LevelPlayer.h"

#include "Output.h"
#include "TestControl.h"

#include "HttpUtil.h"
#include "Model.h"
#include "StaticVars.h"

namespace host {

LevelPlayer::Progress LevelPlayer::raise(int level, int keys, std::string& error) {
    const Model::UserPacket* user = StaticVars::s_userPacket;
    switch (_phase) {
    case Phase::Start: {
        if (!user) return Progress::Wait; // not signed in yet
        std::string form = "user=" + std::to_string(user->userId) + "&level=" + std::to_string(level);
        if (keys >= 0) form += "&keys=" + std::to_string(keys);
        if (!TestControl::post(_serverBase, "/_test/player", form, error)) {
            error = "the player was not raised: " + error;
            return Progress::Fail;
        }
        // Set before the request goes out, so that an answer arriving during requestData is not
        // overwritten by Sent.
        _phase = Phase::Sent;
        HttpUtil::SharedUtil()->requestData(
            [this](Model::ResponseData* answer) {
                const bool ok = isResponseOK(answer);
                // The packet is updated before the phase changes, so the check after Answered sees
                // the new player.
                if (ok) StaticVars::updatePacket(answer);
                _phase = ok ? Phase::Answered : Phase::Failed;
                releaseResponseData(answer);
            },
            std::to_string(user->userId), REQUEST::BINGO_RESTORE_USER);
        return Progress::Wait;
    }
    case Phase::Sent:
        return Progress::Wait;
    case Phase::Failed:
        error = "the player's reload was refused";
        return Progress::Fail;
    case Phase::Answered:
        break;
    }
    // Compares the reloaded player with what was asked, so a change that did not take effect is
    // reported as a failure. Keys are compared only when they were set.
    if (!user || user->level != level || (keys >= 0 && user->keys != keys)) {
        error = "the device's player is at level " + std::to_string(user ? user->level : 0) + " with " +
                std::to_string(user ? user->keys : 0) + " keys";
        return Progress::Fail;
    }
    printFormat("player level %d: %d cards, chips %d, keys %d", user->level, user->maxCard, user->chips, user->keys);
    return Progress::Done;
}

} // namespace host
