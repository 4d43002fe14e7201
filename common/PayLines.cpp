/*
 * Serves pay-line shapes from three fixed tables, one each for 3, 4 and 5 columns. Both public
 * functions pick their table by column count, and a null pick becomes an empty answer: no lines,
 * or an empty cell list. A line's number is its place in the table, so reordering rows renumbers
 * the lines.
 */
#include "PayLines.h"

namespace PayLines {

namespace {

using Table = std::vector<std::vector<int>>;

// The statics are built on first use and last until exit, so references handed out by cells() stay
// valid. With 5 columns, {0, 6, 12, 8, 4} is a V: 6 is row 1, column 1 (1 x 5 + 1).
const Table* table(int columns) {
    static const Table lines3 = {
        {3, 4, 5}, {0, 1, 2}, {6, 7, 8}, {0, 4, 8}, {6, 4, 2}, {3, 1, 2}, {3, 7, 8}, {0, 1, 5}, {6, 7, 5},
        {3, 7, 5}, {3, 1, 5}, {0, 4, 5}, {6, 4, 5}, {0, 4, 2}, {6, 4, 8}, {3, 4, 2}, {3, 4, 8}, {0, 1, 8},
        {6, 7, 2}, {0, 7, 8}, {6, 1, 2}, {3, 7, 2}, {3, 1, 8}, {0, 7, 2}, {6, 1, 8}, {6, 1, 5}, {0, 7, 5}};
    static const Table lines4 = {
        {4, 5, 6, 7},  {0, 1, 2, 3},  {8, 9, 10, 11}, {0, 9, 10, 3}, {8, 1, 2, 11}, {4, 1, 2, 7},
        {4, 9, 10, 7}, {0, 1, 6, 11}, {8, 9, 6, 3},   {4, 9, 6, 3},  {4, 1, 6, 11}, {0, 5, 6, 3},
        {8, 5, 6, 11}, {0, 5, 2, 7},  {8, 5, 10, 7},  {4, 5, 2, 7},  {4, 5, 10, 7}, {0, 1, 10, 3},
        {8, 9, 2, 11}, {0, 9, 10, 11}, {8, 1, 2, 3},  {4, 9, 2, 11}, {4, 1, 10, 3}, {0, 9, 2, 11},
        {8, 1, 10, 3}, {8, 1, 6, 11}, {0, 9, 6, 3},   {0, 9, 6, 11}, {8, 1, 6, 3},  {8, 5, 2, 3}};
    static const Table lines5 = {
        {5, 6, 7, 8, 9},     {0, 1, 2, 3, 4},     {10, 11, 12, 13, 14}, {0, 6, 12, 8, 4},   {10, 6, 2, 8, 14},
        {5, 1, 2, 3, 9},     {5, 11, 12, 13, 9},  {0, 1, 7, 13, 14},    {10, 11, 7, 3, 4},  {5, 11, 7, 3, 9},
        {5, 1, 7, 13, 9},    {0, 6, 7, 8, 4},     {10, 6, 7, 8, 14},    {0, 6, 2, 8, 4},    {10, 6, 12, 8, 14},
        {5, 6, 2, 8, 9},     {5, 6, 12, 8, 9},    {0, 1, 12, 3, 4},     {10, 11, 2, 13, 14}, {0, 11, 12, 13, 4},
        {10, 1, 2, 3, 14},   {5, 11, 2, 13, 9},   {5, 1, 12, 3, 9},     {0, 11, 2, 13, 4},  {10, 1, 12, 3, 14},
        {10, 1, 7, 13, 4},   {0, 11, 7, 3, 14},   {0, 11, 7, 13, 4},    {10, 1, 7, 3, 14},  {10, 6, 2, 3, 9}};
    switch (columns) {
    case 3: return &lines3;
    case 4: return &lines4;
    case 5: return &lines5;
    default: return nullptr;
    }
}

} // namespace

int count(int columns) {
    const Table* lines = table(columns);
    return lines ? static_cast<int>(lines->size()) : 0;
}

const std::vector<int>& cells(int columns, int line) {
    // Static because it is returned by reference.
    static const std::vector<int> none;
    const Table* lines = table(columns);
    if (!lines || line < 1 || line > static_cast<int>(lines->size())) return none;
    return (*lines)[line - 1];
}

} // namespace PayLines
