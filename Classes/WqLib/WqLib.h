#pragma once
// The in-house library: text and number formatting, node-tree helpers, folders, zip packs, MD5,
// and the static operations of WqLib.

#include "base/Map.h"
#include "base/Ref.h"
#include "base/Types.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Action;
class Node;
} // namespace engine

class WqURLRequest;

// ---- Formatting (free functions)

// Pieces between the delimiters, as a line reader with that delimiter gives them: empty pieces
// between delimiters stay, a delimiter at the very end adds no empty piece, "" gives none.
std::vector<std::string> split(const std::string& text, char delimiter);
std::string itos(int value);
std::string lltos(long long value);
// Two decimals ("%.2f").
std::string ftos(double value);
// Grouped integer part, ".", two decimals: 1234.5 gives "1,234.50". Any double is safe.
std::string ftoScore(double value);
// Decimal with "," between groups of three digits: 1234567 gives "1,234,567".
std::string toScoreString(long long value);
// At most three digits and a unit letter, cut not rounded: 1999 gives "1.99K", 12345 "12K".
std::string toShortString(long long value);
// Ordinal by the last digit only: 1st, 2nd, 3rd, 11st, 12nd, 0th.
std::string toGradeString(int value);
// Replaces every occurrence in place, searching on after each inserted replacement.
void replaceString(std::string& text, const std::string& pattern, const std::string& replacement);
bool isContainsString(const std::string& text, const std::string& part);
// Uniform draw from [low, high] (either order) through the engine's arc4random.
int randomInRange(int low, int high);

// ---- Node-tree helpers (free functions; children depth first, in child-list order)

// Every node of the tree runs its own clone of the action; the action itself never runs.
// Tint actions leave text labels and everything under them alone.
void runActionWithChildren(engine::Node* node, engine::Action* action);
void setOpacityWithChildren(engine::Ref* object, uint8_t opacity);
// Sprites take the colour; labels and their subtrees are left alone.
void setColorWithChildren(engine::Ref* object, const engine::Color3B& color);
// Pauses (resumes) the sprite children and, below them, their sprite children; not the node itself.
void pauseActionWithChildren(engine::Node* node);
void resumeActionWithChildren(engine::Node* node);
// The node's content rectangle in world points: its scale times every parent's, a flip turned
// into a positive size (rotation and skew ignored). Buttons and clipping panels test against it.
engine::Rect worldRectOf(const engine::Node* node);

// ---- WqLib: the library's static operations

class WqLib {
public:
    WqLib() = delete;

    // ---- Answers
    // True when the packet map is given, holds "RESULT_PACKET" and that packet's status is 0.
    // The packet is the game's: its status is read by the reader the game installs at load
    // (setResultReader); with none installed no answer is OK.
    static bool isResultOK(engine::Map<std::string, engine::Ref*>* packets);
    using ResultReader = bool (*)(const engine::Ref* resultPacket);
    static void setResultReader(ResultReader reader);

    // ---- Versions and localised texts
    // True when version (a.b.c) is greater than the app's own version.
    static bool isNewestVersion(const std::string& version);
    // The same rule against a given current version: the first three "."-parts compared with
    // atoi, a missing part counting 0.
    static bool isNewerVersion(const std::string& version, const std::string& current);
    // Text of key in "<language>.plist", else in "0.plist"; "" when neither has it.
    static std::string getLocalizedString(const std::string& key);
    static std::string getLocalizedString(int language, const std::string& key);

    // ---- Request cipher
    // The enciphered form of a parameter text: Encrypt(base64_encode(text), 1).
    static std::string encryptParams(const std::string& text);

    // ---- Folders, zip packs and MD5
    // Makes that one folder (mode 0755): 0 when made, -1 otherwise (exists, or no parent).
    static int _mkdir(const std::string& path);
    // Makes every missing folder on the path: 0 when all exist afterwards, else -1.
    static int mkdir(const std::string& path);
    static bool folder_exists(const std::string& path);
    // Unpacks folder + name (folder ends in "/") into destination. Skips folder entries, system
    // leftovers ("__MACOSX", ".DS_Store") and names that would lead outside the destination.
    // True when every file entry was written completely, to its declared size, within the unzip
    // limits. The zip is deleted after the walk (also after one stopped by a limit).
    static bool unzip(const std::string& folder, const std::string& name, const std::string& destination);
    // How an unpacking ended: whether it succeeded as unzip reports it, and how many entries were
    // skipped because their names lead outside the destination. A pack is complete only when
    // nothing was skipped; a caller records a pack version only for a complete pack.
    struct UnzipOutcome {
        bool ok = false;
        int skippedOutside = 0;
        bool complete() const { return ok && skippedOutside == 0; }
    };
    static UnzipOutcome unzipPack(const std::string& folder, const std::string& name, const std::string& destination);
    // An unpacking stops and fails once its entries pass totalBytes in all, or one entry passes
    // maxRatio times its packed size (entries up to ratioFreeBytes are never held to the ratio).
    // The defaults are build settings; tests lower them. Main thread only.
    struct UnzipLimits {
        std::uint64_t totalBytes;
        std::uint64_t maxRatio;
        std::uint64_t ratioFreeBytes;
    };
    static UnzipLimits defaultUnzipLimits();
    static UnzipLimits unzipLimits();
    static void setUnzipLimits(const UnzipLimits& limits);
    // 32 lowercase hex digits.
    static std::string getMD5(const void* data, std::size_t length);
    // MD5 of a whole file, or "" for an empty or unreadable file.
    static std::string getMD5FromFile(const std::string& path);

    // ---- Java activity wrappers
    // The app's version, "a.b.c".
    static std::string getAppVersion();

    // ==== Java activity wrappers and purchase-log cache ====
    // Typed face of the Java activity, through the calls the game's bridge installs (see
    // WqJavaCalls.h). Main thread only; the Java calls are synchronous and the callables handed
    // over run later on the main thread, when Java hands them back. When the Java method (or the
    // bridge) is missing nothing happens: "" / false, and no callable ever runs (except purchase,
    // below).
    using JavaCallback = std::function<void()>;
    using JavaStringCallback = std::function<void(const std::string&)>;
    // An integer answer that Java writes later (sound preload), shared with the bridge so that a
    // late answer never lands in memory that has gone. Poll it with load().
    using IntAnswer = std::shared_ptr<std::atomic<int>>;
    static IntAnswer makeIntAnswer(int start = 0);

    static void endApplication();
    static bool isFBSessionOpened();
    // allowUI is false only for the automatic attempt at start.
    static void FBLogin(JavaCallback callback, bool allowUI);
    static void FBLogout(JavaCallback callback);
    // friendIds: each id followed by ",".
    static void FBRequestDialog(std::string message, std::string friendIds, JavaCallback callback);
    static void FBPublishFeed(std::string link, std::string picture, std::string title, std::string caption,
                              std::string description);
    static std::string getFacebookToken();
    static std::string getDeviceID();
    static std::string getOSVersion();
    static std::string getDeviceModel();
    static std::string getDeviceLanguage();
    static std::string getBundleID();
    // Java writes the answer into *answer before this returns: 1 reachable, anything else not.
    // A missing method leaves *answer at the caller's start value.
    static void isNetworkReachable(int* answer);
    // Java writes a non-zero value into answer once every sound is loaded; the caller polls it.
    static void preloadMultiSound(std::vector<std::string> paths, IntAnswer answer);
    static bool runApplication(std::string name);
    // Always true. forceUpdate is true only for the store link of a forced update.
    static bool openURL(std::string url, bool forceUpdate);
    // first is the accepting button ("OK"), second the declining one ("Cancel"); the pressed
    // button's callable runs. Either callable may be empty.
    static void showAlert(std::string title, std::string message, std::string firstText, JavaCallback first,
                          std::string secondText, JavaCallback second);
    static void addLocalNotification(std::string text, float delaySeconds);
    static void cancelAllLocalNotifications();
    static void registGCMNotification(bool on);
    static std::string getRemoteNotificationToken();
    static bool isTablet();
    static void testMethod(JavaStringCallback callback);
    // The background timer: stopTimer gives the seconds since the last startTimer.
    static void startTimer();
    static double stopTimer();
    // The callable gets Java's one answer: "error" or the server's JSON answer. When the Java
    // method is missing it gets "error" in the next frame, as a Java answer would come.
    static void purchase(std::string productId, int userId, JavaStringCallback callback);
    // "google".
    static std::string getPlatform();
    // The store review link of the platform.
    static std::string getReviewURL();
    // No effect on this platform.
    static void setIdleTimerDisabled(bool disabled);
    // No effect: the callable never runs.
    static void restorePurchase(int userId, JavaStringCallback callback);

    // Purchase logs the Java side keeps until the game server has them, in the setting "pCache"
    // (each log followed by ",", every "&" stored as ";amp;").
    static void savePaylogCache(const std::string& log);
    // Removes every cached copy of the log; other entries keep their order.
    static void removePaylogCache(const std::string& log);
    // Whether the server took a re-sent log, judged from its finished post: the caller knows how
    // to read the server's answer.
    using PaylogTest = std::function<bool(const WqURLRequest* answer)>;
    // Sends every cached log again without holding anyone up: done runs at once (before this
    // returns) while the logs go to baseAddress + "/order/setPaylog" through the asynchronous
    // client, one post after the other in stored order, each as its plain body. A log leaves the
    // cache only when the answer to its post passes taken, one cached copy per such answer; a
    // failed or refused post keeps it for the next start, a cancelled one ends the re-send with
    // the rest still cached, and logs cached meanwhile stay. With nothing cached, "pCache" is
    // written empty.
    static void restorePaylog(const std::string& baseAddress, PaylogTest taken, JavaCallback done);
};
