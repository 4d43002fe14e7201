#pragma once
// The street of hotels as numbers: where each building stands, how far the street may move, what
// state a building shows and which sign it carries. No nodes here; the main screen lays itself out
// from these and the tests check them directly.
#include "base/Vector.h"

#include <string>
#include <vector>

namespace Model {
class HotelPacket;
class ThemePacket;
} // namespace Model

struct StreetLayout {
    // gap: the total horizontal letterbox margin in design units; hotels: the server's hotel count.
    StreetLayout(float gap, int hotels) : gap(gap), hotels(hotels < 0 ? 0 : hotels) {}

    float gap;
    int hotels;

    // The visible width in design units, 960 + gap.
    float visibleWidth() const { return 960 + gap; }
    // Distance between two neighbouring buildings.
    float step() const { return gap / 6 + 400; }
    // The street node's width: one window plus one step per hotel (the "Coming Soon!" building
    // closes it).
    float width() const { return visibleWidth() + hotels * step(); }
    float height() const { return 450; }
    // The street's centre x on the root node may range between these: at maxX hotel 1 stands in
    // the middle of the window, at minX the "Coming Soon!" building. With no hotels they coincide.
    float maxX() const { return width() / 2 - gap / 2; }
    float minX() const { return 960 - width() / 2 + gap / 2; }
    // First the upper bound, then the lower one.
    float clamp(float x) const;
    // Street-local centre of the building at position i (1 .. hotels + 1).
    float buildingX(int position) const { return visibleWidth() / 2 + (position - 1) * step(); }
    float buildingY() const { return 225; }
    // The street's x that puts hotel h in the middle of the window.
    float xForHotel(int hotel) const { return maxX() + (1 - hotel) * step(); }
    // The street position whose building is nearest the middle of the window at street x.
    int hotelAt(float streetX) const;

    // The buildings of positions {1, 2, 4, 6, 7, 8, 9, 12} stand in front of the trees' row
    // behind, the others further back: picture offset and z of the building's button.
    static bool standsForward(int position);
    static float pictureOffsetY(int position) { return standsForward(position) ? -50.0f : -90.0f; }
    static int buildingZ(int position) { return standsForward(position) ? 10 : 15; }
};

namespace street {

enum class BuildingState { ComingSoon, Locked, Open };
enum class SignKind { None, Jackpot, AutoDaub };

struct Sign {
    SignKind kind = SignKind::None;
    int theme = 0; // the theme number the sign stands for, 0 without a sign
};

// Position i of a street of `hotels` hotels; `hotel` is the list's entry (null for the last
// position). A hotel above the player's level is locked, also when its pack version is 0.
BuildingState buildingState(int position, int hotels, const Model::HotelPacket* hotel, int level);
// Whether the player may enter the hotel: level reached and a pack version of 1 or more.
bool isEnterable(const Model::HotelPacket* hotel, int level);
// The theme numbers of a hotel's comma-separated list, as written (each entry read as a leading
// integer); entries that are not a number of the theme list (1 .. themeCount) are left out.
std::vector<int> themeNumbers(const std::string& machineTheme, int themeCount);
// The hotel's one sign: the first theme of its list that is a jackpot slot or an auto-daub room.
Sign signOf(const Model::HotelPacket* hotel, const engine::Vector<Model::ThemePacket*>& themes);

} // namespace street
