#pragma once
// A hotel's lobby: its machines side by side, slot cabinets and bingo rooms, under the top bar,
// with a back button to the street, the bottom bar and the lobby music. A play button makes the
// theme's pack ready, asks the server for the theme reward and opens the machine.
//
// Split over two files: LobbyScene.cpp (the screen and its machines) and LobbyScene_Enter.cpp
// (theme packs, the reward request, the ways out, the bottom bar's forwarders).
#include "BottomBar.h"
#include "CommonLayer.h"
#include "Model.h"

#include <memory>
#include <vector>

namespace engine {
class Label;
class Node;
class Ref;
class Scene;
class Sprite;
} // namespace engine

class Button;
class TopBar;

class LobbyScene : public CommonLayer {
public:
    // The reward panel of a bingo room, on its cabinet.
    static constexpr int kInfoPanelTag = 3980;

    // Null when the lobby cannot be built (a hotel outside the list or above the player's level).
    static engine::Scene* scene(int hotel);
    static LobbyScene* create(int hotel);
    ~LobbyScene() override;
    using CommonLayer::init;
    virtual bool init(int hotel);

    void onEnter() override;
    void onExit() override;

    void menuActionBack(Button* sender);
    void menuActionCollection(Button* sender);
    void menuActionShop(Button* sender);
    void menuActionLeaderboard(Button* sender);
    void menuActionInfo(Button* sender);
    // Bound to nothing: a lobby has no settings button.
    void menuActionSetting(Button* sender);
    void onMachineClick(Button* sender);
    void onResponse_GetReward(Model::ResponseData* response);
    void goSlotGameScene(int theme, int columns);
    void goBingoGameScene(int theme);

    // ==== Theme packs (LobbyScene_Enter.cpp)
    // 1: the pack is ready now; 0: a download runs and the reward request follows it; -1: the
    // pack could not be made ready (the lobby is idle again).
    int initThemeData(int theme);
    static int getThemeVersion(int theme) { return CommonLayer::getPackVersion(PackKind::Theme, theme); }
    static void setThemeVersion(int theme, int version) {
        CommonLayer::setPackVersion(PackKind::Theme, theme, version);
    }
    // The downloaded pack of the theme is installed: the reward request goes out.
    void onThemeDownloadFinished(int theme);

    // ==== Bottom bar forwarders (LobbyScene_Enter.cpp)
    void menuActionSocial(Button* sender);
    void menuActionConnectFacebook(Button* sender);
    void menuActionEarnCoin(Button* sender);
    void menuActionEarnCoin_gift(Button* sender);
    void menuActionCollectBonus(Button* sender);
    void onResponse_CollectBonus(Model::ResponseData* response);
    void updateBonusTime(float elapsed);
    static void changePicture(engine::Ref* finished);

    TopBar* topBar = nullptr;
    int hotel = 0;
    int selectedTheme = 0;
    // Switched off together while the lobby is busy.
    std::vector<Button*> buttons;
    // Set by a play button and by Back; the reward panels then leave the play buttons off.
    bool busy = false;
    std::unique_ptr<BottomBar> bottomBar;

protected:
    LobbyScene() = default;
    friend struct game::Construct;

private:
    void buildMachines(const Model::HotelPacket& entry);
    void buildSlotCabinet(engine::Sprite* cabinet, int theme, const Model::ThemePacket& data);
    void buildBingoRoom(engine::Sprite* cabinet, int theme, const Model::ThemePacket& data);
    void setButtonsEnabled(bool enabled);
    // Leaves the busy state: indicator gone, buttons on.
    void endBusy();
    void requestReward();
    void replaceWith(engine::Scene* next, float fade);
};
