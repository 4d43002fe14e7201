#pragma once
// The base of every screen and of most popups: a transparent full-window colour layer holding one
// 960x640 design-space node, scaled to fit and centred, plus what every screen needs (busy
// indicator, network popups, restart through the loading screen, back-key exit alert, level-up
// share, fireworks).
//
// Split over three files, one section of the class each: CommonLayer.cpp (the screen base),
// CommonLayer_Pictures.cpp (picture cache, promotion popups, server links) and
// CommonLayer_Packs.cpp (hotel and theme pack versions).
#include "GameConstants.h"
#include "GameCreate.h"
#include "WqURLRequest.h"

#include "2d/LayerColor.h"
#include "base/Types.h"

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

namespace engine {
class Event;
class EventListenerKeyboard;
class FiniteTimeAction;
class Scene;
class Sprite;
enum class KeyCode : int;
} // namespace engine

class Button;
class TopBar;
class WqLifeToken;
class WqURLRequest;

// The shop's tabs; the values also tag the buttons that open them. 0 means no tab.
enum kShopTab : int {
    SHOP_TAB_NONE = 0,
    SHOP_TAB_COINS = 2001,
    SHOP_TAB_CHIPS = 2002,
    SHOP_TAB_ITEMS = 2003,
    SHOP_TAB_KEYS = 2004,
};

// Fit scale of the 960x640 design area in the current window: min(w / 960, h / 640).
float getScreenRate();
// Letterbox margins in window units, both sides together; one of the two is 0.
engine::Size getScreenGap();
// The same margins in design units.
engine::Size getScreenGapNormalized();

class CommonLayer : public engine::LayerColor {
public:
    // ==== Screen base (CommonLayer.cpp)

    static CommonLayer* create();
    bool init() override;
    ~CommonLayer() override;

    // Registers the back-key listener when the layer wants the key.
    void onEnter() override;
    // Invalidates lifeToken: whatever is still on its way back finds nothing to run on.
    void onExit() override;
    // Whether this layer opens the exit alert on the back key. Popups and the bonus games answer
    // false: the screen below them keeps the key.
    virtual bool wantsBackKey() const { return true; }
    virtual void onKeyReleased(engine::KeyCode code, engine::Event* event);

    void startIndicator();
    void stopIndicator();

    // The screens' shared top bar, chips bar and buttons on, added at the top of this layer
    // (ZORDER_TOP_BAR, TAG_TOP_BAR); its shop buttons run `shop`. Null when it cannot be made.
    TopBar* addTopBar(const std::function<void(Button*)>& shop);
    // The back button at the top right, a quarter of the screen gap into the corner, on the root
    // node; a tap runs `back`. Null when it cannot be made.
    Button* addBackButton(const std::function<void(Button*)>& back);

    // Take the node they act on, so an action that calls a function with its node can run them.
    void setVisibleTrue(engine::Node* node);
    void setVisibleFalse(engine::Node* node);
    // Act on Buttons only; any other node is left alone.
    void setButtonEnableTrue(engine::Node* node);
    void setButtonEnableFalse(engine::Node* node);

    static engine::Rect convertToScaledBoungingBox(const engine::Rect& rect);

    // The pop-in of a popup's panel shown from scale 0: it swells to 1.1, dips to 0.95 and
    // settles at 1, in 0.35 s.
    static engine::FiniteTimeAction* popInAction();

    // Message boxes at z 10000 on this layer. The error box's button restarts the game.
    void networkError();
    void networkWarning();

    // Replaces the running scene with a new loading screen (GameLinks::loadingScene), at once; without
    // that link a restart does nothing. Reads nothing of any layer, so callables that outlive their
    // screen may call it.
    static void goLoadingScene();

    void menuActionLevelupShare(Button* sender);
    // One burst of two explosions at a random point in the middle 70 % of the node, z 10 on it.
    void fireworks(engine::Node* node);

    engine::Node* rootNode = nullptr;
    float fitScale = 1;
    float designWidth = 960;
    float designHeight = 640;
    float visibleWidth = 960;
    float visibleHeight = 640;
    engine::Sprite* indicator = nullptr;
    bool indicatorShown = false;
    // For subclasses that refuse touches while busy; nothing here reads it.
    bool touchEnabled = true;
    // The one token of this screen's requests and deferred work: tie every request and callable
    // that calls back into the screen to it. It ends when the layer leaves the stage (onExit) and
    // is not renewed, so a screen that has left hears nothing more.
    WqLifeToken lifeToken;

    // ==== Picture cache, promotion popups and links (CommonLayer_Pictures.cpp) ====

    // Pictures of downloadImage (news, events, promotions) keep the address's query in their
    // name; profile pictures fetched through the HTTP client do not.
    enum class PictureKind { Download, Profile };
    // The file name of a picture address in the cache folder "images/". The address's last "/"
    // part (a trailing "/" ignored) when that part names a file of its own (it has an extension):
    // "promo_1.png?v=2" for a download, "123.jpg" for the profile picture "123.jpg?size=large". Otherwise the part's plain letters and
    // a digest of the whole address, so that addresses sharing a last part
    // ("/17/picture?type=large", "/18/picture?type=large") keep apart. "" when the address gives
    // no safe name (empty, ".", "..", overlong, a separator): such a picture is neither fetched
    // nor read. Every reader and writer of "images/" names its files through this.
    static std::string pictureCacheName(const std::string& url, PictureKind kind = PictureKind::Download);
    // The writable path + "images/" + the cache name; "" when the name is refused.
    static std::string pictureCachePath(const std::string& url, PictureKind kind = PictureKind::Download);
    static bool isPictureCached(const std::string& url, PictureKind kind = PictureKind::Download);
    // Writes a whole picture into the cache: into a temporary file first, renamed once complete,
    // so that a failed or partial write never counts as cached. Only bytes whose header reads as
    // a picture of a usable size are stored. False when refused or failed.
    static bool storePicture(const std::string& url, const char* bytes, std::size_t size, PictureKind kind = PictureKind::Download);
    // The bytes' header reads as a PNG, JPEG or PVR picture of 1 to 4096 points a side.
    static bool isStorablePicture(const char* bytes, std::size_t size);
    // Gets whether the picture is in the cache now.
    using PictureCallback = std::function<void(bool stored)>;
    // Makes sure the picture gets cached, without waiting: unless it already is, fetches it in
    // the background (a GET, 180 s in all, at most the client's picture limit) and stores a
    // complete 200 answer that reads as a picture. `landed`, when given, runs on the main thread
    // once the outcome is known: at once when the picture is cached already or its address is
    // refused, else after the download; never after the owner token (when given) has gone. A
    // download of an address already on its way is joined, not started again.
    static void downloadImage(const std::string& url, PictureCallback landed = nullptr,
                              const WqLifeToken* owner = nullptr);

    // One popup (z 300) for each promotion whose picture is cached and whose open rate wins.
    void showPromotion();
    // A promotion's action button (tag = its index): launches the promoted app, else opens its link.
    void menuActionPromotion(Button* sender);

    // Links from the server are opened only when they are market://, https:// or http:// links.
    static bool isSafeLink(const std::string& url);
    // An app the server names may be launched only by a package name ("com.maker.app").
    static bool isAppPackageName(const std::string& name);
    // WqLib::openURL for a safe link; anything else is logged and ignored (false).
    static bool openServerLink(const std::string& url, bool forceUpdate);
    // WqLib::runApplication for a package name; false for anything else, logged, or when the app
    // could not be launched.
    static bool runServerApplication(const std::string& name);

    // ==== Pack versions and installation (CommonLayer_Packs.cpp) ====

    // Hotels and themes each have an art pack; the installed versions are recorded per kind in
    // one settings string ("hotel_data", "theme_data") of the same shape.
    enum class PackKind { Hotel, Theme };

    // The installed version of pack n of a kind as its record holds it; 0 when none.
    static int getPackVersion(PackKind kind, int n);
    // Records the installed version of pack n (n >= 1, version >= 0) and flushes the settings
    // store. A stored record that is damaged is mended: a non-object element is replaced, a
    // missing member added, and the version is always written.
    static void setPackVersion(PackKind kind, int n, int version);
    static int getHotelVersion(int hotel) { return getPackVersion(PackKind::Hotel, hotel); }
    static void setHotelVersion(int hotel, int version) { setPackVersion(PackKind::Hotel, hotel, version); }

    enum class PackState {
        Unknown,     // no such hotel or theme in the server's list: nothing done
        Current,     // already up to date (or no pack at all)
        Installed,   // version 1 unpacked from the app's assets just now
        Downloading, // the download runs; the callable gets its outcome
        Failed       // the asset would not unpack, or there is nothing to download from
    };
    // Gets the outcome of a download: true once the pack is unpacked and its version recorded.
    using PackCallback = std::function<void(bool installed)>;
    // Makes pack n current: unpacks version 1 from the assets ("hotel%d.zip", "theme%d.zip") or
    // downloads the server's version. `done` runs only for a download (Downloading), on the main
    // thread, whatever its outcome; a second call while pack n downloads joins that download.
    static PackState initPackData(PackKind kind, int n, PackCallback done = nullptr);
    static PackState initHotelData(int hotel, PackCallback done = nullptr) {
        return initPackData(PackKind::Hotel, hotel, std::move(done));
    }
    // Completion of a pack download of `version`: records it only when the pack was verified and
    // unpacked; true then.
    static bool onPackDownloadFinished(PackKind kind, WqURLRequest* request, int version);
    static bool onHotelDownloadFinished(WqURLRequest* request, int version) {
        return onPackDownloadFinished(PackKind::Hotel, request, version);
    }
    // initPackData as a waiting screen runs it: the busy indicator turns while the pack
    // downloads, `ready` runs once the pack is current, and a failed installation stops the
    // indicator, shows networkWarning and runs `failed`. Nothing runs on a layer that has gone
    // or left the stage.
    void installPack(PackKind kind, int n, std::function<void()> ready, std::function<void()> failed = nullptr);
    void installHotelPack(int hotel, std::function<void()> ready, std::function<void()> failed = nullptr) {
        installPack(PackKind::Hotel, hotel, std::move(ready), std::move(failed));
    }
    void installThemePack(int theme, std::function<void()> ready, std::function<void()> failed = nullptr) {
        installPack(PackKind::Theme, theme, std::move(ready), std::move(failed));
    }

protected:
    CommonLayer() = default;
    friend struct game::Construct;

private:
    void showExitAlert();

    // Registered once, on the first entry; goes with the layer.
    engine::EventListenerKeyboard* _keyListener = nullptr;
};
