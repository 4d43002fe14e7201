#pragma once
// The first screen of every run and of every restart: re-sends the cached purchase logs, asks the
// server whether it is open and whether the app is out of date, logs the player in (guest or
// Facebook), fills the game state from the login answer, offers a pending reward once and hands
// over to the main screen.
#include "CommonLayer.h"
#include "WqURLRequest.h"

#include <functional>
#include <string>

namespace engine {
class Label;
class Scene;
} // namespace engine

namespace Model {
class ResponseData;
}

class Button;

class LoadingScene : public CommonLayer {
public:
    static engine::Scene* scene();
    static LoadingScene* create();
    bool init() override;
    ~LoadingScene() override;

    void onEnter() override;
    void onExit() override;

    // The start-up road, in order.
    void startRestorePaylog();
    void finishRestorePaylog();
    void checkServer();
    void onResponse_CheckServer(Model::ResponseData* response);
    void updateAllow();
    void quit();
    void showLoginUI();
    void loginFB();
    void loginUser();
    void onResponse_LoginUser(Model::ResponseData* response);
    void checkReward();
    void onResponse_CheckReward(Model::ResponseData* response);
    void getReward(int rewardId);
    void onResponse_GetReward(Model::ResponseData* response);
    void rewardLater();
    void startGame();
    void goMainScene();

    // The look.
    void floatCloud(float dt);
    void runEffect(float dt);
    void blowupCloud();

    // The two login buttons; each refuses a press while a login is in flight.
    void menuActionFacebook(Button* sender);
    void menuActionGuest(Button* sender);

    // A login answer names its player: a user packet whose id is above 0 and within the int range
    // (an id sent as a JSON number, empty, zero or too large is none).
    static bool hasUsableUserId(Model::ResponseData* response);

    // Loading screens alive now; the last one to go unloads the screen's atlas and textures.
    static int liveCount();

    std::string updateUrl;
    bool forceUpdate = false;
    // Failed start-up requests so far, one count for the server check, the login and the reward check.
    int retryCount = 0;
    engine::Label* loadingLabel = nullptr;
    engine::Node* cloudLayer = nullptr;
    bool rewardChecked = false;
    // The Facebook re-link of a login answer runs at most once per screen.
    bool relinked = false;
    bool loginInFlight = false;
    Button* facebookButton = nullptr;
    Button* guestButton = nullptr;

protected:
    LoadingScene();
    friend struct game::Construct;

private:
    // The shared retry rule: sends the request again, or shows the network error after the fifth resend.
    bool retry(void (LoadingScene::*request)());
    void sendLogin();
    void setLoginButtonsEnabled(bool enabled);
    // The status line under the title; nothing when its label could not be made.
    void setStatus(const std::string& text);
    // A Facebook login or logout that the Java side dropped without finishing.
    void loginDropped();
    // A callable that does nothing once this screen has gone or left the stage.
    std::function<void()> whileAlive(std::function<void()> work);
};
