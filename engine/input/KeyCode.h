#pragma once

namespace engine {

// Keys the game and the hosts deliver. The desktop host maps Escape to KEY_BACK.
enum class KeyCode : int {
    KEY_NONE = 0,
    KEY_BACK,
    KEY_ESCAPE,
    KEY_MENU,
    KEY_ENTER,
    KEY_SPACE,
    KEY_BACKSPACE,
    KEY_LEFT_ARROW,
    KEY_RIGHT_ARROW,
    KEY_UP_ARROW,
    KEY_DOWN_ARROW,
};

} // namespace engine
