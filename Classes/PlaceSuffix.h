#pragma once
// The English ordinal suffix of a winner's place: 1st, 2nd, 3rd, 4th ... 11th, 12th, 13th ...
// 21st. The winners' list writes it as it is; the round summary writes it in capitals.
#include <string>

// "st", "nd" or "rd" for a place ending in 1, 2 or 3 (except 11, 12 and 13), else "th".
std::string placeSuffix(int place);
