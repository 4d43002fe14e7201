#pragma once
// The game's home screen: the street of hotels with its buildings, lights and cars, the top bar,
// the settings and event buttons, the winners ticker and the bottom bar. A tap on an open hotel
// makes sure its pack is installed and fades to that hotel's lobby.
//
// Split by concern, one header: MainScene.cpp (construction, stage, entering a hotel, buttons,
// inbox badge), MainScene_Street.cpp (buildings, lights, dragging, fling, cars),
// MainScene_Sync.cpp (lobby synchronisation and the winners ticker), MainScene_Promotions.cpp
// (wheel, events, news, review) and MainScene_BottomBar.cpp (the bottom bar's handlers).
#include "BottomBar.h"
#include "CommonLayer.h"
#include "LayerTouchListener.h"
#include "Model.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Event;
class Label;
class Node;
class Ref;
class Scene;
class Sprite;
class Touch;
} // namespace engine

class Button;
class NumberLabel;
class TopBar;
class WqURLRequest;

class MainScene : public CommonLayer {
public:
    // The street node's tag on the root node.
    static constexpr int TAG_STREET = 3990;

    static engine::Scene* scene();
    static MainScene* create();
    bool init() override;
    ~MainScene() override;

    void onEnter() override;
    void onExit() override;

    // The hotel the street scrolls to: the stored "hotel" when it names a hotel of the list,
    // else the highest hotel the player can enter.
    int openingHotel() const;

    // ---- Street and buildings (MainScene_Street.cpp)
    // The building of street position i (1 .. N + 1, N + 1 being "Coming Soon!").
    void addHotel(int hotel);
    // Loads the building sheets, starts the window lights and scrolls to the opening hotel.
    void addHotelAnimation();
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    // One step of the fling after a quick release; re-arms itself every 0.1 s.
    void slideOut();
    // Sends up to five cars down the road (at most 26 on it at once).
    void runEffect(float dt);
    void destroyCar(engine::Node* car);

    // ---- Entering a hotel (MainScene.cpp)
    // The buildings' handler (and a news popup's hotel button): the button's tag is the hotel.
    void menuActionGoLobbyScene(Button* sender);
    void menuActionGoSpecialLobbyScene(Button* sender);
    // Stores the hotel and fades to its lobby; nothing when the lobby cannot be built.
    void goLobbyScene(int hotel);
    // The pack step before a lobby, through CommonLayer::installHotelPack.
    void initHotelData(int hotel);
    // CommonLayer's completion with the hotel's current version.
    bool onHotelDownloadFinished(WqURLRequest* request);

    void menuActionCollection(Button* sender);
    void menuActionShop(Button* sender);
    void menuActionSetting(Button* sender);
    // Redraws the inbox badge on the social button from the player's msgCount.
    void refreshMessageCount();

    // ---- Lobby synchronisation and winners ticker (MainScene_Sync.cpp)
    void syncData(float dt);
    void onResponse_SyncData(WqURLRequest* request);
    // Restarts the ticker with the texts (at most ten are shown).
    void moveRecentWinner(std::vector<std::string> texts);
    void moveTextBack(int index);

    TopBar* topBar = nullptr;
    // The screen's own buttons in creation order.
    std::vector<Button*> buttons;
    Button* settingButton = nullptr;
    Button* socialButton = nullptr;
    Button* earnCoinButton = nullptr;
    Button* bonusButton = nullptr;
    Button* collectionButton = nullptr;
    Button* eventButton = nullptr;
    engine::Sprite* msgBadge = nullptr;
    engine::Sprite* street = nullptr;
    engine::Label* msgCountLabel = nullptr;
    // The ten ticker labels.
    std::vector<engine::Label*> winnerLabels;
    LayerTouchListener touchListener;
    // One entry per street position (hotel number - 1): its jackpot label or null.
    std::vector<NumberLabel*> jackpotLabels;
    // One entry per street position: the building's picture.
    std::vector<engine::Sprite*> hotelPictures;
    // One entry per street position: the building's button.
    std::vector<Button*> hotelButtons;
    // The highest hotel number the player can enter (open level reached, pack version at least 1).
    int lastOpenHotel = 1;
    // The hotel the street opens on, set when the buildings are made.
    int currentHotel = 1;
    bool streetTouchEnabled = false;
    bool touching = false;
    float velocity = 0;
    int carCount = 0;
    // The hotel being entered (its pack installing or its lobby on its way), 0 when none.
    int enteringHotel = 0;

    // ---- Bottom bar (MainScene_BottomBar.cpp): forwarders to the bar both home screens share.
    // Builds the bar over the top bar, appends its buttons to `buttons`, points the screen's
    // socialButton, collectionButton, earnCoinButton, bonusButton and inbox badge at the bar's,
    // and starts its one-second tick, which runs from the build until the screen goes.
    void buildBottomBar();
    void menuActionSocial(Button* sender);
    void menuActionConnectFacebook(Button* sender);
    void menuActionEarnCoin(Button* sender);
    void menuActionEarnCoin_gift(Button* sender);
    void menuActionCollectBonus(Button* sender);
    void onResponse_CollectBonus(Model::ResponseData* response);
    void updateBonusTime(float elapsed);
    static void changePicture(engine::Ref* finished);
    std::unique_ptr<BottomBar> bottomBar;

    // ---- Daily wheel, events, news and review (MainScene_Promotions.cpp)
    static constexpr int TAG_EVENT_POPUP = 90000;
    // Adds the daily bonus wheel (TAG_ROULETTE_LAYER at z 90).
    void openDailyWheel();
    void showEvent();
    void showNews();
    void showReview();
    // The event icon: opens the event whatever its open rate.
    void menuActionEvent(Button* sender);
    void checkEvent();
    void onResponse_CheckEvent(Model::ResponseData* response);
    // An event product button; its tag is the product index.
    void menuActionBuyEvent(Button* sender);
    // The store's answer on this screen: "error", or the server's JSON relayed by Java.
    void didPurchased(const std::string& answer);
    // What a store answer does to the game state, with or without the screen: merged, and the
    // running scene's top bar counts to it. False for "error" or an unreadable answer.
    static bool applyPurchase(const std::string& answer);
    void goReview();
    void setReview();
    void onResponse_SetReview(Model::ResponseData* response);
    // The event popup, once its picture is stored (nothing while one is open).
    void openEventPopup(const std::string& pictureAddress);
    // The next event popup opens regardless of its open rate.
    bool forceEvent = false;
    // The open event popup's buttons, close button first.
    std::vector<Button*> eventButtons;
    // The review prompt waits 5 s for the wheel or the event popup to go.
    bool reviewWaiting = false;

protected:
    MainScene() = default;
    friend struct game::Construct;

private:
    // Builds the streets' buildings the first time the screen enters the stage only.
    void buildStreet();
    // The buildings' buttons off while a hotel is entered, and back as they were when it failed.
    void setBuildingsEnabled(bool enabled);
    // A failed pack installation or a lobby that could not be built: the street usable again.
    void hotelEntryFailed();
    bool _buildingsBuilt = false;
    std::vector<bool> _buildingEnabled;
};
