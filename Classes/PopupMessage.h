#pragma once
// The texts of a message box, passed by value.
#include <string>

class PopupMessage {
public:
    PopupMessage() = default;
    PopupMessage(const std::string& title, const std::string& text);

    std::string title;
    // May hold line breaks.
    std::string text;
    // Cached sprite frame names for the buttons; empty: the default button.
    std::string leftButtonFrame;
    std::string rightButtonFrame;
};
