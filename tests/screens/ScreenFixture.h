#pragma once
// Shared pieces of the screen tests: a running scene holding one base screen, the player packet,
// and lookups of buttons and labels in a subtree.
#include "BaseScreen.h"
#include "CommonLayer.h"
#include "GameLinks.h"
#include "GameTest.h"
#include "NodeLookup.h"
#include "StaticVars.h"

#include "2d/Label.h"
#include "2d/Node.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"

#include "Button.h"

#include <string>
#include <vector>

namespace screens_test {

using testsupport::all;
using testsupport::endsWith;
using testsupport::labelWithText;
using testsupport::textureOf;

// GameTest with a running scene that holds one base screen, and no Java side.
class ScreenTest : public testsupport::GameTest {
protected:

    // Builds the screen in the current window and runs its scene.
    CommonLayer* startScreen() {
        runScene(testsupport::baseScreenScene(screen));
        return screen;
    }

    // Replaces the held player packet (null: no player).
    static void setPlayer(Model::UserPacket* user) {
        if (StaticVars::s_userPacket) StaticVars::s_userPacket->release();
        StaticVars::s_userPacket = user;
    }
    static Model::UserPacket* makePlayer(int level, int exp, int minExp, int maxExp, long long coins, int chips) {
        auto* user = new Model::UserPacket();
        user->level = level;
        user->exp = exp;
        user->minExp = minExp;
        user->maxExp = maxExp;
        user->coins = coins;
        user->chips = chips;
        return user;
    }

    CommonLayer* screen = nullptr;
};

} // namespace screens_test
