/*
 * These helpers turn a hotel's comma-separated lists and plain numbers into positions, ranges and
 * texts, without touching a screen or shared state. Each call depends on its arguments alone, so
 * calls need no order. The machine row keeps the original slot index of each accepted entry, and
 * the x calculation takes that index with the full entry count, so a rejected entry leaves a gap
 * instead of shifting its neighbours.
 */
#include "LobbyRules.h"

#include "WqLib.h"

#include <cstdio>
#include <cstdlib>

namespace lobby {

namespace {

// The decimal value of a whole text ("12"), 0 for anything else.
int themeNumber(const std::string& text) {
    // Nine digits at most keep the value within an int (999999999 fits), so atoi cannot overflow.
    // A sign or a space also yields 0, which machineRow rejects as below 1.
    if (text.empty() || text.size() > 9) return 0;
    for (char c : text)
        if (c < '0' || c > '9') return 0;
    return std::atoi(text.c_str());
}

} // namespace

int machineSlotCount(const std::string& machineTheme) {
    if (machineTheme.empty()) return 0;
    return static_cast<int>(split(machineTheme, ',').size());
}

std::vector<MachineSlot> machineRow(const std::string& machineTheme, const std::string& machineType,
                                    int themeCount) {
    std::vector<MachineSlot> row;
    if (machineTheme.empty()) return row;
    const std::vector<std::string> themes = split(machineTheme, ',');
    const std::vector<std::string> kinds = machineType.empty() ? std::vector<std::string>() : split(machineType, ',');
    // With themes "3,x,5", kinds "slot,slot,bingo" and 10 themes, the row is {0, 3, slot} and {2,
    // 5, bingo}; index 1 stays free.
    for (std::size_t i = 0; i < themes.size(); ++i) {
        const int theme = themeNumber(themes[i]);
        if (theme < 1 || theme > themeCount || i >= kinds.size()) continue;
        if (kinds[i] != "slot" && kinds[i] != "bingo") continue;
        row.push_back({static_cast<int>(i), theme, kinds[i] == "bingo"});
    }
    return row;
}

float machineX(int index, int count, float visibleWidth, float gapWidth) {
    if (count <= 0) return 0;
    // For width 1040, margin 80 and 4 slots, step is (1040 - 40) / 4 = 250, and the centres are
    // 105, 355, 605 and 855.
    const float step = (visibleWidth - gapWidth / 2) / static_cast<float>(count);
    return step / 2 + static_cast<float>(index) * step - gapWidth / 4;
}

// The second modulo brings a negative remainder back into 0..5: hotel 5 gives 6, hotel 6 gives 1,
// and -1 gives 6.
int bingoBody(int hotel) { return (hotel % 6 + 6) % 6 + 1; }

RewardRange rewardRange(const std::vector<int>& row, int columnCount) {
    if (row.empty()) return {};
    // The cast comes before the product, so it is computed in 64 bits. Only the high end is
    // multiplied: {5, 10, 20} with 3 columns gives 5 and 60.
    return {row.front(), static_cast<long long>(row.back()) * columnCount};
}

std::string rewardParams(int userId, int theme, const std::string& bundleId, const std::string& platform) {
    // The empty second field shows as four colons in a row: user 7 and theme 3 start the text with
    // "7::::theme::3::".
    return std::to_string(userId) + "::" + "::theme" + "::" + std::to_string(theme) + "::" + bundleId + "::" +
           platform;
}

std::string countdownText(long long seconds) {
    if (seconds < 0) seconds = 0;
    char text[48];
    // 3725 seconds read "01:02:05"; 360000 read "100:00:00", as the width is a minimum.
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
    return text;
}

// The length is in bytes, so a name in multi-byte characters shrinks sooner than its letter count
// suggests. 26 bytes give size 15.
float nameFontSize(std::size_t bytes) {
    if (bytes <= 13) return 30;
    return 30.0f * 13.0f / static_cast<float>(bytes);
}

// The larger threshold is tested first; zero and negative counts both fall through to the empty
// name.
std::string inboxBadge(int msgCount) {
    if (msgCount >= 10) return "ui/socialmsg_bg2.png";
    if (msgCount >= 1) return "ui/socialmsg_bg1.png";
    return "";
}

} // namespace lobby
