#include "PopupBase.h"

#include "actions/ActionInterval.h"
#include "base/ScopedRetain.h"

using namespace engine;

void PopupBase::onEnter() {
    touchListener.start(this, true);
    CommonLayer::onEnter();
}

void PopupBase::onExit() {
    touchListener.stop();
    CommonLayer::onExit();
}

bool PopupBase::onTouchBegan(Touch* touch, Event*) { return LayerTouchListener::isOn(this, touch); }

void PopupBase::popIn(Node* panel) {
    if (!panel) return;
    panel->setScale(0);
    panel->runAction(Spawn::create(FadeTo::create(0.3f, 255), popInAction()));
}

void PopupBase::close() {
    // The parent may hold the only reference: keep it to the end of the call.
    ScopedRetain keep(this);
    removeFromParentAndCleanup(true);
}
