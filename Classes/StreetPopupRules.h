#pragma once
// When the main screen's news, event and review popups open, over plain values.
#include <cstddef>
#include <cstdint>

namespace StreetPopupRules {

// A news entry opens when the draw (mod 100) is below its rate: 0 never, 100 always.
bool newsOpens(uint32_t draw, int openRate);
// The event opens when the draw (mod 100) is at most its rate: a rate of 0 still opens on 0.
bool eventOpens(uint32_t draw, int openRate);
// The review prompt: not after the server's review flag, before the third app start, or at
// level 2 and below.
bool reviewWanted(bool reviewed, int playCount, int level);
// The event's product buttons: as many as its shortest list of places, names and product ids.
std::size_t eventButtonCount(std::size_t positions, std::size_t names, std::size_t productIds);

} // namespace StreetPopupRules
