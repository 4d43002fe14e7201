/*
 * Turns integers into encrypted decimal text and back, using one key selector both ways so that
 * each result can be read again. Reading checks the form, decrypts, then parses; adding repeats
 * that round trip and clamps before encrypting.
 */
#include "ProtectedNumber.h"

#include "EncryptUtil.h"
#include "Model.h"
#include "platform/Clock.h"

#include <climits>
#include <cstdio>
#include <cstdint>

namespace {
const int kKeySelector = 1;

// A protected text is whole cipher blocks of uppercase hex; anything else is not decrypted.
bool looksProtected(const std::string& text) {
    // Empty text needs its own test, since 0 % 32 is 0.
    if (text.empty() || text.size() % 32 != 0) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}
} // namespace

std::string convertToEncString(int value) {
    char buffer[50] = {0};
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return EncryptUtil::Encrypt(std::string(buffer), kKeySelector);
}

std::string convertToEncString(long long value) {
    char buffer[50] = {0};
    std::snprintf(buffer, sizeof buffer, "%lld", value);
    return EncryptUtil::Encrypt(std::string(buffer), kKeySelector);
}

int convertToDecInteger(std::string text) {
    if (!looksProtected(text)) return 0;
    return Model::textToInt(EncryptUtil::Decrypt(text, kKeySelector).c_str());
}

long long convertToDecLongLong(std::string text) {
    if (!looksProtected(text)) return 0;
    return Model::textToInt64(EncryptUtil::Decrypt(text, kKeySelector).c_str());
}

std::string plusEncString(std::string text, int amount) {
    // Added in 64 bits so that the clamp sees the true sum: 2147483647 + 1 is cut back to
    // 2147483647.
    long long sum = static_cast<long long>(convertToDecInteger(std::move(text))) + amount;
    if (sum > INT_MAX) sum = INT_MAX;
    if (sum < INT_MIN) sum = INT_MIN;
    return convertToEncString(static_cast<int>(sum));
}

int getTickCount() {
    int64_t us = engine::Clock::wallMicros();
    int64_t seconds = us / 1000000;
    int64_t micros = us % 1000000;
    // Unsigned, so that overflow wraps instead of being undefined: 5250000 microseconds give 5 *
    // 1000 + 250 = 5250.
    uint32_t ms = static_cast<uint32_t>(seconds) * 1000u + static_cast<uint32_t>(micros / 1000);
    return static_cast<int>(ms);
}
