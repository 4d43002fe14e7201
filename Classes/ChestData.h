#pragma once
// One treasure chest's outcome on the bingo reward screen: what it gives, how much, and the icon
// that shows it while it flies into its counter (owned by the scene graph; null before it shows
// and once it has gone).
#include "StaticVars.h"

namespace engine {
class Sprite;
}

struct ChestData {
    RewardType type = REWARD_XP;
    int amount = 0;
    engine::Sprite* icon = nullptr;
};
