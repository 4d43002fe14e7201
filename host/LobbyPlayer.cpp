/*
 * Finds lobby nodes and theme entries by theme number, looking them up afresh on each call; it
 * keeps no state and taps nothing.
 */
#include "LobbyPlayer.h"

#include "Button.h"
#include "LobbyScene.h"
#include "Model.h"
#include "ScreenDriver.h"
#include "StaticVars.h"

#include "2d/Scene.h"

using testsupport::ScreenDriver;

namespace host {

LobbyScene* LobbyPlayer::runningLobby() { return ScreenDriver::screen<LobbyScene>(); }

// The theme number is the tag at two levels: first of the cabinet under the root node, then of the
// play button inside that cabinet.
Button* LobbyPlayer::playButton(int theme) {
    LobbyScene* lobby = runningLobby();
    if (!lobby || !lobby->rootNode) return nullptr;
    engine::Node* cabinet = lobby->rootNode->getChildByTag(theme);
    return cabinet ? dynamic_cast<Button*>(cabinet->getChildByTag(theme)) : nullptr;
}

// Themes count from 1, so theme 2 is entry 1 of the packet. An unknown theme gives just "machine
// 7", and the reels are added only for slots.
std::string LobbyPlayer::describe(int theme) {
    std::string line = "machine " + std::to_string(theme);
    if (theme < 1 || static_cast<std::size_t>(theme) > StaticVars::s_themePacket.size()) return line;
    const Model::ThemePacket* entry = StaticVars::s_themePacket.at(static_cast<std::size_t>(theme - 1));
    if (!entry) return line;
    line += " \"" + entry->name + "\" (" + entry->category;
    if (entry->category == "slot") line += ", " + std::to_string(entry->columnCount) + " reels";
    return line + ")";
}

// A theme outside the list, or with an empty entry, counts as not a bingo room.
bool LobbyPlayer::isBingoRoom(int theme) {
    if (theme < 1 || static_cast<std::size_t>(theme) > StaticVars::s_themePacket.size()) return false;
    const Model::ThemePacket* entry = StaticVars::s_themePacket.at(static_cast<std::size_t>(theme - 1));
    return entry && entry->category == "bingo";
}

Button* LobbyPlayer::backButton() {
    engine::Scene* scene = ScreenDriver::scene();
    return scene ? ScreenDriver::button(scene, "btn_back.png") : nullptr;
}

} // namespace host
