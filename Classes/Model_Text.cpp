/*
 * Reads the leading whole number of a text without ever overflowing; the int reader runs the
 * 64-bit one and clamps its result.
 */
#include "Model.h"

#include <climits>

namespace Model {

long long textToInt64(const char* text) {
    if (!text) return 0;
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // Accumulate as a negative number so that LLONG_MIN is reachable without overflow.
    long long value = 0;
    bool saturated = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        if (saturated) continue;
        int digit = *p - '0';
        // Division truncates toward zero, so this finds exactly when value * 10 - digit would pass
        // LLONG_MIN: at -922337203685477580 a digit 8 still fits, a 9 saturates.
        if (value < (LLONG_MIN + digit) / 10) {
            saturated = true;
            continue;
        }
        value = value * 10 - digit;
    }
    if (saturated) return negative ? LLONG_MIN : LLONG_MAX;
    if (negative) return value;
    return value == LLONG_MIN ? LLONG_MAX : -value;
}

int textToInt(const char* text) {
    long long v = textToInt64(text);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

} // namespace Model
