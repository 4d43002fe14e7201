#include "MainScene.h"

#include "StaticVars.h"

#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "base/Log.h"
#include "platform/Settings.h"

#include <new>

using namespace engine;

namespace {
const int kTagMainScene = 1002;
}

Scene* MainScene::scene() {
    MainScene* layer = create();
    if (!layer) return nullptr;
    Scene* scene = Scene::create();
    scene->addChild(layer);
    return scene;
}

MainScene* MainScene::create() {
    auto* layer = new (std::nothrow) MainScene();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool MainScene::init() {
    if (!CommonLayer::init()) return false;
    setTag(kTagMainScene);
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
}

int MainScene::openingHotel() const {
    int stored = Settings::getInstance()->getIntegerForKey("hotel");
    int count = static_cast<int>(StaticVars::s_hotelPacket.size());
    if (stored < 1 || stored > count) return lastOpenHotel;
    return stored;
}
