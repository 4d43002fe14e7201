#pragma once
// One winning pay line of a shown result: its number, its cells (row * columns + column, row 0 at
// the top, in the order the line visits them) and how many symbols of it match from the left.
#include <vector>

struct WinData {
    int line = 0;
    std::vector<int> cells;
    int count = 0;
};
