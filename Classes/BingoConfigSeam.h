#pragma once
// TEMPORARY until the shared bingo configuration accessor is merged.
#include "StaticVars.h"
inline const Model::BingoPacket& bingoBotConfig() {
    static const Model::BingoPacket defaults;
    return StaticVars::s_bingoPacket ? *StaticVars::s_bingoPacket : defaults;
}
