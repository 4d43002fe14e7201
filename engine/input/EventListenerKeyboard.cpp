/*
 * Creates autoreleased keyboard listeners and copies them: a clone takes the two handlers and the
 * enabled flag, while pause, registration and node start at their defaults.
 */
#include "input/EventListenerKeyboard.h"

#include <new>

namespace engine {

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* listener = new (std::nothrow) EventListenerKeyboard();
    if (listener) listener->autorelease();
    return listener;
}

EventListenerKeyboard* EventListenerKeyboard::clone() const {
    auto* copy = create();
    if (!copy) return nullptr;
    copy->onKeyPressed = onKeyPressed;
    copy->onKeyReleased = onKeyReleased;
    copy->setEnabled(isEnabled());
    return copy;
}

} // namespace engine
