#pragma once
// The collection overview: a tile per hotel with its bar of owned items out of 16 and a badge of
// complete sets, six tiles a page, then one tile announcing more hotels. A tile opens its hotel's
// board once the hotel's pack is installed; Back returns to the street.
#include "CommonLayer.h"

#include "base/Vector.h"

namespace engine {
class Layer;
class Sprite;
} // namespace engine

class Button;
class TopBar;

class CollectionScene : public CommonLayer {
public:
    static engine::Scene* scene();
    static CollectionScene* create();
    bool init() override;
    ~CollectionScene() override;

    void menuActionShop(Button* sender);
    void menuActionBack(Button* sender);
    void menuActionShow(Button* sender);
    // The previous and the next page.
    void scrollToRight(Button* sender);
    void scrollToLeft(Button* sender);
    // End of a page slide: only the tiles of the page shown take touches.
    void scrollButtonActionFinished();
    // Installs the hotel's pack (unpacked from the app, or downloaded while the indicator turns)
    // and then opens its board. While one pack is on its way, further tiles do nothing.
    void initHotelData(int hotel);
    // The end of that installation: the board opens once the pack is in, else the tiles work again.
    void onHotelDownloadFinished(int hotel, bool installed);
    // Opens the hotel's board, once: a second call while the fade runs does nothing.
    void goDetailScene(int hotel);

    engine::Vector<engine::Sprite*> barSprites;
    engine::Layer* pageLayer = nullptr;
    engine::Sprite* panelSprite = nullptr;
    Button* prevButton = nullptr;
    Button* nextButton = nullptr;
    TopBar* topBar = nullptr;
    int pageCount = 1;
    int currentPage = 0;
    engine::Vector<Button*> hotelTiles;
    // The hotel whose pack is being installed, 0 for none.
    int installingHotel = 0;
    // Set once a board or the street has been asked for.
    bool leaving = false;

protected:
    CollectionScene() = default;
    friend struct game::Construct;

private:
    Button* makeTile(int tile, int hotels);
};
