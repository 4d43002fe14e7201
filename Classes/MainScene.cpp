#include "MainScene.h"

#include "StaticVars.h"

#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "base/Log.h"
#include "platform/Settings.h"

#include <new>

using namespace engine;

Scene* MainScene::scene() { return game::scene<MainScene>(); }

MainScene* MainScene::create() { return game::create<MainScene>(); }

bool MainScene::init() {
    if (!CommonLayer::init()) return false;
    setTag(TAG_MAIN_SCENE);
    lastOpenHotel = 1;
    if (Sprite* background = Sprite::create("ui/bg.jpg")) {
        float gap = visibleWidth - designWidth;
        background->setPosition((background->getContentSize().width - gap) / 2, designHeight / 2);
        rootNode->addChild(background);
    }
    return true;
}

void MainScene::onEnter() {
    CommonLayer::onEnter();
    lastOpenHotel = 1;
    int level = StaticVars::s_userPacket ? StaticVars::s_userPacket->level : 0;
    int number = 0;
    for (Model::HotelPacket* hotel : StaticVars::s_hotelPacket) {
        ++number;
        if (hotel && level >= hotel->openLevel && hotel->version >= 1) lastOpenHotel = number;
    }
    log("_unlocked %i", lastOpenHotel);
    currentHotel = openingHotel();
    log("hotel: %d", currentHotel);

    // A due daily bonus shows the wheel in place of the event, promotion and news popups.
    const Model::UserPacket* user = StaticVars::s_userPacket;
    if (user && user->dailyEvent < 0) {
        openDailyWheel();
    } else {
        showEvent();
        showPromotion();
        showNews();
    }
    showReview();
}

int MainScene::openingHotel() const {
    int stored = Settings::getInstance()->getIntegerForKey("hotel");
    int count = static_cast<int>(StaticVars::s_hotelPacket.size());
    if (stored < 1 || stored > count) return lastOpenHotel;
    return stored;
}
