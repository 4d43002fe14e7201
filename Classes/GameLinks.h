#pragma once
// The links between parts of the game that do not include each other: the screens and popups a
// screen opens without knowing their classes, the Java activity calls a test may watch or answer,
// and the game server's address. The app's start-up (AppDelegate) sets them once; reset() puts
// every one back to its start. A screen link left empty makes its button do nothing or keeps the
// caller on screen; a Java call left empty goes to its WqLib wrapper (with no Java side: nothing
// happens, false). Main thread only.
#include <functional>
#include <string>

namespace engine {
class Node;
class Scene;
} // namespace engine

struct GameLinks {
    using AlertFunc = std::function<void(const std::string& title, const std::string& message,
                                         const std::string& okText, std::function<void()> ok,
                                         const std::string& cancelText, std::function<void()> cancel)>;
    using FeedFunc = std::function<void(const std::string& link, const std::string& picture,
                                        const std::string& name, const std::string& caption,
                                        const std::string& description)>;

    // ---- Screens: each makes a new scene or popup, or null to stay where the caller is.
    std::function<engine::Scene*()> loadingScene;             // a restart (network error, Facebook)
    std::function<engine::Scene*()> mainScene;                // the street of hotels
    std::function<engine::Scene*(int hotel)> lobbyScene;      // a hotel's lobby
    std::function<engine::Node*(int tab)> shopLayer;          // the shop on a kShopTab
    std::function<engine::Node*()> settingLayer;              // the settings popup
    std::function<engine::Scene*(int hotel, int theme)> cardSelectScene; // a bingo room's card choice
    std::function<engine::Scene*(int theme, int columns)> slotScene;     // a slot machine
    std::function<engine::Scene*()> collectionScene;          // the collections of every hotel
    std::function<engine::Node*(int tab)> socialLayer;        // the social popup on a tab
    std::function<engine::Node*(int theme)> leaderboardLayer; // a slot theme's leaderboard popup
    // One hotel's collection board; its back button returns to the screen of the tag (1005, 1008).
    std::function<engine::Scene*(int fromSceneTag, int hotel, int theme)> collectionDetailScene;

    // ---- Java activity calls.
    AlertFunc showAlert;
    std::function<void()> endApplication;
    std::function<bool()> isFBSessionOpened;
    FeedFunc FBPublishFeed;
    // A Facebook login; `done` runs once Java reports it finished.
    std::function<void(std::function<void()> done, bool allowUI)> FBLogin;

    // ---- The game server's base address, every request's URL prefix.
    std::string baseAddress;

    GameLinks();
    // The one set of links of the process.
    static GameLinks& get();
    // Every link back to its start: screens and Java calls empty, the built-in server address.
    static void reset();
};
