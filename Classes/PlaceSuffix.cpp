#include "PlaceSuffix.h"

std::string placeSuffix(int place) {
    // Only 11, 12 and 13 themselves take "th": 111 is "111st", as the winners' list has always
    // written it.
    switch (place % 10) {
    case 1: return place == 11 ? "th" : "st";
    case 2: return place == 12 ? "th" : "nd";
    case 3: return place == 13 ? "th" : "rd";
    default: return "th";
    }
}
