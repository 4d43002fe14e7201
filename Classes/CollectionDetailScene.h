#pragma once
// One hotel's collection board: its 16 items, the owned ones lighting up one after the other
// with their counts, the rewards taken, and, once every item is owned, a button that cashes one
// complete set through the game server. Back returns to the screen that opened it (its tag).
#include "CommonLayer.h"

#include "base/Vector.h"

namespace engine {
class Label;
class Sprite;
} // namespace engine

namespace Model {
class ResponseData;
}

class Button;
class TopBar;

class CollectionDetailScene : public CommonLayer {
public:
    // fromSceneTag: 1005 the card selection (with its theme), 1007 the overview, 1008 a lobby.
    static engine::Scene* scene(int fromSceneTag, int hotelId, int themeId);
    static CollectionDetailScene* create(int fromSceneTag, int hotelId, int themeId);
    using CommonLayer::init;
    virtual bool init(int fromSceneTag, int hotelId, int themeId);
    ~CollectionDetailScene() override;

    // Builds the board; while the hotel's pack is still coming, once it has landed.
    void onEnter() override;
    // Unloads the hotel's sheet.
    void onExit() override;

    // Lights one owned item (its tag is its slot number 1 to 16).
    void showPiece(engine::Node* item);
    // The collect button, when a complete set can be cashed.
    void showStamp();
    void menuActionShop(Button* sender);
    void menuActionBack(Button* sender);
    void menuActionCollectReward(Button* sender);
    // The collect answer, on a board still on stage; the game state has it merged by then only
    // when the board had gone (see menuActionCollectReward).
    void onResponseCollectReward(Model::ResponseData* response);

    TopBar* topBar = nullptr;
    int hotelId = 0;
    int themeId = 0;
    int fromSceneTag = 0;
    engine::Sprite* boardSprite = nullptr;
    engine::Vector<engine::Sprite*> countBadges;
    engine::Vector<engine::Sprite*> pieceSprites;
    Button* collectButton = nullptr;
    engine::Label* rewardCountLabel = nullptr;
    // Set once Back has chosen the next screen.
    bool leaving = false;

protected:
    CollectionDetailScene() = default;
    friend struct game::Construct;

private:
    void buildBoard();
    void addBackground();

    engine::Sprite* _background = nullptr;
    std::string _sheet;
    std::string _sheetTexture;
    bool _stampDue = false;
};
