// The main screen's construction, its stage entry and exit, entering a hotel, its own buttons and
// the inbox badge.
#include "MainScene.h"

#include "Button.h"
#include "GameLinks.h"
#include "GameStyle.h"
#include "PopupLayer.h"
#include "PopupMessage.h"
#include "ScissorPanel.h"
#include "StaticVars.h"
#include "StreetLayout.h"
#include "TopBar.h"
#include "WqLib.h"
#include "WqURLRequest.h"

#include "2d/Label.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "2d/TransitionFade.h"
#include "actions/ActionInterval.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/WeakNodeRef.h"
#include "media/Animate.h"
#include "media/Animation.h"
#include "media/SpriteFrameCache.h"
#include "media/TextureCache.h"
#include "platform/Audio.h"
#include "platform/BoxedValues.h"
#include "platform/Random.h"
#include "platform/Settings.h"

#include <new>

using namespace engine;

namespace {

// Sheet and texture with the same index belong together; the destructor drops them in pairs.
const char* const kHotelSheets[3] = {"hotels_1.plist", "hotels_2.plist", "hotels_3.plist"};
const char* const kHotelTextures[3] = {"hotels_1.pvr.ccz", "hotels_2.pvr.ccz", "hotels_3.pvr.ccz"};

const int kZButtons = 6;
const int kZTicker = 10;
const int kZHotelPopup = 1000;
const int kZStreetSign = 25;

} // namespace

Scene* MainScene::scene() { return game::scene<MainScene>(); }

MainScene* MainScene::create() { return game::create<MainScene>(); }

// Builds the screen from back to front and skips a picture or label that cannot be created, so
// later code has to test the pointers kept here. The buildings are not made here but by
// buildStreet, when the screen enters the stage.
bool MainScene::init() {
    if (!CommonLayer::init()) return false;
    carCount = 0;
    lastOpenHotel = 1;
    setTag(TAG_MAIN_SCENE);
    buttons.clear();

    // A quarter of the gap moves the corner buttons outwards. With a gap 40 wide, qx is 10: the
    // settings button goes from x 903 to 913 and the event button from 65 to 55.
    const Size gap = getScreenGapNormalized();
    const float qx = gap.width / 4;
    const float qy = gap.height / 4;

    if (Sprite* background = Sprite::create("ui/bg.jpg")) {
        background->setPosition((background->getContentSize().width - gap.width) / 2, designHeight / 2);
        rootNode->addChild(background);
    }

    // The winners ticker: a 770 x 50 window that clips ten labels sliding through it.
    Node* ticker = Node::create();
    ticker->setContentSize(Size(770, 50));
    ticker->setAnchorPoint(Vec2(0.5f, 0.5f));
    ticker->setPosition(480, 535);
    rootNode->addChild(ticker, kZTicker);
    if (Node* panel = ScissorPanel::create(Size(770, 50))) {
        ticker->addChild(panel);
        Node* strip = Node::create();
        strip->setContentSize(Size(770, 50));
        panel->addChild(strip);
        for (int i = 0; i < 10; ++i) {
            Label* label = Label::createWithTTF("", kTextFont, 27);
            // A label that fails is left out, so winnerLabels holds no null but may have fewer
            // than ten entries.
            if (!label) continue;
            label->setTextColor(Color4B(248, 221, 0, 255));
            label->enableOutline(kOutlineColour, 2);
            label->setAdditionalKerning(-4);
            label->setAnchorPoint(Vec2(0, 0.5f));
            label->setPosition(0, 25);
            strip->addChild(label);
            winnerLabels.push_back(label);
        }
    }

    // The street, with the sign at its left end and the road along it.
    const StreetLayout layout(gap.width, static_cast<int>(StaticVars::s_hotelPacket.size()));
    street = Sprite::create();
    street->setContentSize(Size(layout.width(), layout.height()));
    street->setAnchorPoint(Vec2(0.5f, 0.5f));
    street->setPosition(layout.maxX(), 320);
    street->setTag(TAG_STREET);
    if (Sprite* sign = Sprite::create("ui/sign_0.png")) {
        sign->setAnchorPoint(Vec2(0, 0));
        sign->setPosition(30, 225 - 320 - gap.height / 2);
        Animation* lights = Animation::create();
        for (int i = 1; i <= 3; ++i) lights->addSpriteFrameWithFile("ui/sign_" + std::to_string(i) + ".png");
        // Without a single frame the sign stays still. With all three, one round of the lights
        // takes 3 x 0.2 = 0.6 s.
        if (!lights->getFrames().empty()) {
            lights->setDelayPerUnit(0.2f);
            Sprite* blink = Sprite::create();
            blink->setAnchorPoint(Vec2(0, 0));
            sign->addChild(blink);
            blink->runAction(RepeatForever::create(Animate::create(lights)));
        }
        const float middle = sign->getContentSize().width / 2;
        if (Label* select = Label::createWithTTF("Select Hotel", "ChunkSix-Regular.ttf", 25)) {
            select->setPosition(middle, 232);
            sign->addChild(select);
        }
        if (Label* visit = Label::createWithTTF("to visit!", "ChunkSix-Regular.ttf", 25)) {
            visit->setPosition(middle, 208);
            sign->addChild(visit);
        }
        street->addChild(sign, kZStreetSign);
    }
    float x = 0;
    // Lays road tiles side by side until the street is covered, with at least one tile. For a tile
    // 1000 wide and a street of 2500, tiles go to x 0, 1000 and 2000, and the loop ends at 3000.
    // Trees and lamps share the tile's x but have higher z values, 12 and 20 against the road's 5.
    do {
        Sprite* road = Sprite::create("ui/main_road.png");
        if (!road) break;
        road->setAnchorPoint(Vec2(0, 0));
        road->setPosition(x, -35);
        street->addChild(road, 5);
        if (Sprite* trees = Sprite::create("ui/main_road_tree.png")) {
            trees->setAnchorPoint(Vec2(0, 0));
            trees->setPosition(x, 5);
            street->addChild(trees, 12);
        }
        if (Sprite* lamps = Sprite::create("ui/main_road_light.png")) {
            lamps->setAnchorPoint(Vec2(0, 0));
            lamps->setPosition(x, -15);
            street->addChild(lamps, 20);
        }
        const float width = road->getContentSize().width;
        // A tile without width would never move x forward, and the loop would not end.
        if (width <= 0) break;
        x += width;
    } while (x < layout.width());
    rootNode->addChild(street);

    topBar = TopBar::create([this](Button* sender) { menuActionShop(sender); });
    if (topBar) {
        // The screen holds its own reference, so the pointer stays valid even if the bar is taken
        // off the screen; the destructor gives it back.
        topBar->retain();
        topBar->setChipBarVisible(true);
        topBar->setButtonEnable(true);
        topBar->setPosition(0, 0);
        addChild(topBar, ZORDER_TOP_BAR, TAG_TOP_BAR);
    }

    settingButton = Button::create("ui/top/btn_setting.png", [this](Button* sender) { menuActionSetting(sender); },
                                   Button::JELLY);
    if (settingButton) {
        settingButton->setPosition(903 + qx, 597 + qy);
        rootNode->addChild(settingButton, kZButtons);
        buttons.push_back(settingButton);
    }
    eventButton = Button::create("ui/icon_event.png", [this](Button* sender) { menuActionEvent(sender); },
                                 Button::JELLY);
    if (eventButton) {
        eventButton->setPosition(65 - qx, 520 + qy);
        rootNode->addChild(eventButton, kZButtons);
        buttons.push_back(eventButton);
    }

    // The bottom bar (MainScene_BottomBar.cpp), with its 1 s bonus countdown.
    buildBottomBar();

    streetTouchEnabled = true;
    return true;
}

// The release matches the retain in init. The hotel sheets are held by shared caches, which
// outlive the screen, so they have to be removed here by name.
MainScene::~MainScene() {
    stopAllActions();
    if (topBar) topBar->release();
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    TextureCache* textures = TextureCache::getInstance();
    for (int i = 0; i < 3; ++i) {
        frames->removeSpriteFramesFromFile(kHotelSheets[i]);
        textures->removeTextureForKey(kHotelTextures[i]);
    }
}

// Runs each time the screen comes on stage. What it starts here, the touch listener and the two
// timers, onExit stops again, so another entry does not start them twice.
void MainScene::onEnter() {
    touchListener.start(this, true);
    CommonLayer::onEnter();

    Audio* audio = Audio::getInstance();
    if (audio->isBackgroundMusicPlaying()) audio->stopBackgroundMusic(true);
    if (StaticVars::s_isMusicOn) audio->setBackgroundMusicVolume(0.5f);
    // The lowest random bit picks one of two tracks, street_bg_0 or street_bg_1.
    audio->playBackgroundMusic("sounds/street_bg_" + std::to_string(Random::arc4random() & 1) + ".mp3", true);

    const Model::UserPacket* user = StaticVars::s_userPacket;
    // A negative dailyEvent brings the wheel in place of the event, promotion and news popups.
    // Without a player packet the popups are shown.
    if (user && user->dailyEvent < 0) {
        openDailyWheel();
    } else {
        showEvent();
        showPromotion();
        showNews();
    }
    showReview();

    buildStreet();

    // The timers first fire after a full interval, 30 s and 7.5 s, so both steps are also called
    // directly below to start at once.
    schedule(&MainScene::syncData, 30.0f);
    schedule(&MainScene::runEffect, 7.5f);
    syncData(0);
    runEffect(0);
}

void MainScene::onExit() {
    TextureCache::getInstance()->removeAllTextures();
    Audio::getInstance()->stopAllEffects();
    unschedule(&MainScene::syncData);
    unschedule(&MainScene::runEffect);
    touchListener.stop();
    // The base ends lifeToken: a sync answer or a pack still on its way finds nothing to run on.
    CommonLayer::onExit();
}

// The stored number may name no hotel of the list: goLobbyScene also stores the special lobbies'
// tags, which are above 100. With 12 hotels, a stored 101 falls back to lastOpenHotel, while a
// stored 5 is returned without a check of the player's level.
int MainScene::openingHotel() const {
    int stored = Settings::getInstance()->getIntegerForKey("hotel");
    int count = static_cast<int>(StaticVars::s_hotelPacket.size());
    if (stored < 1 || stored > count) return lastOpenHotel;
    return stored;
}

// ---- Entering a hotel

void MainScene::menuActionGoLobbyScene(Button* sender) {
    if (!sender) return;
    const int hotel = sender->getTag();
    const int count = static_cast<int>(StaticVars::s_hotelPacket.size());
    // The range is checked before at(). A number outside the list and an empty slot both give
    // null, which is shown as a closed hotel.
    const Model::HotelPacket* entry =
        hotel >= 1 && hotel <= count ? StaticVars::s_hotelPacket.at(static_cast<std::size_t>(hotel - 1)) : nullptr;
    const int level = StaticVars::s_userPacket ? StaticVars::s_userPacket->level : 0;
    if (!entry) {
        PopupMessage message("Hotel Closed", "Currently you can't enter this hotel. The hotel is not open yet.");
        addChild(PopupLayer::create(nullptr, message, true, SHOP_TAB_NONE), kZHotelPopup);
        return;
    }
    // Reaching the open level is enough: with openLevel 10, level 9 is refused and level 10 goes
    // on. A missing player packet counts as level 0.
    if (level < entry->openLevel) {
        PopupMessage message("Level Up Needed",
                             "Currently you can't enter this hotel. Get more experiences and leveled up first!");
        addChild(PopupLayer::create(nullptr, message, true, SHOP_TAB_NONE), kZHotelPopup);
        return;
    }
    // One hotel at a time: a second tap (on this building or another way in) starts nothing.
    if (enteringHotel != 0) return;
    log("%d", entry->openLevel);
    // Set before the pack step, because hotelEntryFailed does nothing while this is 0 and the step
    // may fail at once.
    enteringHotel = hotel;
    // Has to come before the sender is switched off, since it records which buildings were
    // enabled. In the other order the tapped building would be recorded as off and stay off after
    // a failed entry.
    setBuildingsEnabled(false);
    sender->setEnable(false);
    streetTouchEnabled = false;
    // Installs when the pack on the device is older than the listed one: 2 against 3 installs,
    // while 3 or more goes straight to the lobby.
    if (CommonLayer::getHotelVersion(hotel) < entry->version)
        initHotelData(hotel);
    else
        goLobbyScene(hotel);
}

void MainScene::menuActionGoSpecialLobbyScene(Button* sender) {
    // Tags up to 100 are ignored here. There is no level or pack check on this way in.
    if (!sender || sender->getTag() <= 100) return;
    sender->setEnable(false);
    streetTouchEnabled = false;
    goLobbyScene(sender->getTag());
}

void MainScene::initHotelData(int hotel) {
    // The installation may end after this screen is gone. The weak reference then gives null, and
    // the lifeToken test covers a screen that still exists but has left the stage.
    WeakNodeRef self(this);
    installHotelPack(
        hotel,
        [self, hotel] {
            auto* screen = dynamic_cast<MainScene*>(self.get());
            if (screen && screen->lifeToken.isValid()) screen->goLobbyScene(hotel);
        },
        [self] {
            auto* screen = dynamic_cast<MainScene*>(self.get());
            if (screen && screen->lifeToken.isValid()) screen->hotelEntryFailed();
        });
}

bool MainScene::onHotelDownloadFinished(WqURLRequest* request) {
    // The request carries the hotel number as boxed text. Without it the number is 0, no entry is
    // found, and the answer is false without the base being asked.
    String* boxed = request ? dynamic_cast<String*>(request->userData) : nullptr;
    const int hotel = boxed ? boxed->intValue() : 0;
    const Model::HotelPacket* entry =
        hotel >= 1 ? StaticVars::s_hotelPacket.at(static_cast<std::size_t>(hotel - 1)) : nullptr;
    return entry && CommonLayer::onHotelDownloadFinished(request, entry->version);
}

void MainScene::goLobbyScene(int hotel) {
    // A screen that has left the stage never changes the running scene.
    if (!lifeToken.isValid() || !isRunning()) return;
    Settings* settings = Settings::getInstance();
    settings->setIntegerForKey("hotel", hotel);
    settings->flush();
    StaticVars::eventDidOpened = false;
    const auto& lobby = GameLinks::get().lobbyScene;
    // No link and a lobby that could not be built are handled alike, and the present scene keeps
    // running.
    Scene* next = lobby ? lobby(hotel) : nullptr;
    if (!next) {
        hotelEntryFailed();
        return;
    }
    Director::getInstance()->replaceScene(TransitionFade::create(0.5f, next, Color3B::BLACK));
}

// Switching off saves the state of each building, and switching on restores it: on, on, off comes
// back as on, on, off. A second switch-off before the restore would save all as off; the
// enteringHotel test in menuActionGoLobbyScene prevents that.
void MainScene::setBuildingsEnabled(bool enabled) {
    if (!enabled) {
        _buildingEnabled.clear();
        for (Button* building : hotelButtons) {
            // A null button is saved as false, so that both lists keep the same positions.
            _buildingEnabled.push_back(building && building->getEnable());
            if (building) building->setEnable(false);
        }
        return;
    }
    for (std::size_t i = 0; i < hotelButtons.size() && i < _buildingEnabled.size(); ++i)
        if (hotelButtons[i]) hotelButtons[i]->setEnable(_buildingEnabled[i]);
}

// Both a failed pack and a failed lobby end here. With no entry under way it returns early, so a
// repeated report changes nothing.
void MainScene::hotelEntryFailed() {
    if (enteringHotel == 0) return;
    log("MainScene: hotel %d not entered", enteringHotel);
    enteringHotel = 0;
    setBuildingsEnabled(true);
    streetTouchEnabled = true;
}

// ---- Buttons

void MainScene::menuActionCollection(Button*) {
    const auto& collection = GameLinks::get().collectionScene;
    if (Scene* next = collection ? collection() : nullptr)
        Director::getInstance()->replaceScene(TransitionFade::create(0.5f, next, Color3B::BLACK));
}

void MainScene::menuActionShop(Button* sender) {
    const auto& shop = GameLinks::get().shopLayer;
    // The sender's tag chooses the shop tab; without a sender the coins tab opens.
    if (Node* layer = shop ? shop(sender ? sender->getTag() : SHOP_TAB_COINS) : nullptr) addChild(layer, ZORDER_SHOP);
}

void MainScene::menuActionSetting(Button*) {
    const auto& setting = GameLinks::get().settingLayer;
    if (Node* layer = setting ? setting() : nullptr) addChild(layer, ZORDER_SETTINGS);
}

// ---- Inbox badge

void MainScene::refreshMessageCount() {
    const int count = StaticVars::s_userPacket ? StaticVars::s_userPacket->msgCount : 0;
    // The count label is a child of the badge and goes with it, so both pointers are cleared
    // together. The next refresh with a count then builds both again.
    if (count < 1) {
        if (msgBadge) msgBadge->removeFromParentAndCleanup(true);
        msgBadge = nullptr;
        msgCountLabel = nullptr;
        return;
    }
    if (!socialButton) return;
    // 9 still takes the first picture, 10 and above the second.
    const char* picture = count < 10 ? "ui/socialmsg_bg1.png" : "ui/socialmsg_bg2.png";
    if (msgBadge) {
        // Changing the picture keeps the badge and its running movement, so the movement is
        // started just once per badge.
        msgBadge->setTexture(picture);
    } else {
        msgBadge = Sprite::create(picture);
        if (!msgBadge) return;
        socialButton->addChild(msgBadge, 2);
        // The badge rises 5 units and sinks back, 0.5 s each way. A million rounds of 1 s last
        // over eleven days, in practice without end.
        msgBadge->runAction(Repeat::create(
            Sequence::create(MoveTo::create(0.5f, Vec2(90, 95)), MoveTo::create(0.5f, Vec2(90, 90))), 1000000));
    }
    // The label is tested apart from the badge, so one that could not be created is tried again at
    // the next refresh.
    if (msgCountLabel) {
        msgCountLabel->setString(std::to_string(count));
    } else {
        msgCountLabel = Label::createWithTTF(std::to_string(count), "OpenSans-ExtraBold.ttf", 24);
        if (msgCountLabel) {
            msgCountLabel->setTextColor(Color4B(255, 216, 0, 255));
            msgBadge->addChild(msgCountLabel);
        }
    }
    msgBadge->setPosition(90, 90);
    // Read after the picture is chosen, so the number is centred on the current one, 2 units above
    // the middle.
    const Size size = msgBadge->getContentSize();
    if (msgCountLabel) msgCountLabel->setPosition(size.width / 2, size.height / 2 + 2);
}
