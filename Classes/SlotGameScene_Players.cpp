// The other players beside the machine: every 30 s the machine asks the server who plays this
// theme and what they won lately; a 1-s tick replays those spins on the five panels. Pictures are
// fetched once into the picture cache.
#include "SlotGameScene.h"
#include "SlotGameScene_Private.h"

#include "HttpUtil.h"
#include "Model.h"
#include "StaticVars.h"
#include "WqHttpClient.h"
#include "WqLib.h"

#include "2d/Label.h"
#include "2d/ParticleSystem.h"
#include "2d/Sprite.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "base/Log.h"
#include "platform/Files.h"
#include "platform/Random.h"

#include <algorithm>
#include <cstdio>

using namespace engine;

namespace {

// Server answers and their display are kept apart: syncPlayLogs sends the ids already on the
// roster, the answer is merged into players, and refreshPlayers later takes the spins that have
// come due and passes them to showPlayer. The slot number is the shared key: players, playerSlots,
// the label lists and shownPictures are all indexed by it. A changed name makes showPlayer load a
// new picture, from the cache or by a download that ends in changePicture.
FiniteTimeAction* pulse() {
    return Sequence::create(ScaleTo::create(0.5f, 1.15f), ScaleTo::create(0.05f, 0.85f), ScaleTo::create(0.05f, 1.0f));
}

// The old picture is removed first, so a frame holds one at most. Width and height are scaled
// separately to 100 units, whatever the shape: 200 by 50 gets the scales 0.5 and 2. An empty
// picture keeps its scale, which avoids a division by zero.
void putPicture(Sprite* frame, Sprite* picture) {
    frame->removeChildByTag(TAG_PLAYER_PICTURE);
    const Size size = frame->getContentSize();
    picture->setPosition(size.width / 2, size.height / 2 - 11);
    const Size p = picture->getContentSize();
    if (p.width > 0 && p.height > 0) picture->setScale(100 / p.width, 100 / p.height);
    frame->addChild(picture, 1, TAG_PLAYER_PICTURE);
}

} // namespace

void SlotGameScene::syncPlayLogs(float) {
    const Model::UserPacket* user = slotgame::player();
    // Before the login there is no user id to send, so this round is skipped.
    if (!user) return;
    char body[160];
    std::snprintf(body, sizeof body, "user_id=%d&player_ids=%s&theme_id=%i", user->userId,
                  PlayerRoster::idsText(players).c_str(), themeId);
    const std::string url = HttpUtil::getBaseAddress() + HttpUtil::getURI(REQUEST::GET_PLAY_LOGS);
    WqHttpClient::getInstance()->startAsyncLoad([this](WqURLRequest* request) { onResponse_PlayLogData(request); }, url,
                                                body, nullptr, 30, &lifeToken);
}

void SlotGameScene::onResponse_PlayLogData(WqURLRequest* request) {
    // A failed or empty answer leaves the roster as it was, and the panels go on with the spins
    // they already have.
    if (!request || request->status != WqURLRequest::Status::Ok || request->data.empty()) return;
    PlayerRoster::applyAnswer(players, request->data.data(), request->data.size());
}

void SlotGameScene::refreshPlayers(float) {
    // A quarter of the screen gap, cut to a whole number: a gap of 90 gives 22. It moves the
    // panels outwards on wide screens.
    const float g = static_cast<float>(static_cast<int>(getScreenGapNormalized().width / 4));
    // Bounded by the roster as well as by the slot count, so players[i] is valid here and in
    // showPlayer.
    const int slots = std::min<int>(PlayerRoster::kSlots, static_cast<int>(players.size()));
    for (int i = 0; i < slots; ++i) {
        const std::vector<PlayLogEntity> due = PlayerRoster::takeDue(players[i]);
        bool isNew = false;
        for (const PlayLogEntity& log : due) {
            Label* name = i < static_cast<int>(playerNameLabels.size()) ? playerNameLabels[i] : nullptr;
            // Has to be read before showPlayer, which fills in the name. Once set, it holds for
            // the rest of this player's due spins in this tick, so none of them sets off the
            // winner particles.
            if (name && name->getString().empty()) isNew = true;
            showPlayer(i, log, isNew, g);
        }
    }
}

void SlotGameScene::showPlayer(int i, const PlayLogEntity& log, bool isNew, float g) {
    if (i >= static_cast<int>(playerSlots.size()) || !playerSlots[i]) return;
    Sprite* frame = playerSlots[i];
    Label* name = i < static_cast<int>(playerNameLabels.size()) ? playerNameLabels[i] : nullptr;
    const Player& player = players[i];

    // A different name is the sign that the slot has passed to another player, and only then is
    // the picture loaded again.
    if (name && name->getString() != player.name) {
        name->setString(player.name);
        const float width = name->getContentSize().width;
        // Names wider than 100 units are shrunk to fit: 125 gives a scale of 0.8. Shorter ones go
        // back to 1, since the label may still carry the scale of the last name.
        name->setScale(width > 100 ? 100 / width : 1.0f);
        showPlayerPicture(i);
    }

    // Up to 0.99 s of extra delay, so that panels do not all slide in together. The coin below
    // uses the same number and so keeps its distance to the panel: with r = 50 the panel lands
    // after 1.7 s and the coin appears after 1.9 s.
    const unsigned r = Random::arc4random() % 100;
    if (frame->isVisible()) {
        frame->runAction(pulse());
    } else {
        frame->setVisible(true);
        // Even slots stand on the right, odd ones on the left, two to a row. With g = 0, slot 0
        // goes to (905, 190), slot 1 to (55, 190) and slot 4 to (905, 470).
        const Vec2 place((55 - g) + 2 * (g + 425) * (1 - i % 2), static_cast<float>((i / 2) * 140 + 190));
        frame->runAction(Sequence::create(DelayTime::create(0.8f + r / 100.0f), MoveTo::create(0.4f, place), pulse()));
    }
    if (i < static_cast<int>(playerCoinLabels.size()) && playerCoinLabels[i])
        playerCoinLabels[i]->setString(toShortString(log.coinCurrent));

    const Model::ThemePacket* packet = theme();
    // A big win by a player who has just appeared fails this test, but on a jackpot theme it still
    // gets the coin of the second branch.
    if (PlayerRoster::isBigWin(log.coinChange, log.coinCurrent, totalBet) && !isNew) {
        if (!Files::getInstance()->isFileExist("particle_winner.plist")) return;
        if (ParticleSystem* particles = ParticleSystemQuad::create("particle_winner.plist")) {
            const Size size = frame->getContentSize();
            particles->setPosition(size.width / 2, size.height / 2);
            particles->setAutoRemoveOnFinish(true);
            // As a child of the frame the effect moves and scales with it.
            frame->addChild(particles, 10);
        }
    } else if (packet && packet->type == THEME_KIND_JACKPOT) {
        if (Sprite* coin = Sprite::create("ui/coin.png")) {
            // Must pick the same side as the panel's place above: even slots right, odd slots
            // left.
            const bool right = i % 2 == 0;
            coin->setPosition(right ? 925 + g : 35 - g, static_cast<float>(200 + 135 * (i / 2)));
            coin->setOpacity(0);
            rootNode->addChild(coin, 50);
            coin->runAction(Sequence::create(DelayTime::create(1.4f + r / 100.0f), FadeIn::create(0.1f),
                                             Spawn::create(FadeOut::create(0.3f), MoveBy::create(0.3f, Vec2(0, 20))),
                                             RemoveSelf::create()));
        }
    }
}

void SlotGameScene::showPlayerPicture(int i) {
    Sprite* frame = playerSlots[i];
    const std::string& url = players[i].pictureUrl;
    // Sized to the panels before the write, as the list may still be shorter than the slot number.
    if (shownPictures.size() < playerSlots.size()) shownPictures.resize(playerSlots.size());
    // Noted before any loading, because changePicture compares a finished download with it to see
    // whether the slot still wants that picture.
    shownPictures[i] = url;
    const std::string path = url.empty() ? std::string() : CommonLayer::pictureCachePath(url, CommonLayer::PictureKind::Profile);
    if (path.empty()) {
        // No picture, or an address that names no safe file: the default picture shows.
        frame->removeChildByTag(TAG_PLAYER_PICTURE);
        return;
    }
    // A cached file that gives no sprite counts as missing and is downloaded again.
    Sprite* picture = Files::getInstance()->isFileExist(path) ? Sprite::create(path) : nullptr;
    if (picture) {
        putPicture(frame, picture);
        engine::log("local fb image loaded");
        return;
    }
    // The previous player's picture must not stay under the new name while the download runs. The
    // frame travels with the request, and changePicture finds the slot by it.
    frame->removeChildByTag(TAG_PLAYER_PICTURE);
    WqHttpClient::getInstance()->startAsyncPictureLoad([this](WqURLRequest* request) { changePicture(request); }, url,
                                                       frame, 10, &lifeToken);
}

void SlotGameScene::changePicture(WqURLRequest* request) {
    if (!request || request->status != WqURLRequest::Status::Ok || request->data.empty()) return;
    // Stored before the frame is looked at, so the download is kept even if no panel can show it
    // any more.
    if (!CommonLayer::storePicture(request->url, request->data.data(), request->data.size(),
                                   CommonLayer::PictureKind::Profile)) return;
    Sprite* frame = dynamic_cast<Sprite*>(request->userData);
    if (!frame || !frame->getParent()) return;
    int slot = -1;
    for (int i = 0; i < static_cast<int>(playerSlots.size()); ++i)
        if (playerSlots[i] == frame) slot = i;
    if (slot < 0) return;
    // A picture that comes back after its slot moved on to another player is only cached.
    const Model::UserPacket* user = slotgame::player();
    // Slot 5 is the signed-in player's own panel, so its address comes from the packet; the others
    // are checked against shownPictures.
    const std::string current = slot == 5 ? (user ? user->facebookPic : std::string())
                                          : (slot < static_cast<int>(shownPictures.size()) ? shownPictures[slot] : std::string());
    if (current != request->url) return;
    if (Sprite* picture = Sprite::create(CommonLayer::pictureCachePath(request->url, CommonLayer::PictureKind::Profile))) putPicture(frame, picture);
}
