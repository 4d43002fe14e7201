// Number and text formatting used by every screen.
#include "WqLib.h"

#include <algorithm> // before the engine header, which uses std::shuffle

#include "platform/Random.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <utility>

namespace {

// Inserts "," between groups of three digits, counted from the right; a leading "-" stays in front.
std::string groupDigits(const std::string& digits) {
    // Index of the first digit, so a sign is never counted: "-123" has three digits and comes back
    // unchanged instead of as "-,123".
    std::size_t start = (!digits.empty() && digits[0] == '-') ? 1 : 0;
    std::size_t count = digits.size() - start;
    if (count <= 3) return digits;
    std::string out = digits.substr(0, start);
    out.reserve(digits.size() + count / 3);
    for (std::size_t i = 0; i < count; ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three. "1234567"
        // gets one at i = 1 (six left) and i = 4 (three left). The i > 0 test keeps "123456" from
        // starting with a comma.
        if (i > 0 && (count - i) % 3 == 0) out += ',';
        out += digits[start + i];
    }
    return out;
}

} // namespace

std::vector<std::string> split(const std::string& text, char delimiter) {
    std::vector<std::string> pieces;
    std::istringstream stream(text);
    std::string piece;
    while (std::getline(stream, piece, delimiter)) pieces.push_back(piece);
    return pieces;
}

std::string itos(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return buffer;
}

std::string lltos(long long value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%lld", value);
    return buffer;
}

std::string ftos(double value) {
    // The largest double prints 309 integer digits; with sign, point, two decimals and the NUL
    // that still fits.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

std::string ftoScore(double value) {
    // NaN and the infinities print as words, which the fixed positions used below cannot cut.
    if (!std::isfinite(value)) return "0.00";
    // The integer part stays a double: a cast to int would overflow past 2^31.
    char buffer[400];
    // Truncating first stops "%.0f" from rounding 1.7 up to 2. The sign is dropped here and put
    // back below.
    std::snprintf(buffer, sizeof buffer, "%.0f", std::trunc(std::fabs(value)));
    std::string integer = groupDigits(buffer);

    // Stands for zero of either sign, which enters neither branch below, so -0.0 gives "0.00".
    std::string decimals = "00";
    // fmod keeps the sign of value: -1234.5 gives "-0.50", so its decimals start one character
    // later than those of a positive value.
    double fraction = std::fmod(value, 1.0);
    std::snprintf(buffer, sizeof buffer, "%.2f", fraction);
    std::string text = buffer;
    if (value > 0) {
        decimals = text.substr(2, 2); // "0.xx" (or "1.00" when the fraction rounds up)
    } else if (value < 0) {
        decimals = text.substr(3, 2); // "-0.xx"
        integer = "-" + integer;
    }
    return integer + "." + decimals;
}

std::string toScoreString(long long value) { return groupDigits(lltos(value)); }

std::string toShortString(long long value) {
    if (value < 0) {
        // Not shown by any screen; the magnitude's short form with a sign.
        unsigned long long magnitude = 0ull - static_cast<unsigned long long>(value);
        // The magnitude of the lowest long long is one more than the type can hold. Capping it
        // keeps the recursive call non-negative, and the three leading digits shown stay the same.
        if (magnitude > static_cast<unsigned long long>(INT64_MAX)) magnitude = INT64_MAX;
        return "-" + toShortString(static_cast<long long>(magnitude));
    }
    static const char* const units[] = {"", "K", "M", "B", "T", "Q", "a", "b", "c"};
    std::string digits = lltos(value);
    std::size_t length = digits.size();
    if (length <= 3) return digits;
    // Number of full groups behind the leading one. A long long has at most 19 digits, so the
    // index stays at 6 or below, inside the table.
    std::size_t unit = (length - 1) / 3;
    std::string shown;
    // The remainder is the size of the leading group less one: 1999 has length 4 and remainder 0,
    // giving "1" + "." + "99"; 12345 has remainder 1, giving "12".
    switch ((length - 1) % 3) {
    case 0: shown = digits.substr(0, 1) + "." + digits.substr(1, 2); break;
    case 1: shown = digits.substr(0, 2); break;
    default: shown = digits.substr(0, 3); break;
    }
    return shown + units[unit];
}

std::string toGradeString(int value) {
    const char* format = "%dth";
    // The remainder keeps the sign of value, so negative numbers fall to the default: -1 gives
    // "-1th".
    switch (value % 10) {
    case 1: format = "%dst"; break;
    case 2: format = "%dnd"; break;
    case 3: format = "%drd"; break;
    default: break;
    }
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

void replaceString(std::string& text, const std::string& pattern, const std::string& replacement) {
    // An empty pattern matches at every position, so the loop would never end.
    if (pattern.empty()) return;
    std::size_t position = text.find(pattern);
    while (position != std::string::npos) {
        text.replace(position, pattern.size(), replacement);
        position = text.find(pattern, position + replacement.size());
    }
}

bool isContainsString(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

int randomInRange(int low, int high) {
    if (low > high) std::swap(low, high);
    // 64-bit span: high - low + 1 reaches 2^32 for the full int range and must never be 0.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(high) - low) + 1;
    uint64_t draw = engine::Random::arc4random() % span;
    // Added in 64 bits because draw alone can exceed the int range. For -2 to 3 the span is 6,
    // draw is 0 to 5, and the sum lands back in -2 to 3.
    return static_cast<int>(static_cast<int64_t>(low) + static_cast<int64_t>(draw));
}
