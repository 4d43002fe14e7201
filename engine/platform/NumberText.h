#pragma once
#include <string>

namespace engine {
namespace numbertext {

// Leading-number readers shared by Value, the boxed String and the settings store.
// They skip leading blanks, take an optional sign and read as far as the text is a number;
// no number at all reads as 0. Integers clamp to the int range instead of overflowing.
int leadingInt(const std::string& text);
double leadingDouble(const std::string& text);

// Strict reader: the whole text (no blanks) must be a decimal int in range.
bool parseWholeInt(const std::string& text, int& out);

// Shortest readable form of a double ("1.5", "2", "0.1").
std::string formatDouble(double v);

} // namespace numbertext
} // namespace engine
