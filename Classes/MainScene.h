#pragma once
// The game's home screen, the street of hotels. This part is what the hand-over from the loading
// screen needs: the scene factory, the screen's tag and the hotel the street opens on.
#include "BottomBar.h"
#include "CommonLayer.h"
#include "Model.h"

#include <memory>
#include <vector>

namespace engine {
class Ref;
class Scene;
} // namespace engine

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

    // ==== Bottom bar (MainScene_BottomBar.cpp): forwarders to the bar both home screens share.
    // Builds the bar over the top bar (when the screen has one) and starts its one-second tick,
    // which runs from the build until the screen goes.
    void buildBottomBar();
    void menuActionSocial(Button* sender);
    void menuActionConnectFacebook(Button* sender);
    void menuActionEarnCoin(Button* sender);
    void menuActionEarnCoin_gift(Button* sender);
    void menuActionCollectBonus(Button* sender);
    void onResponse_CollectBonus(Model::ResponseData* response);
    void updateBonusTime(float elapsed);
    static void changePicture(engine::Ref* finished);
    // The bar's buttons, in order: social, collection, earn coins, bonus.
    std::vector<Button*> barButtons;
    std::unique_ptr<BottomBar> bottomBar;

protected:
    MainScene() = default;
    friend struct game::Construct;
};
