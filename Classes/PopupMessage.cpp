/*
 * Copies both texts; the button frame names stay empty.
 */
#include "PopupMessage.h"

PopupMessage::PopupMessage(const std::string& title_, const std::string& text_) : title(title_), text(text_) {}
