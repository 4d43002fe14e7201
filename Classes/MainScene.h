#pragma once
// The game's home screen, the street of hotels. This part is what the hand-over from the loading
// screen needs: the scene factory, the screen's tag and the hotel the street opens on.
#include "CommonLayer.h"

#include <string>
#include <vector>

namespace engine {
class Scene;
}
namespace Model {
class ResponseData;
}
class Button;

class MainScene : public CommonLayer {
public:
    static engine::Scene* scene();
    static MainScene* create();
    bool init() override;
    ~MainScene() override = default;

    void onEnter() override;

    // The hotel the street scrolls to: the stored "hotel" when it names a hotel of the list,
    // else the highest hotel the player can enter.
    int openingHotel() const;

    // The highest hotel number the player can enter (open level reached, pack version at least 1).
    int lastOpenHotel = 1;
    // The hotel the street stands on, set when the screen enters the stage.
    int currentHotel = 1;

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
    // A news popup's hotel and collection buttons.
    void newsGoHotel(Button* sender);
    void newsGoCollection(Button* sender);
    // The next event popup opens regardless of its open rate.
    bool forceEvent = false;
    // The open event popup's buttons, close button first.
    std::vector<Button*> eventButtons;
    // The review prompt waits 5 s for the wheel or the event popup to go.
    bool reviewWaiting = false;

protected:
    MainScene() = default;
    friend struct game::Construct;
};
