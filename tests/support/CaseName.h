#pragma once
// Names for parameterised test cases, made from the case's content: a test's name must not change
// between builds, and gtest takes only letters, digits and '_' in it.
#include <cctype>
#include <string>
#include <type_traits>

namespace testsupport {

// Letters and digits kept, every other byte '_'; "empty" for an empty text.
inline std::string caseName(const std::string& text) {
    if (text.empty()) return "empty";
    std::string out;
    for (unsigned char c : text) out += std::isalnum(c) ? static_cast<char>(c) : '_';
    return out;
}
inline std::string caseName(const char* text) { return caseName(std::string(text ? text : "")); }

// Numbers in decimal, a leading "minus" for negatives, "_" for the decimal point.
template <class T, class = std::enable_if_t<std::is_arithmetic_v<T>>>
std::string caseName(T value) {
    std::string digits = std::to_string(value);
    if constexpr (std::is_floating_point_v<T>) {
        digits.erase(digits.find_last_not_of('0') + 1);
        if (!digits.empty() && digits.back() == '.') digits.pop_back();
    }
    if (!digits.empty() && digits[0] == '-') digits = "minus" + digits.substr(1);
    return caseName(digits);
}

// Pieces joined by '_'.
template <class First, class Second, class... Rest>
std::string caseName(const First& first, const Second& second, const Rest&... rest) {
    std::string out = caseName(first) + "_" + caseName(second);
    ((out += "_" + caseName(rest)), ...);
    return out;
}

} // namespace testsupport
