#include "ModalLayer.h"

#include "2d/Sprite.h"
#include "base/ScopedRetain.h"

#include <new>

using namespace engine;

ModalLayer* ModalLayer::create() { return game::create<ModalLayer>(); }

Sprite* ModalLayer::openPanel(Node* parent, int z, int tag, const std::string& picture, int panelZ, int panelTag) {
    ModalLayer* popup = create();
    if (!popup) return nullptr;
    parent->addChild(popup, z, tag);
    Sprite* panel = Sprite::create(picture);
    if (!panel) panel = Sprite::create();
    panel->setPosition(480, 320);
    panel->setScale(0);
    popup->rootNode->addChild(panel, panelZ, panelTag);
    return panel;
}

bool ModalLayer::init() {
    if (!CommonLayer::init()) return false;
    setOpacity(100);
    return true;
}

void ModalLayer::menuActionClose() {
    // The close button that calls this is one of the children: keep the layer alive to the end.
    ScopedRetain keep(this);
    stopIndicator();
    removeAllChildrenWithCleanup(true);
    rootNode = nullptr;
    close();
}
