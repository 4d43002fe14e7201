/*
 * Converts between street positions and x coordinates, and works out from the hotel and theme
 * records what a building shows. The layout methods depend on gap and hotels alone, and hotelAt
 * reverses xForHotel by rounding to the nearest step. For signs, signOf passes the hotel's
 * machineTheme text through themeNumbers and stops at the first theme that qualifies, so the order
 * of the list decides.
 */
#include "StreetLayout.h"

#include "GameConstants.h"
#include "Model.h"

#include <cmath>
#include <cstdlib>

float StreetLayout::clamp(float x) const {
    if (x > maxX()) x = maxX();
    if (x < minX()) x = minX();
    return x;
}

int StreetLayout::hotelAt(float streetX) const {
    const float moved = maxX() - streetX;
    // With gap 0 and 3 hotels, step is 400 and maxX 1080: a street at x 500 has moved 580, which
    // is 1.45 steps and rounds to 1, so position 2.
    int position = 1 + static_cast<int>(std::lround(moved / step()));
    if (position < 1) position = 1;
    if (position > hotels + 1) position = hotels + 1;
    return position;
}

bool StreetLayout::standsForward(int position) {
    switch (position) {
    case 1: case 2: case 4: case 6: case 7: case 8: case 9: case 12:
        return true;
    default:
        return false;
    }
}

namespace street {

BuildingState buildingState(int position, int hotels, const Model::HotelPacket* hotel, int level) {
    // The position after the last hotel has no entry, so this test must come before openLevel is
    // read.
    if (position > hotels || !hotel) return BuildingState::ComingSoon;
    if (level < hotel->openLevel) return BuildingState::Locked;
    return BuildingState::Open;
}

bool isEnterable(const Model::HotelPacket* hotel, int level) {
    return hotel && level >= hotel->openLevel && hotel->version >= 1;
}

std::vector<int> themeNumbers(const std::string& machineTheme, int themeCount) {
    std::vector<int> out;
    std::size_t start = 0;
    while (start <= machineTheme.size()) {
        std::size_t comma = machineTheme.find(',', start);
        const std::string entry =
            machineTheme.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!entry.empty()) {
            const int number = Model::textToInt(entry.c_str());
            if (number >= 1 && number <= themeCount) out.push_back(number);
        }
        // A trailing comma leaves start equal to the size, which yields one more empty entry that
        // is skipped, and then ends here.
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

Sign signOf(const Model::HotelPacket* hotel, const engine::Vector<Model::ThemePacket*>& themes) {
    Sign sign;
    if (!hotel) return sign;
    for (int number : themeNumbers(hotel->machineTheme, static_cast<int>(themes.size()))) {
        // Theme numbers count from 1 and the vector from 0; themeNumbers has already dropped
        // whatever would fall outside it.
        const Model::ThemePacket* theme = themes.at(static_cast<std::size_t>(number - 1));
        if (!theme) continue;
        if (theme->category == "slot" && theme->type == THEME_KIND_JACKPOT) {
            sign.kind = SignKind::Jackpot;
        } else if (theme->category == "bingo" && theme->type == THEME_KIND_AUTO_DAUB) {
            sign.kind = SignKind::AutoDaub;
        } else {
            continue;
        }
        sign.theme = number;
        return sign;
    }
    return sign;
}

} // namespace street
