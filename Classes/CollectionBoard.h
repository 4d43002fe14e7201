#pragma once
// The pieces that the collection board and the award popup build alike: the hotel's collection
// sheet (found, loaded and unloaded), the board's texts, the reward count and the collect button,
// and the slots with their count badges.
#include "Button.h"

#include <string>

namespace engine {
class Label;
class Node;
class Sprite;
} // namespace engine

namespace collection {

// The count label's tag on its badge.
constexpr int kTagCountLabel = 100;

// The hotel's collection sheet: the installed pack's, else the copy among the app's assets;
// "" when neither is there.
std::string sheetPath(int hotel);
// The hotel's background picture from its installed pack; "" when it is not there.
std::string backgroundPath(int hotel);
// Adds a sheet's frames to the cache; returns its texture's cache key ("" for no sheet).
std::string loadSheet(const std::string& sheet);
// Drops the sheet's frames and its texture from the caches; nothing for "".
void unloadSheet(const std::string& sheet, const std::string& texture);

// A sprite of a frame of the loaded sheet, or null when the frame is missing (never a missing frame).
engine::Sprite* frameSprite(const std::string& name);
// A sprite of the frame, else an empty sprite of the size.
engine::Sprite* frameOrBlank(const std::string& name, float width, float height);

// The board's text style: the title font 26, white outlined 2 wide, letters 5 closer.
engine::Label* outlinedText(const std::string& text);
// The two lines on the daily bonus a completed collection brings.
void addBonusTexts(engine::Node* board);
// "Reward Count:" and the count label beside it; returns the label.
engine::Label* addRewardCount(engine::Node* board, int hotel);
// The collect button with "Get", the hotel's set reward and the coin icon, at (700, 150), z 6.
Button* addCollectButton(engine::Node* board, int hotel, const Button::Callback& callback);
// Count badge of an item: anchored on its top right corner, hidden, with its hidden count label.
engine::Sprite* addBadge(engine::Node* board, engine::Node* item, int count);
// Shows the badge and its label with the count.
void showBadge(engine::Node* badge, int count);
// After a set's reward was collected: the reward count shows the hotel's rewarded sets, and the
// collect button stays (on) while another set is complete, else it goes and `collectButton` is null.
void refreshAfterCollect(int hotel, engine::Label* rewardCountLabel, Button*& collectButton);
// Sets a sprite's frame when the sheet has it.
void setFrame(engine::Sprite* sprite, const std::string& name);

} // namespace collection
