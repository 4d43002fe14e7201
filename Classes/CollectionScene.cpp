/*
 * Lays the hotels out as tiles with progress bars on pages that slide behind a clipping window,
 * and opens a hotel's board when its tile is pressed. init makes a tile and a bar for each hotel
 * and one more pair for "coming soon"; a tile's tag carries its hotel number, or 0 when it leads
 * nowhere. menuActionShow reads that tag and goes to goDetailScene, directly or by way of a pack
 * install. currentPage settles which tiles take presses after a slide, while leaving and
 * installingHotel keep a second choice from starting.
 */
#include "CollectionScene.h"

#include "Button.h"
#include "CollectionRules.h"
#include "GameLinks.h"
#include "GameStyle.h"
#include "Model.h"
#include "ScissorPanel.h"
#include "StaticVars.h"
#include "TopBar.h"
#include "WqLib.h"

#include "2d/Label.h"
#include "2d/Layer.h"
#include "2d/ProgressTimer.h"
#include "2d/Sprite.h"
#include "2d/TransitionFade.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "base/Director.h"
#include "base/Log.h"

#include <cstdio>

using namespace engine;

namespace {

const Color4B kComingSoonColour(255, 198, 0, 255);

std::string hotelPicture(int hotel) {
    char name[48];
    std::snprintf(name, sizeof name, "ui/collection/hotel_%d.png", hotel);
    return name;
}

// Hotel numbers start at 1 and the list at 0, so hotel 1 is entry 0. A number outside the list
// gives null, which is how tag 0 makes a locked or coming-soon tile do nothing.
const Model::HotelPacket* hotelAt(int hotel) {
    if (!collection::isHotel(hotel, static_cast<int>(StaticVars::s_hotelPacket.size()))) return nullptr;
    return StaticVars::s_hotelPacket.at(static_cast<std::size_t>(hotel - 1));
}

// The page a tile stands on, read from its place in the page layer.
int pageOfTile(const Button* tile) { return static_cast<int>(tile->getPositionX() / collection::kPageWidth); }

void fadeTo(Scene* next) {
    if (next) Director::getInstance()->replaceScene(TransitionFade::create(0.5f, next, Color3B::BLACK));
}

} // namespace

Scene* CollectionScene::scene() { return game::scene<CollectionScene>(); }

CollectionScene* CollectionScene::create() { return game::create<CollectionScene>(); }

CollectionScene::~CollectionScene() { stopAllActions(); }

bool CollectionScene::init() {
    if (!CommonLayer::init()) return false;
    // goDetailScene hands the same tag to the board, whose Back finds its way here by it.
    setTag(TAG_COLLECTION_SCENE);
    currentPage = 0;

    if (Sprite* bg = Sprite::create("ui/bg.jpg")) {
        bg->setPosition(480, 320);
        rootNode->addChild(bg, 0);
    }
    topBar = addTopBar([this](Button* b) { menuActionShop(b); });
    addBackButton([this](Button* b) { menuActionBack(b); });

    const int hotels = static_cast<int>(StaticVars::s_hotelPacket.size());
    pageCount = collection::pageCount(hotels);
    log("# of hotels: %d", hotels);

    barSprites.clear();
    hotelTiles.clear();
    panelSprite = Sprite::create("ui/collection/bg.png");
    // A blank panel of fixed size stands in for a missing picture, since the row heights below are
    // worked out from the panel's height.
    if (!panelSprite) {
        panelSprite = Sprite::create();
        panelSprite->setContentSize(Size(860, 500));
    }
    panelSprite->setPosition(480, 280);
    rootNode->addChild(panelSprite, 0);
    // For the blank panel, 500 high, m is 177.5, which puts the upper tiles at y = 1.5 * 177.5 +
    // 25 = 291.25 and the lower ones at 113.75.
    const float m = (panelSprite->getContentSize().height - 145) / 2;

    Sprite* window = Sprite::create();
    window->setContentSize(Size(760, 420));
    window->setAnchorPoint(Vec2(0, 0));
    window->setPosition(48, 30);
    panelSprite->addChild(window, 0);
    // The clip is 760 wide and pages stand 800 apart, so the tile centres of one page at a time
    // lie inside it: page 1 begins with a tile at x = 932.
    ScissorPanel* clip = ScissorPanel::create(window->getContentSize());
    clip->setPosition(0, 0);
    window->addChild(clip, 0);
    pageLayer = Layer::create();
    pageLayer->setContentSize(Size(760, 420));
    pageLayer->setPosition(0, 0);
    clip->addChild(pageLayer, 0);

    prevButton = Button::create("ui/collection/bt_prev.png", [this](Button* b) { scrollToRight(b); }, Button::SCALE_DOWN);
    if (prevButton) {
        prevButton->setPosition(15, 266);
        panelSprite->addChild(prevButton, 0);
    }
    nextButton = Button::create("ui/collection/bt_next.png", [this](Button* b) { scrollToLeft(b); }, Button::SCALE_DOWN);
    if (nextButton) {
        nextButton->setPosition(panelSprite->getContentSize().width - 15, 266);
        panelSprite->addChild(nextButton, 0);
    }

    // Runs once more than there are hotels; the pass with i equal to hotels makes the coming-soon
    // tile.
    for (int i = 0; i <= hotels; ++i) {
        // Without even the coming-soon picture the tile is left out; its bar still shows.
        Button* tile = makeTile(i, hotels);
        if (tile) tile->setPosition(collection::tilePosition(i, m));

        Sprite* barBg = Sprite::create("ui/collection/bar_bg.png");
        if (!barBg) {
            barBg = Sprite::create();
            barBg->setContentSize(Size(220, 36));
        }
        barBg->setPosition(collection::barPosition(i, m));
        const int owned = StaticVars::getCollectionCount(i + 1);
        if (Sprite* fill = Sprite::create("ui/collection/bar.png")) {
            ProgressTimer* bar = ProgressTimer::create(fill);
            bar->setType(ProgressTimer::Type::BAR);
            // A midpoint on the left edge and a change rate along x alone make the bar grow from
            // left to right at full height; 4 items of 16 fill a quarter.
            bar->setMidpoint(Vec2(0, 0.5f));
            bar->setBarChangeRate(Vec2(1, 0));
            bar->setPercentage(collection::barPercentage(owned));
            bar->setAnchorPoint(Vec2(0, 0));
            bar->setPosition(0, 0);
            barBg->addChild(bar, 0);
        }
        char count[16];
        std::snprintf(count, sizeof count, "%d/16", owned);
        if (Label* label = textLabel(count, 28)) {
            label->setPosition(barBg->getContentSize().width / 2, barBg->getContentSize().height / 2 + 3);
            barBg->addChild(label, 0);
        }

        const int sets = StaticVars::getCollectionCompletionCount(i + 1);
        // The badge hangs on the tile, so a tile that could not be made goes without one.
        if (tile && sets > 0) {
            if (Sprite* badge = Sprite::create("ui/count_bg1.png")) {
                badge->setPosition(tile->getContentSize().width - 30, tile->getContentSize().height - 20);
                tile->addChild(badge, 5);
                if (Label* label = outlinedLabel(itos(sets), kTitleFont, 24, kOutlineColour, 2)) {
                    label->setAdditionalKerning(-5);
                    label->setPosition(badge->getContentSize().width / 2, badge->getContentSize().height / 2);
                    badge->addChild(label, 1);
                }
                // The two moves cancel out, so the badge bobs without drifting however long it
                // runs.
                badge->runAction(RepeatForever::create(
                    Sequence::create(MoveBy::create(0.5f, Vec2(0, 10)), MoveBy::create(0.5f, Vec2(0, -10)))));
            }
        }

        if (tile) {
            pageLayer->addChild(tile, 0);
            // Only tiles that were made go in, so the loop in scrollButtonActionFinished needs no
            // null test.
            hotelTiles.pushBack(tile);
        }
        pageLayer->addChild(barBg, 0);
        barSprites.pushBack(barBg);
    }
    // Has to follow the loop, as it goes through hotelTiles: page 0 starts enabled and the other
    // pages disabled.
    scrollButtonActionFinished();
    return true;
}

// The extra tile has no packet, so it passes version 0 and comes out as ComingSoon. Without a user
// packet the level counts as 0, which locks a hotel whose open level is 1 or more. Returns null
// when no picture could be loaded.
Button* CollectionScene::makeTile(int i, int hotels) {
    const Model::HotelPacket* hotel = i < hotels ? StaticVars::s_hotelPacket.at(static_cast<std::size_t>(i)) : nullptr;
    const int level = StaticVars::s_userPacket ? StaticVars::s_userPacket->level : 0;
    const collection::TileKind kind =
        collection::tileKind(i, hotels, hotel ? hotel->version : 0, hotel ? hotel->openLevel : 0, level);
    const Button::Type none = Button::NO_EFFECT;

    Button* tile = nullptr;
    if (kind != collection::TileKind::ComingSoon) {
        tile = Button::create(hotelPicture(i + 1), [this](Button* b) { menuActionShow(b); }, none);
        if (!tile) tile = Button::create("ui/collection/hotel_comingsoon.png", nullptr, none);
        if (tile) {
            tile->setTag(i + 1);
            if (kind == collection::TileKind::Locked) {
                // Replaces the hotel number set just above; the tile keeps its press action, but
                // menuActionShow finds no hotel 0 and returns.
                tile->setTag(0);
                tile->setColor(Color3B(100, 100, 100));
                if (Sprite* lock = Sprite::create("ui/icon_lock.png")) {
                    lock->setPosition(tile->getContentSize().width / 2, tile->getContentSize().height / 2);
                    tile->addChild(lock, 0);
                }
            }
        }
    } else {
        tile = Button::create("ui/collection/hotel_comingsoon.png", nullptr, none);
        if (tile) {
            tile->setTag(0);
            if (Label* text = textLabel("More\nComing Soon", 35, kComingSoonColour)) {
                text->setPosition(tile->getContentSize().width / 2, tile->getContentSize().height / 2);
                tile->addChild(text, 0);
            }
        }
    }
    return tile;
}

// The content moves right, so this shows the previous page: from page 2 to page 1 the layer goes
// from x = -1600 to -800. On page 0 the number stays and the layer is sent to where it belongs.
// Stopping the running slide also drops its finishing call; the new slide has an absolute target,
// so it can start from any point between pages.
void CollectionScene::scrollToRight(Button*) {
    if (currentPage > 0 && currentPage < pageCount) --currentPage;
    pageLayer->stopAllActions();
    pageLayer->runAction(Sequence::create(MoveTo::create(0.5f, Vec2(-collection::kPageWidth * currentPage, pageLayer->getPositionY())),
                                          CallFunc::create([this] { scrollButtonActionFinished(); })));
}

void CollectionScene::scrollToLeft(Button*) {
    // The last page is pageCount - 1: with two pages, the first press goes to page 1 at x = -800
    // and further presses stay there.
    if (currentPage >= 0 && currentPage < pageCount - 1) ++currentPage;
    pageLayer->stopAllActions();
    pageLayer->runAction(Sequence::create(MoveTo::create(0.5f, Vec2(-collection::kPageWidth * currentPage, pageLayer->getPositionY())),
                                          CallFunc::create([this] { scrollButtonActionFinished(); })));
}

void CollectionScene::scrollButtonActionFinished() {
    // The page comes from the tile's own x, which the slide leaves alone because only the layer
    // moves: a tile at 1182 is on page 1182 / 800 = 1.
    for (Button* tile : hotelTiles) tile->setEnable(pageOfTile(tile) == currentPage);
}

void CollectionScene::menuActionShow(Button* sender) {
    if (!sender || leaving || installingHotel != 0) return;
    const int hotel = sender->getTag();
    const Model::HotelPacket* packet = hotelAt(hotel);
    if (!packet) return; // locked and coming-soon tiles
    // An installed version equal to the listed one or newer opens the board at once; with 2
    // installed and 3 listed, the pack is fetched first.
    if (getHotelVersion(hotel) >= packet->version) goDetailScene(hotel);
    else initHotelData(hotel);
}

// Repeats the checks of menuActionShow, so a direct call neither starts a second install nor
// fetches a pack that is already current.
void CollectionScene::initHotelData(int hotel) {
    const Model::HotelPacket* packet = hotelAt(hotel);
    if (!packet || leaving || installingHotel != 0) return;
    if (getHotelVersion(hotel) >= packet->version) {
        goDetailScene(hotel);
        return;
    }
    // Set before the install starts: the finishing call puts it back to 0, and if that came first,
    // a later set would block the tiles for good.
    installingHotel = hotel;
    installHotelPack(
        hotel, [this, hotel] { onHotelDownloadFinished(hotel, true); },
        [this, hotel] { onHotelDownloadFinished(hotel, false); });
}

void CollectionScene::onHotelDownloadFinished(int hotel, bool installed) {
    stopIndicator();
    // Cleared on failure as well, so the player stays here and can press a tile again.
    installingHotel = 0;
    if (!installed) {
        log("collection: hotel %d pack not installed", hotel);
        return;
    }
    goDetailScene(hotel);
}

void CollectionScene::goDetailScene(int hotel) {
    // Back still works during an install, so a pack may land when the screen is already fading
    // out; leaving then keeps the board from opening over that choice.
    if (leaving || !hotelAt(hotel)) return;
    const auto& board = GameLinks::get().collectionDetailScene;
    // Theme 0 will do, because a board opened with this tag returns to the overview without
    // looking at the theme.
    Scene* next = board ? board(TAG_COLLECTION_SCENE, hotel, 0) : nullptr;
    if (!next) return;
    leaving = true;
    fadeTo(next);
}

void CollectionScene::menuActionBack(Button*) {
    if (leaving) return;
    const auto& street = GameLinks::get().mainScene;
    Scene* next = street ? street() : nullptr;
    // With no street scene to show, the overview stays and Back remains usable, as leaving is not
    // yet set.
    if (!next) return;
    leaving = true;
    fadeTo(next);
}

void CollectionScene::menuActionShop(Button* sender) {
    const int tag = sender ? sender->getTag() : 0;
    const int tab = tag == SHOP_TAB_CHIPS ? SHOP_TAB_CHIPS : SHOP_TAB_COINS;
    const auto& shop = GameLinks::get().shopLayer;
    if (Node* layer = shop ? shop(tab) : nullptr) addChild(layer, ZORDER_SHOP);
}
