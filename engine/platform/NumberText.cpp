/*
 * Turns text into numbers and doubles into text. The two lenient readers share one helper for
 * blanks and sign, gather the magnitude from the digits that follow and apply the sign last. The
 * strict reader instead accepts or refuses the text as a whole, and reports which through its
 * result.
 */
#include "platform/NumberText.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

namespace engine {
namespace numbertext {

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Skips the leading blanks and an optional sign; the index of the first character after them.
std::size_t skipBlanksAndSign(const std::string& text, bool& negative) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && isBlank(text[i])) ++i;
    negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return i;
}
} // namespace

int leadingInt(const std::string& text) {
    bool negative;
    std::size_t i = skipBlanksAndSign(text, negative);
    const std::size_t n = text.size();
    long long value = 0;
    for (; i < n && isDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        // The cap is one above INT_MAX because INT_MIN has that magnitude. 99999999999 sticks at
        // 2147483648, which then becomes 2147483647, or -2147483648 after a minus sign. Capping at
        // each digit also keeps the long long from overflowing.
        if (value > static_cast<long long>(INT_MAX) + 1) {
            value = static_cast<long long>(INT_MAX) + 1;  // saturate; keep reading digits
        }
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

double leadingDouble(const std::string& text) {
    bool negative;
    std::size_t i = skipBlanksAndSign(text, negative);
    const std::size_t n = text.size();
    // Only plain decimal forms: digits, a point, an exponent (no "inf", "nan" or hex).
    std::size_t start = i;
    std::size_t j = i;
    bool digits = false;
    while (j < n && isDigit(text[j])) { ++j; digits = true; }
    if (j < n && text[j] == '.') {
        ++j;
        while (j < n && isDigit(text[j])) { ++j; digits = true; }
    }
    // "5." and ".5" both pass, while a lone "." or "-" has no digit and reads as 0.
    if (!digits) return 0.0;
    // An exponent counts only when at least one digit follows it. For "5e+" j stays just after the
    // 5, so the result is 5.
    if (j < n && (text[j] == 'e' || text[j] == 'E')) {
        std::size_t k = j + 1;
        if (k < n && (text[k] == '+' || text[k] == '-')) ++k;
        if (k < n && isDigit(text[k])) {
            while (k < n && isDigit(text[k])) ++k;
            j = k;
        }
    }
    double value = 0.0;
    auto res = std::from_chars(text.data() + start, text.data() + j, value, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value unset on range errors: tell huge from tiny by the exponent sign.
        value = HUGE_VAL;
        std::string part(text.data() + start, text.data() + j);
        auto e = part.find_first_of("eE");
        if (e != std::string::npos && e + 1 < part.size() && part[e + 1] == '-') value = 0.0;
    } else if (res.ec != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

bool parseWholeInt(const std::string& text, int& out) {
    if (text.empty()) return false;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (*first == '+') ++first;  // from_chars takes no plus sign
    if (first == last) return false;
    int value = 0;
    auto res = std::from_chars(first, last, value);
    // A pointer short of the end means trailing text, as in "12px". On failure out keeps its old
    // value.
    if (res.ec != std::errc() || res.ptr != last) return false;
    out = value;
    return true;
}

std::string formatDouble(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    char buf[64];
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as 0.3. Some doubles
    // need seventeen digits, so the text does not always read back as the identical value.
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

} // namespace numbertext
} // namespace engine
