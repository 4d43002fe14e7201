#pragma once
// The collection award popup: one hotel's board of 16 items over the screen that won an item.
// It registers the won item with the game server, flies the item into its slot and shows its new
// count. Over the slot machine, closing it lets the machine go on with the spin's result.
#include "PopupBase.h"

#include "HttpUtil.h"

#include "base/Vector.h"

namespace engine {
class Label;
class Sprite;
} // namespace engine

namespace Model {
class ResponseData;
}

enum { TAG_COLLECTION_DETAIL_LAYER = 1006 };

class CollectionDetailLayer : public PopupBase {
public:
    // source: 1 the slot machine, 0 (or below) the bingo reward screen. An item index outside
    // 0 to 15 is no item: nothing is sent and every slot stays dark.
    static CollectionDetailLayer* create(int hotelId, int itemIndex, int source);

    bool init(int hotelId, int itemIndex, int source);

    void onResponseCallback(Model::ResponseData* response);
    void showPiece(engine::Node* item);
    void updateCount(engine::Node* item);
    void playPutSound();
    void menuActionClose(Button* sender);
    // The collect button cashes one complete set (request type 21), as on the collection board.
    void menuActionCollectReward(Button* sender);
    void onResponseCollectReward(Model::ResponseData* response);

    // Unloads the hotel's sheet, then the popup's own leaving.
    void onExit() override;

    // The award request's parameter text.
    std::string awardParams() const;
    // Position of slot i on the board.
    static engine::Vec2 slotPosition(int index);

    engine::Sprite* boardSprite = nullptr;
    Button* closeButton = nullptr;
    engine::Vector<engine::Sprite*> countBadges;
    engine::Vector<engine::Sprite*> pieceSprites;
    int itemIndex = -1;
    int hotelId = 0;
    int source = 0;
    // Made by a successful award answer: the button while a set can be cashed, the rewards taken.
    Button* collectButton = nullptr;
    engine::Label* rewardCountLabel = nullptr;
    // True once closed: the machine goes on once, however often close is pressed.
    bool closed = false;

protected:
    CollectionDetailLayer() = default;
    friend struct game::Construct;

private:
    // Sends a balance-changing request whose answer is merged into the game state even when the
    // popup has gone by then; `handler` runs only while the popup is still on stage.
    void sendMerged(REQUEST::RequestType type, const std::string& params,
                    void (CollectionDetailLayer::*handler)(Model::ResponseData*));

    std::string _sheet;
    std::string _sheetTexture;
};
