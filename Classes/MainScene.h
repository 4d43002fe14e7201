#pragma once
// The game's home screen, the street of hotels. This part is what the hand-over from the loading
// screen needs: the scene factory, the screen's tag and the hotel the street opens on.
#include "CommonLayer.h"

namespace engine {
class Scene;
}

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

protected:
    MainScene() = default;
    friend struct game::Construct;
};
