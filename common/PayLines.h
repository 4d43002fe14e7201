#pragma once
// The pay-line table shared by the game and the game server: the client draws a winning line
// through the cells the server paid, so both must read the same table. Cells are numbered
// row x columns + column (row 0 at the top); each line lists one cell per column from the left.
#include <vector>

namespace PayLines {

// Lines in the table for a column count: 27 on 3 reels, 30 on 4 and on 5, none otherwise.
int count(int columns);
// The cells of line n (1-based) for 3 to 5 columns; empty for a line or column count outside the
// table.
const std::vector<int>& cells(int columns, int line);

} // namespace PayLines
