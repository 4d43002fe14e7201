#pragma once
// Node tags, z-orders and theme kinds shared across screens: a screen finds another one (or
// itself) by these tags, stacks popups by these levels, and reads a theme's "type" through these
// kinds. A tag or level used by one screen alone stays with that screen.

// Tags of screens and layers that other screens look up.
enum kGameTag : int {
    TAG_MAIN_SCENE = 1002,
    TAG_BINGO_GAME_SCENE = 1004,
    // 1005 and 1008 also tell the collection screen where to return.
    TAG_CARD_SELECT_SCENE = 1005,
    // The collection overview; it tells a collection board to return to it.
    TAG_COLLECTION_SCENE = 1007,
    TAG_LOBBY_SCENE = 1008,
    TAG_TOP_BAR = 1101,
    TAG_ROULETTE_LAYER = 1102,
    TAG_DOUBLE_GAME_LAYER = 1103,
    TAG_LEVEL_UP_POPUP = 1999,
};

// Tags on the bingo round screen: its "Return to Lobby?" popup, the new-hotel popup's board (the
// new-hotel popup itself carries TAG_LEVEL_UP_POPUP) and the row arrows, which a swipe names too.
enum kBingoTag : int {
    TAG_HOME_POPUP = 1997,
    TAG_NEW_HOTEL_BOARD = 1998,
    TAG_ROW_UP_BUTTON = 2000,
    TAG_ROW_DOWN_BUTTON = 2001,
};

// Z-orders of what screens put over themselves.
enum kGameZOrder : int {
    ZORDER_SHOP = 90,
    ZORDER_ROULETTE = 90,
    ZORDER_TOP_BAR = 100,
    ZORDER_SOCIAL = 200,
    ZORDER_LEADERBOARD = 200,
    ZORDER_LEVEL_UP_POPUP = 200,
    ZORDER_PROMOTION_POPUP = 300,
    // The busy indicator, on the root node.
    ZORDER_INDICATOR = 1000,
    ZORDER_SETTINGS = 1000,
    ZORDER_NETWORK_POPUP = 10000,
    // On the slot machine's scene.
    ZORDER_BONUS_GAME = 10000,
};

// A theme's "type": a progressive-jackpot machine (its bet fixed at "fixed_cost"), a machine
// without the other-players panel, a bingo room that offers auto-daub.
enum kThemeKind : int {
    THEME_KIND_JACKPOT = 3,
    THEME_KIND_NO_PLAYERS = 5,
    THEME_KIND_AUTO_DAUB = 10,
};
