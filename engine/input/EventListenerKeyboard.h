#pragma once
#include "input/EventListener.h"
#include "input/KeyCode.h"

#include <functional>

namespace engine {

class Event;

// Key presses and releases. Keys are never swallowed: every on-stage listener gets them.
class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

    EventListenerKeyboard* clone() const override;

private:
    EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
};

} // namespace engine
