/*
 * Shows the animated start screen and walks the start-up through a chain of callbacks: kept pay
 * logs, server check, login, reward check, then a fade to the main scene. The answer of one step
 * starts the next, and a failed check or login goes through retry, which works on one shared
 * counter. loginInFlight keeps the buttons and the automatic Facebook attempt from starting a
 * second login. Callbacks are tied to lifeToken, which onExit invalidates, so late answers do not
 * touch a screen that has gone. The login answer fills the lists in StaticVars that later screens
 * read.
 */
#include "LoadingScene.h"

#include "BingoReportSender.h"
#include "Button.h"
#include "GameStyle.h"
#include "HttpUtil.h"
#include "MainScene.h"
#include "Model.h"
#include "StaticVars.h"
#include "WqLib.h"

#include "2d/Label.h"
#include "2d/ParticleSystem.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "2d/TransitionFade.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "base/Director.h"
#include "base/Log.h"
#include "media/Animate.h"
#include "media/Animation.h"
#include "media/SpriteFrameCache.h"
#include "media/TextureCache.h"
#include "platform/App.h"
#include "platform/BoxedValues.h"
#include "platform/Random.h"

#include <climits>
#include <memory>
#include <new>
#include <utility>

using namespace engine;

namespace {

const int kTagLoadingScene = 1001;
const int kMaxResends = 4;  // a count of 4 or less still sends again
const Color3B kStatusColor(253, 195, 1);

// Raised in the constructor and lowered in the destructor; it decides who unloads the shared intro
// atlas.
int g_liveScreens = 0;

uint32_t randomDraw() { return Random::arc4random(); }

// The remainder is 0 to 5, so the file number runs from 1 to 6: a draw of 11 gives cloud_6.
std::string cloudFile() { return "ui/cloud_" + std::to_string(randomDraw() % 6 + 1) + ".png"; }

// The main screen, the lobby and the rest read the pictures of the login answer from the cache.
// They download in the background: the start-up goes on at once.
void fetchPicture(const std::string& url) {
    if (!url.empty()) CommonLayer::downloadImage(url);
}

// An empty field keeps its place between the separators: "a", "" and "b" become "a::::b".
std::string join(std::initializer_list<std::string> fields) {
    std::string out;
    bool first = true;
    for (const std::string& field : fields) {
        if (!first) out += "::";
        out += field;
        first = false;
    }
    return out;
}

// Keeps the packets of a login list key that is present and not empty, in place of the held ones.
template <class T>
bool replaceList(Model::ResponseData* response, const char* key, engine::Vector<T*>& held) {
    const engine::Vector<T*>* list = response->list<T>(key);
    // Returns before the clear, so an answer without this list leaves the held packets in place;
    // the result tells the caller whether they changed.
    if (!list || list->empty()) return false;
    held.clear();
    for (T* packet : *list)
        if (packet) held.pushBack(packet);
    return true;
}

// Runs `dropped` when the last copy of a callable goes without the callable having run: the
// Java side freed a login callback it never finished.
class DropWatch {
public:
    explicit DropWatch(std::function<void()> dropped) : _dropped(std::move(dropped)) {}
    ~DropWatch() {
        if (!ran && _dropped) _dropped();
    }
    // A copy would run the callback a second time when it died, so copying is ruled out.
    DropWatch(const DropWatch&) = delete;
    DropWatch& operator=(const DropWatch&) = delete;
    bool ran = false;

private:
    std::function<void()> _dropped;
};

// A std::function may be copied many times on its way. The shared pointer gives those copies one
// DropWatch, whose destructor runs only when the last of them is gone.
std::function<void()> watched(std::function<void()> work, std::function<void()> dropped) {
    auto watch = std::make_shared<DropWatch>(std::move(dropped));
    return [watch, work]() {
        // Marked before the work starts, so the callable counts as run even if it is freed while
        // the work is still going on.
        watch->ran = true;
        work();
    };
}

} // namespace

int LoadingScene::liveCount() { return g_liveScreens; }

LoadingScene::LoadingScene() {
    ++g_liveScreens;
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("intro.plist");
}

LoadingScene::~LoadingScene() {
    // A loading screen that restarts into a new one dies after the new one has loaded the same
    // atlas: only the last screen alive unloads it.
    if (--g_liveScreens > 0) return;
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("intro.plist");
    // Removing the sprite frames does not take their texture out of the cache, so both pictures
    // are dropped by key.
    TextureCache* textures = TextureCache::getInstance();
    textures->removeTextureForKey("intro.pvr.ccz");
    textures->removeTextureForKey("intro_bg.jpg");
}

Scene* LoadingScene::scene() { return game::scene<LoadingScene>(); }

LoadingScene* LoadingScene::create() { return game::create<LoadingScene>(); }

bool LoadingScene::init() {
    if (!CommonLayer::init()) return false;
    rewardChecked = false;
    setTag(kTagLoadingScene);

    if (Sprite* background = Sprite::create("intro_bg.jpg")) {
        background->setPosition(480, 320);
        rootNode->addChild(background, 0);
    }

    if (Sprite* intro = Sprite::createWithSpriteFrameName("intro_01.png")) {
        intro->setPosition(480, 320);
        rootNode->addChild(intro, 1);
        Vector<SpriteFrame*> frames;
        SpriteFrameCache* cache = SpriteFrameCache::getInstance();
        for (const char* name : {"intro_01.png", "intro_02.png", "intro_03.png", "intro_04.png"})
            if (SpriteFrame* frame = cache->getSpriteFrameByName(name)) frames.pushBack(frame);
        intro->runAction(RepeatForever::create(Animate::create(Animation::createWithSpriteFrames(frames, 0.5f))));
        if (Sprite* bim = Sprite::createWithSpriteFrameName("bim.png")) {
            // The anchor at the bottom edge makes the scaling to 3 stretch the sprite upwards
            // while its foot stays in place.
            bim->setAnchorPoint(Vec2(0.5f, 0));
            bim->setPosition(120, 210);
            intro->addChild(bim);
            bim->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(2.0f, 1, 3), DelayTime::create(2.0f),
                                                                  ScaleTo::create(0.05f, 1, 0.05f),
                                                                  DelayTime::create(2.0f))));
        }
    }

    if (Sprite* title = Sprite::createWithSpriteFrameName("title.png")) {
        title->setPosition(480, 320);
        rootNode->addChild(title, 20);
    }

    loadingLabel = Label::createWithTTF("Loading.....", kTextFont, 24);
    if (loadingLabel) {
        loadingLabel->setColor(kStatusColor);
        loadingLabel->setPosition(480, 30);
        rootNode->addChild(loadingLabel, 30);
    }

    cloudLayer = Node::create();
    cloudLayer->setContentSize(Size(960, 640));
    cloudLayer->setAnchorPoint(Vec2(0.5f, 0.5f));
    cloudLayer->setPosition(480, 320);
    rootNode->addChild(cloudLayer, 10);

    // The extra width is shared between both sides. With a gap of 100 the draw is 0 to 1059, less
    // 50, so the first clouds start anywhere from -50 to 1009.
    float gap = getScreenGapNormalized().width;
    for (int i = 0; i < 5; ++i) {
        Sprite* cloud = Sprite::create(cloudFile());
        if (!cloud) continue;
        float w = cloud->getContentSize().width;
        float x = static_cast<float>(randomDraw() % static_cast<uint32_t>(960 + gap)) - gap / 2;
        float y = static_cast<float>(randomDraw() % 640);
        cloud->setPosition(x, y);
        float duration = static_cast<float>(randomDraw() % 10 + 15);
        // Far enough to leave the screen from the leftmost start: with a gap of 100 and a cloud
        // 200 wide, -50 plus 1260 ends at 1210. The cloud then removes itself.
        cloud->runAction(Sequence::create(MoveBy::create(duration, Vec2(w + gap + 960, 0)), RemoveSelf::create()));
        cloudLayer->addChild(cloud, 10);
    }
    // Sends the first drifting clouds at once; the schedule set in onEnter waits five seconds
    // before its first call.
    floatCloud(0);
    return true;
}

void LoadingScene::onEnter() {
    CommonLayer::onEnter();
    startRestorePaylog();
    schedule(&LoadingScene::runEffect, 2.0f);
    schedule(&LoadingScene::floatCloud, 5.0f);
}

void LoadingScene::onExit() {
    // Answers and Java callbacks that come after this find nothing to run on.
    lifeToken.invalidate();
    unschedule(&LoadingScene::runEffect);
    unschedule(&LoadingScene::floatCloud);
    stopIndicator();
    removeAllChildrenWithCleanup(true);
    // The children are gone, so the pointers to them are cleared. floatCloud, runEffect,
    // blowupCloud and setStatus test theirs and do nothing once null.
    rootNode = nullptr;
    loadingLabel = nullptr;
    cloudLayer = nullptr;
    facebookButton = nullptr;
    guestButton = nullptr;
    CommonLayer::onExit();
}

// Wraps work that holds a plain this pointer. The callable keeps only a weak watch on lifeToken,
// so it neither prolongs the screen's life nor runs the work after onExit has invalidated the
// token.
std::function<void()> LoadingScene::whileAlive(std::function<void()> work) {
    std::weak_ptr<void> alive = lifeToken.watch();
    return [alive, work]() {
        if (!alive.expired()) work();
    };
}

// ---- The look

void LoadingScene::floatCloud(float) {
    if (!cloudLayer) return;
    float gap = getScreenGapNormalized().width;
    for (int i = 0; i < 5; ++i) {
        Sprite* cloud = Sprite::create(cloudFile());
        if (!cloud) continue;
        float w = cloud->getContentSize().width;
        // Starts out of sight on the left and ends as far out on the right: with a gap of 100 and
        // a width of 200, from -300 by 1560 to 1260.
        cloud->setPosition(-w - gap, static_cast<float>(randomDraw() % 640));
        // Staggers the five clouds: the first waits up to 0.09 seconds, the last between 0.4 and
        // 0.49.
        float delay = static_cast<float>(randomDraw() % 10) / 100 + i * 0.1f;
        float duration = static_cast<float>(randomDraw() % 10 + 15);
        cloud->runAction(Sequence::create(DelayTime::create(delay),
                                          MoveBy::create(duration, Vec2(2 * w + 2 * gap + 960, 0)),
                                          RemoveSelf::create()));
        cloudLayer->addChild(cloud, 10);
    }
}

void LoadingScene::runEffect(float) {
    if (!rootNode) return;
    for (int i = 0; i < 7; ++i) {
        // A missing frame ends the sparkles only; the bursts below still run.
        if (!SpriteFrameCache::getInstance()->getSpriteFrameByName("intro_effect.png")) break;
        Sprite* sparkle = Sprite::createWithSpriteFrameName("intro_effect.png");
        // Whole-number halves keep the sparkles in the middle of the screen: x from 240 to 719, y
        // from 160 to 479.
        float x = 240 + static_cast<float>((randomDraw() % 960) / 2);
        float y = 160 + static_cast<float>((randomDraw() % 640) / 2);
        sparkle->setPosition(x, y);
        sparkle->setOpacity(0);
        rootNode->addChild(sparkle, 100);
        // The seventh sparkle waits 1.2 seconds and is gone at 1.8, before the next call two
        // seconds after this one.
        sparkle->runAction(Sequence::create(DelayTime::create(i * 0.2f), FadeIn::create(0.3f), FadeOut::create(0.3f),
                                            RemoveSelf::create()));
    }
    for (int i = 0; i < 3; ++i) {
        ParticleSystemQuad* burst = ParticleSystemQuad::create("particle_explosion.plist");
        if (!burst) break;
        burst->setPosition(120 + static_cast<float>(randomDraw() % 720), 384 + static_cast<float>(randomDraw() % 256));
        burst->setTotalParticles(300);
        burst->setStartSize(10);
        burst->setEndSize(5);
        burst->setSpeed(100);
        burst->setSpeedVar(50);
        burst->setGravity(Vec2(40, -100));
        burst->setStartColor(Color4F(1, 0.9f, 0.75f, 1));
        // Without this each finished burst would stay under rootNode, and three more come with
        // every call.
        burst->setAutoRemoveOnFinish(true);
        rootNode->addChild(burst, 5);
    }
}

void LoadingScene::blowupCloud() {
    if (!cloudLayer) return;
    for (Node* cloud : cloudLayer->getChildren()) {
        // This also stops the RemoveSelf at the end of the drift, so the new sequence needs one of
        // its own.
        cloud->stopAllActions();
        Vec2 p = cloud->getPosition();
        float w = cloud->getContentSize().width;
        // Clouds leave on the side they are on, after a short pull towards the middle. One at x
        // 800 moves by -96 to 704, waits, then flies to 960 plus its width; one at 100 first moves
        // to 214.
        Vec2 out = p.x > 480 ? Vec2(960 + w, p.y) : Vec2(-w, p.y);
        cloud->runAction(Sequence::create(MoveBy::create(0.3f, Vec2((p.x - 480) * -0.3f, 0)), DelayTime::create(0.3f),
                                          MoveTo::create(0.5f, out), RemoveSelf::create()));
    }
}

// ---- The start-up road

void LoadingScene::startRestorePaylog() {
    // The cached logs go out in the background; the server check starts at once.
    WqLib::restorePaylog(HttpUtil::getBaseAddress(), HttpUtil::isAnswerOK,
                         whileAlive([this] { finishRestorePaylog(); }));
}

void LoadingScene::finishRestorePaylog() {
    startIndicator();
    checkServer();
}

void LoadingScene::checkServer() {
    setStatus("Connecting to Server....");
    std::string params = join({WqLib::getDeviceLanguage(), WqLib::getBundleID(), WqLib::getPlatform()});
    HttpUtil::SharedUtil()->requestData(
        lifeToken, [this](Model::ResponseData* response) { onResponse_CheckServer(response); }, params,
        REQUEST::CHECK_SERVER);
}

// Sends a failed request again, or shows the network error and returns false when the resends are
// used up. The caller can then open its buttons again.
bool LoadingScene::retry(void (LoadingScene::*request)()) {
    // The count is shared by the server check, the login and the reward check, so failures in one
    // use up resends of the others. At 4 it becomes 5 and the request still goes out; the next
    // failure finds 5 and stops.
    if (retryCount <= kMaxResends) {
        ++retryCount;
        (this->*request)();
        return true;
    }
    setStatus("Network Error.....");
    networkError();
    return false;
}

// Maintenance is tested first and wins over an update. An update that passes the version test
// offers Quit when forced and Later when not; with neither, the login screen opens.
void LoadingScene::onResponse_CheckServer(Model::ResponseData* response) {
    if (isResponseOK(response)) {
        auto* update = response->packetAs<Model::UpdatePacket>("UPDATE_PACKET");
        if (auto* maintenance = response->packetAs<engine::String>("MAINTENANCE")) {
            // Its only button ends the app; the start-up goes no further.
            WqLib::showAlert("", maintenance->getString(), "", nullptr, "OK", [] { App::quit(0); });
        } else if (update && isNewestVersion(update->version)) {
            // Copied into the screen because updateAllow runs on a button press, after this
            // response has been released.
            updateUrl = update->url;
            forceUpdate = update->forceUpgrade != 0;
            if (forceUpdate)
                WqLib::showAlert("Update", update->notice, "Update", whileAlive([this] { updateAllow(); }), "Quit",
                                 [] { App::quit(0); });
            else
                WqLib::showAlert("Update", update->notice, "Update", whileAlive([this] { updateAllow(); }), "Later",
                                 whileAlive([this] { showLoginUI(); }));
        } else {
            showLoginUI();
        }
    } else {
        retry(&LoadingScene::checkServer);
    }
    releaseResponseData(response);
}

void LoadingScene::updateAllow() {
    // The screen stays as it is, busy indicator included: the start-up ends here. The store link
    // comes from the server and is opened only when it is a market, https or http address.
    CommonLayer::openServerLink(updateUrl, forceUpdate);
}

void LoadingScene::quit() { App::quit(0); }

void LoadingScene::showLoginUI() {
    int number = 0;
    // The number is the hotel's position in the list, not an id: the fifth loads hotel5.png, or
    // hotel5_off.png when its version is 0 or the entry is null. Loading them here puts them in
    // the texture cache early.
    for (Model::HotelPacket* hotel : StaticVars::s_hotelPacket) {
        ++number;
        std::string file = "hotels/hotel" + std::to_string(number) + (hotel && hotel->version != 0 ? "" : "_off") + ".png";
        TextureCache::getInstance()->addImage(file);
    }

    // The automatic attempt: it leads to a login only when no other login is on its way.
    WqLib::FBLogin(whileAlive([this] {
                       if (!loginInFlight) loginUser();
                   }),
                   false);
    if (WqLib::isFBSessionOpened()) {
        loginUser();
        return;
    }

    stopIndicator();
    // A second call finds the buttons in place and must not lay new ones over them.
    if (facebookButton || guestButton) return;
    facebookButton = Button::create("ui/btn_facebook.png", [this](Button* b) { menuActionFacebook(b); }, Button::SCALE_DOWN);
    if (facebookButton) {
        facebookButton->setPosition(479.5f, 91.5f);
        rootNode->addChild(facebookButton, 20);
    }
    guestButton = Button::create("ui/btn_intro_guest.png", [this](Button* b) { menuActionGuest(b); }, Button::SCALE_DOWN);
    if (guestButton) {
        guestButton->setPosition(800, 75.5f);
        if (Label* label = Label::createWithTTF("Guest Login", "OpenSans-ExtraBold.ttf", 28)) {
            label->setColor(Color3B::WHITE);
            label->enableOutline(kOutlineColour, 2);
            label->setAdditionalKerning(-5);
            Size size = guestButton->getContentSize();
            label->setPosition(size.width / 2, size.height / 2);
            guestButton->addChild(label);
        }
        rootNode->addChild(guestButton, 20);
    }
    // The automatic attempt above may already have started a login, and then the new buttons begin
    // disabled.
    setLoginButtonsEnabled(!loginInFlight);
}

void LoadingScene::setStatus(const std::string& text) {
    if (loadingLabel) loadingLabel->setString(text);
}

void LoadingScene::setLoginButtonsEnabled(bool enabled) {
    if (facebookButton) facebookButton->setEnable(enabled);
    if (guestButton) guestButton->setEnable(enabled);
}

void LoadingScene::menuActionFacebook(Button*) {
    if (!loginInFlight) loginFB();
}

void LoadingScene::menuActionGuest(Button*) {
    if (!loginInFlight) loginUser();
}

// Undoes what loginFB set up, so that the player can try Facebook again or go in as a guest.
void LoadingScene::loginDropped() {
    log("LoadingScene: Facebook login not finished");
    loginInFlight = false;
    stopIndicator();
    setLoginButtonsEnabled(true);
}

void LoadingScene::loginFB() {
    // Set before the call to Facebook and left on when loginUser takes over, so no button press
    // can slip in between the two steps.
    loginInFlight = true;
    setLoginButtonsEnabled(false);
    setStatus("Connecting to Facebook.....");
    startIndicator();
    // One of two things follows: loginUser when the callback runs, or loginDropped when its last
    // copy is freed unused. Both are wrapped on their own, so neither runs after the screen has
    // left.
    WqLib::FBLogin(watched(whileAlive([this] { loginUser(); }), whileAlive([this] { loginDropped(); })), true);
}

void LoadingScene::loginUser() {
    // Set again here because the guest button and the automatic attempt come in without passing
    // through loginFB.
    loginInFlight = true;
    setLoginButtonsEnabled(false);
    // A bingo report kept from an earlier run goes first: the server charges a round left open at
    // the login, so the report must have its answer (or have failed for good) before the login.
    startIndicator();
    BingoReportSender::get().sendKept(whileAlive([this] { sendLogin(); }));
}

void LoadingScene::sendLogin() {
    setStatus("Loading.....");
    startIndicator();
    std::string params = join({WqLib::getDeviceID(), WqLib::getDeviceModel(), WqLib::getOSVersion(),
                               WqLib::getDeviceLanguage(), WqLib::getAppVersion(), WqLib::getBundleID(),
                               WqLib::getPlatform(), WqLib::getFacebookToken()});
    // Works on the joined string, so it reaches every field: a device model "Tab 4" goes out as
    // "Tab4".
    replaceString(params, " ", "");
    HttpUtil::SharedUtil()->requestData(
        lifeToken, [this](Model::ResponseData* response) { onResponse_LoginUser(response); }, params,
        REQUEST::LOGIN_USER);
}

void LoadingScene::onResponse_LoginUser(Model::ResponseData* response) {
    const bool answered = isResponseOK(response);
    const bool named = answered && hasUsableUserId(response);
    // Every later request would go out for nobody: taken as a failed login.
    if (answered && !named) log("LoadingScene: login answer without a usable user id");
    if (!named) {
        // Repeats only the login request; the kept bingo report was dealt with in loginUser. The
        // flag and buttons are freed only when no resend is under way.
        if (!retry(&LoadingScene::sendLogin)) {
            loginInFlight = false;
            setLoginButtonsEnabled(true);
        }
        releaseResponseData(response);
        return;
    }

    // Needs no null check: hasUsableUserId has already found this packet in the response.
    auto* user = response->packetAs<Model::UserPacket>("USER_PACKET");
    if (user->facebookId.empty() && WqLib::isFBSessionOpened()) {
        if (!relinked) {
            // Logged in to Facebook but the server knows no Facebook id: log out and in again, once.
            relinked = true;
            // loginInFlight stays on during the log-out, and either loginFB carries it on or
            // loginDropped clears it. The StaticVars below are not touched by this answer.
            WqLib::FBLogout(watched(whileAlive([this] { loginFB(); }), whileAlive([this] { loginDropped(); })));
            releaseResponseData(response);
            return;
        }
        log("LoadingScene: Facebook id still empty after the re-link");
    }
    loginInFlight = false;

    // Must come before checkReward, which takes the user id from StaticVars.
    StaticVars::updatePacket(response);

    if (auto* event = response->packetAs<Model::EventPacket>("EVENT_PACKET")) {
        // The response is released at the end, so a clone with its own reference is kept, and the
        // one held before is released to avoid a leak.
        Model::EventPacket* kept = event->clone();
        kept->retain();
        if (StaticVars::s_eventPacket) StaticVars::s_eventPacket->release();
        StaticVars::s_eventPacket = kept;
        fetchPicture(kept->picture);
    }
    if (replaceList(response, "PROMOTION_PACKETS", StaticVars::s_promotionPacket))
        for (Model::PromotionPacket* promotion : StaticVars::s_promotionPacket) fetchPicture(promotion->picture);
    if (replaceList(response, "NEWS_PACKETS", StaticVars::s_newsPacket))
        for (Model::NewsPacket* news : StaticVars::s_newsPacket) fetchPicture(news->picture);
    replaceList(response, "THEME_PACKETS", StaticVars::s_themePacket);
    replaceList(response, "HOTEL_PACKETS", StaticVars::s_hotelPacket);

    const engine::Vector<Model::ProductPacket*>* products = response->list<Model::ProductPacket>("PRODUCT_PACKETS");
    // The five product lists are emptied together, and only when the answer brings products;
    // otherwise they keep what they had.
    if (products && !products->empty()) {
        StaticVars::s_coinProducts.clear();
        StaticVars::s_chipProducts.clear();
        StaticVars::s_keyProducts.clear();
        StaticVars::s_itemProducts.clear();
        StaticVars::s_superitemProducts.clear();
        for (Model::ProductPacket* product : *products) {
            if (!product) continue;
            // Sorts by product type, 1 to 5; a product of another type goes into no list.
            switch (product->productType) {
            case 1: StaticVars::s_coinProducts.pushBack(product); break;
            case 2: StaticVars::s_chipProducts.pushBack(product); break;
            case 3: StaticVars::s_keyProducts.pushBack(product); break;
            case 4: StaticVars::s_itemProducts.pushBack(product); break;
            case 5: StaticVars::s_superitemProducts.pushBack(product); break;
            default: break;
            }
        }
    }

    // init sets the flag to false, so one screen starts the reward check from here once; its
    // resends go through retry instead.
    if (!rewardChecked) {
        checkReward();
        rewardChecked = true;
    }
    releaseResponseData(response);
}

bool LoadingScene::hasUsableUserId(Model::ResponseData* response) {
    auto* user = response ? response->packetAs<Model::UserPacket>("USER_PACKET") : nullptr;
    // The id is read from text and held to the int range: INT_MAX means it did not fit.
    return user && user->userId > 0 && user->userId < INT_MAX;
}

void LoadingScene::checkReward() {
    setStatus("Loading game resources...");
    startIndicator();
    int userId = StaticVars::s_userPacket ? StaticVars::s_userPacket->userId : 0;
    std::string params = join({std::to_string(userId), WqLib::getDeviceLanguage(), WqLib::getAppVersion(),
                               WqLib::getBundleID(), WqLib::getPlatform()});
    HttpUtil::SharedUtil()->requestData(
        lifeToken, [this](Model::ResponseData* response) { onResponse_CheckReward(response); }, params,
        REQUEST::CHECK_REWARD);
}

void LoadingScene::onResponse_CheckReward(Model::ResponseData* response) {
    if (isResponseOK(response)) {
        if (auto* reward = response->packetAs<Model::Notice>("REWARD")) {
            // The id is copied because the button may be pressed long after the response, and the
            // packet in it, has been released.
            int id = reward->id;
            WqLib::showAlert(reward->title, reward->description, "Allow", whileAlive([this, id] { getReward(id); }),
                             "Later", whileAlive([this] { rewardLater(); }));
        } else {
            startGame();
        }
    } else {
        retry(&LoadingScene::checkReward);
    }
    releaseResponseData(response);
}

void LoadingScene::getReward(int rewardId) {
    startIndicator();
    int userId = StaticVars::s_userPacket ? StaticVars::s_userPacket->userId : 0;
    std::string params = join({std::to_string(userId), std::to_string(rewardId), "alert", "", WqLib::getBundleID(),
                               WqLib::getPlatform()});
    HttpUtil::SharedUtil()->requestData(
        lifeToken, [this](Model::ResponseData* response) { onResponse_GetReward(response); }, params,
        REQUEST::GET_REWARD);
}

// A failure here is not sent again: the player gets a warning and the game starts either way.
void LoadingScene::onResponse_GetReward(Model::ResponseData* response) {
    if (isResponseOK(response))
        StaticVars::updatePacket(response);
    else
        networkWarning();
    startGame();
    releaseResponseData(response);
}

void LoadingScene::rewardLater() { startGame(); }

void LoadingScene::startGame() {
    blowupCloud();
    // The 0.6 seconds match the pull and the pause in blowupCloud, 0.3 each, so the clouds fly out
    // as the fade begins.
    runAction(Sequence::create(DelayTime::create(0.6f), CallFunc::create([this] { goMainScene(); })));
}

void LoadingScene::goMainScene() {
    // Without a main scene nothing is replaced and this screen stays up.
    if (Scene* main = MainScene::scene())
        Director::getInstance()->replaceScene(TransitionFade::create(0.5f, main, Color3B::BLACK));
}
