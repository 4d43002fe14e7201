/*
 * Turns draws, rates and counters into plain answers and keeps no state. At a rate of 30 a draw of
 * 130 leaves the news closed but opens the event.
 */
#include "StreetPopupRules.h"

#include <algorithm>

namespace StreetPopupRules {

bool newsOpens(uint32_t draw, int openRate) { return static_cast<int>(draw % 100) < openRate; }

bool eventOpens(uint32_t draw, int openRate) { return static_cast<int>(draw % 100) <= openRate; }

bool reviewWanted(bool reviewed, int playCount, int level) { return !reviewed && playCount >= 3 && level > 2; }

std::size_t eventButtonCount(std::size_t positions, std::size_t names, std::size_t productIds) {
    return std::min({positions, names, productIds});
}

} // namespace StreetPopupRules
