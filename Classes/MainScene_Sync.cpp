// The main screen's lobby synchronisation (every 30 s) and the winners ticker it feeds.
#include "MainScene.h"

#include "HttpUtil.h"
#include "LobbySync.h"
#include "NumberLabel.h"
#include "StaticVars.h"
#include "WqHttpClient.h"
#include "WqLib.h"
#include "WqURLRequest.h"

#include "2d/Label.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"

using namespace engine;

namespace {
const float kTickerWidth = 770;
const float kTickerY = 25;
} // namespace

// Without a loaded user there is no id to send, so this round is skipped and the next tick tries
// again.
void MainScene::syncData(float) {
    const Model::UserPacket* user = StaticVars::s_userPacket;
    if (!user) return;
    WqHttpClient::getInstance()->startAsyncLoad([this](WqURLRequest* request) { onResponse_SyncData(request); },
                                                HttpUtil::getBaseAddress() + "/user/syncLobbyData",
                                                "user_id=" + std::to_string(user->userId), nullptr, 10, &lifeToken);
}

void MainScene::onResponse_SyncData(WqURLRequest* request) {
    // The request is tied to lifeToken: a screen that has left never gets here.
    if (!request || request->status != WqURLRequest::Status::Ok || request->data.empty()) return;
    const LobbySyncAnswer answer = LobbySyncAnswer::parse(request->data.data(), request->data.size());
    if (!answer.ok) return;
    for (const auto& jackpot : answer.apply()) {
        // The pair holds the theme's number, counted from 1, and its new jackpot.
        const Model::ThemePacket* theme = StaticVars::s_themePacket.at(static_cast<std::size_t>(jackpot.first - 1));
        const int hotel = theme ? theme->hotelId : 0;
        // The hotel's id is used as its place in the street, since addHotel fills jackpotLabels by
        // building number. Ids outside the list are skipped, and so are the null entries of
        // buildings without a jackpot label.
        if (hotel < 1 || static_cast<std::size_t>(hotel) > jackpotLabels.size()) continue;
        if (NumberLabel* label = jackpotLabels[static_cast<std::size_t>(hotel - 1)])
            label->setString(toScoreString(jackpot.second));
    }
    if (answer.hasMessageCount) refreshMessageCount();
    moveRecentWinner(answer.winners);
}

// Shows at most one text per label; further texts are dropped.
void MainScene::moveRecentWinner(std::vector<std::string> texts) {
    const std::size_t labels = winnerLabels.size();
    if (texts.size() > labels) texts.resize(labels);
    const std::size_t n = texts.size();
    // Without new texts the ticker runs again through what it shows.
    const unsigned rounds = static_cast<unsigned>(n > 0 ? n : labels);
    for (std::size_t i = 0; i < labels; ++i) {
        Label* label = winnerLabels[i];
        // Ends the run of the previous answer, which would otherwise go on moving the label and
        // later call moveTextBack in the middle of the new run.
        label->stopAllActions();
        // Labels left over when there are fewer texts are emptied and parked to the right.
        if (n > 0 && i >= n) {
            label->setString("");
            label->setPosition(kTickerWidth, kTickerY);
            continue;
        }
        if (n > 0) label->setString(texts[i]);
        // The labels stand side by side, one ticker width apart, and move in step. A leg takes 7 s
        // and shifts them by two widths; three texts give three legs, so 21 s.
        label->setPosition(kTickerWidth * static_cast<float>(i), kTickerY);
        FiniteTimeAction* leg = Sequence::create(DelayTime::create(2), MoveBy::create(1.5f, Vec2(-kTickerWidth, 0)),
                                                 DelayTime::create(2), MoveBy::create(1.5f, Vec2(-kTickerWidth, 0)));
        const int index = static_cast<int>(i);
        label->runAction(
            Sequence::create(Repeat::create(leg, rounds), CallFunc::create([this, index] { moveTextBack(index); })));
    }
}

void MainScene::moveTextBack(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= winnerLabels.size()) return;
    Label* label = winnerLabels[static_cast<std::size_t>(index)];
    // Emptied labels were already parked by moveRecentWinner.
    if (!label || label->getString().empty()) return;
    label->setPosition(kTickerWidth, kTickerY);
}
