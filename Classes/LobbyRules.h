#pragma once
// The arithmetic of a hotel lobby and of the bottom bar, apart from any screen: which machines a
// hotel's lists name and where they stand, the reward panel's ranges, the theme reward request's
// text, the bonus countdown and the bar's name and badge choices.
#include <string>
#include <vector>

namespace lobby {

// One machine of a hotel's row: its slot in the row (0-based), its theme number (1-based position
// in the theme list) and whether it is a bingo room rather than a slot cabinet.
struct MachineSlot {
    int index = 0;
    int theme = 0;
    bool bingo = false;
};

// The row's slot count: the number of entries of "machine_theme" (0 for an empty text).
int machineSlotCount(const std::string& machineTheme);
// The machines to build from "machine_theme" and "machine_type" (both comma-separated): entries
// whose theme number is outside 1..themeCount, or whose kind is missing or neither "slot" nor
// "bingo", are skipped and their slots stay empty.
std::vector<MachineSlot> machineRow(const std::string& machineTheme, const std::string& machineType,
                                    int themeCount);
// Centre x of slot i of n: the row spans the visible width less half the letterbox margin, in n
// equal slots. 0 when n is not positive.
float machineX(int index, int count, float visibleWidth, float gapWidth);
// The bingo body picture's number of a hotel: one of six.
int bingoBody(int hotel);

// The two numbers of a reward panel row: the row's first value and its last value times the
// theme's column count. {0, 0} for an empty row.
struct RewardRange {
    long long low = 0;
    long long high = 0;
};
RewardRange rewardRange(const std::vector<int>& row, int columnCount);

// "/notice/getReward"'s parameter text: user id, an empty field, "theme", the theme number,
// bundle id and platform, joined by "::".
std::string rewardParams(int userId, int theme, const std::string& bundleId, const std::string& platform);

// "%02d:%02d:%02d" of whole seconds (hours not capped); negative seconds count as 0.
std::string countdownText(long long seconds);
// The name's font size on the social button: 30 up to 13 bytes, else 30 x 13 / length.
float nameFontSize(std::size_t bytes);
// The inbox badge picture for a message count: "" for none.
std::string inboxBadge(int msgCount);

} // namespace lobby
