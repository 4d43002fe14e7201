// The main screen's daily bonus wheel, event popup with its store purchases, news popups and the
// review prompt.
#include "MainScene.h"

#include "Button.h"
#include "GameLinks.h"
#include "GameStyle.h"
#include "HttpUtil.h"
#include "ModalLayer.h"
#include "RouletteLayer.h"
#include "StaticVars.h"
#include "StreetPopupRules.h"
#include "TopBar.h"
#include "WqLib.h"

#include "2d/Label.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "2d/TransitionFade.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/WeakNodeRef.h"
#include "platform/Files.h"
#include "platform/Random.h"
#include "platform/Settings.h"

using namespace engine;

namespace {

// The review prompt's check while the wheel or the event popup is up.
const int kReviewRetryAction = 90001;
// The event popup lies below the news popups (ZORDER_PROMOTION_POPUP).
const int kEventPopupZ = 200;

// An empty path counts as missing without asking the file system.
bool fileExists(const std::string& path) { return !path.empty() && Files::getInstance()->isFileExist(path); }

// A popup button's caption: the title font 40, white, grey outline of 2, kerning -4.
void captionOn(Button* button, const std::string& text) { addButtonLabel(button, text, 40, -4); }

// A handler set in GameLinks takes the alert in place of WqLib's own. Only one branch runs, so
// both callbacks can be moved in either of them.
void showAlert(const std::string& title, const std::string& message, const std::string& okText,
               std::function<void()> ok, const std::string& cancelText, std::function<void()> cancel) {
    if (const auto& link = GameLinks::get().showAlert)
        link(title, message, okText, std::move(ok), cancelText, std::move(cancel));
    else
        WqLib::showAlert(title, message, okText, std::move(ok), cancelText, std::move(cancel));
}

} // namespace

// ---- Daily bonus wheel

void MainScene::openDailyWheel() {
    // The tag doubles as the sign that the wheel is open: it stops a second wheel here and makes
    // showReview wait.
    if (getChildByTag(TAG_ROULETTE_LAYER)) return;
    if (RouletteLayer* wheel = RouletteLayer::create(this)) addChild(wheel, ZORDER_ROULETTE, TAG_ROULETTE_LAYER);
}

// ---- News

void MainScene::showNews() {
    // Each news entry is judged on its own, so one call can open several popups. An entry is
    // skipped when it has no picture, loses the draw on its openRate, or has no picture in the
    // cache yet. Unlike showEvent, nothing is downloaded here.
    const auto& news = StaticVars::s_newsPacket;
    for (std::size_t i = 0; i < news.size(); ++i) {
        Model::NewsPacket* entry = news.at(i);
        if (!entry || entry->picture.empty()) continue;
        if (!StreetPopupRules::newsOpens(Random::arc4random(), entry->openRate)) continue;
        const std::string path = pictureCachePath(entry->picture);
        if (!fileExists(path)) continue;
        Sprite* picture = Sprite::create(path);
        ModalLayer* modal = picture ? ModalLayer::create() : nullptr;
        if (!modal) continue;
        picture->setPosition(480, 320);
        modal->rootNode->addChild(picture);
        const Size area = picture->getContentSize();
        if (Button* close = Button::create("ui/btn_close.png", [modal](Button*) { modal->menuActionClose(); },
                                           Button::JELLY)) {
            // The button is a child of the picture, so it is placed in the picture's own points:
            // on a 600 by 400 picture it lands at 580, 380, near the top right corner.
            close->setPosition(area.width - 20, area.height - 20);
            picture->addChild(close);
        }
        Button* action = nullptr;
        // The type decides what a tap does. A type other than these two still gets its captioned
        // button, which then just closes the popup.
        if (entry->type == "hotel") {
            action = Button::create("ui/btn_b.png", [this](Button* b) { menuActionGoLobbyScene(b); }, Button::JELLY);
        } else if (entry->type == "collection") {
            action = Button::create("ui/btn_b.png", [this](Button* b) { menuActionCollection(b); }, Button::JELLY);
        } else {
            action = Button::create("ui/btn_close.png", [modal](Button*) { modal->menuActionClose(); }, Button::JELLY);
        }
        if (action) {
            action->setPosition(entry->buttonPosition);
            // The target travels as the button's tag, the way addHotel tags its buildings for the
            // same lobby handler.
            action->setTag(entry->target);
            picture->addChild(action);
            captionOn(action, entry->buttonName);
        }
        addChild(modal, ZORDER_PROMOTION_POPUP);
    }
}

// ---- Event

void MainScene::showEvent() {
    // The entry's check and a tap on the event icon may both be on their way: one popup only.
    if (getChildByTag(TAG_EVENT_POPUP)) return;
    // Without a stored event the server is asked first. onResponse_CheckEvent stores the packet
    // and calls back here, and it does so only when the answer holds an event, so an empty answer
    // cannot make the two call each other endlessly.
    Model::EventPacket* event = StaticVars::s_eventPacket;
    if (!event) {
        checkEvent();
        return;
    }
    // A tap on the event icon sets forceEvent and skips the draw on openRate. The flag stays set
    // through the download and is cleared in openEventPopup once the popup is up.
    if (!forceEvent && !StreetPopupRules::eventOpens(Random::arc4random(), event->openRate)) return;
    if (event->picture.empty()) return;
    // The address is copied because onResponse_CheckEvent may release and replace the packet
    // during the download. openEventPopup compares this copy with the packet of that moment.
    const std::string picture = event->picture;
    // The popup opens once the picture is stored, while the street is still up.
    downloadImage(
        picture,
        [this, picture](bool) {
            // The download's result flag is ignored: openEventPopup looks for the stored file
            // itself.
            if (isRunning()) openEventPopup(picture);
        },
        &lifeToken);
}

void MainScene::openEventPopup(const std::string& address) {
    // The checks of showEvent are made again, since time has passed: another download may have
    // opened the popup, or a new event with another picture may have taken the packet's place.
    if (getChildByTag(TAG_EVENT_POPUP)) return;
    Model::EventPacket* event = StaticVars::s_eventPacket;
    if (!event || event->picture != address) return;
    const std::string path = pictureCachePath(address);
    if (!fileExists(path)) return;
    Sprite* picture = Sprite::create(path);
    if (!picture) return;
    ModalLayer* modal = ModalLayer::create();
    if (!modal) return;
    // The list holds plain pointers to the buttons of one popup, so those of an earlier popup go
    // before new ones come in.
    eventButtons.clear();
    modal->setTag(TAG_EVENT_POPUP);
    picture->setPosition(480, 320);
    modal->rootNode->addChild(picture);
    const Size area = picture->getContentSize();
    if (Button* close = Button::create("ui/btn_close.png", [modal](Button*) { modal->menuActionClose(); },
                                       Button::JELLY)) {
        close->setPosition(area.width - 20, area.height - 20);
        picture->addChild(close);
        // The close button joins the buy buttons, so menuActionBuyEvent switches it off too and it
        // cannot close the popup while a purchase is pending.
        eventButtons.push_back(close);
    }
    // The three lists come from the server and may differ in length. The loop indexes the
    // positions and names with k, and the buy handler the products, so the count must not exceed
    // the shortest.
    const std::size_t count = StreetPopupRules::eventButtonCount(
        event->buttonPositions.size(), event->buttonNames.size(), event->productIds.size());
    for (std::size_t k = 0; k < count; ++k) {
        Button* buy = Button::create("ui/btn_b.png", [this](Button* b) { menuActionBuyEvent(b); }, Button::JELLY);
        if (!buy) continue;
        buy->setPosition(event->buttonPositions[k]);
        // The tag is the zero-based place in productIds: the third button carries 2 and buys
        // productIds[2]. A button that could not be created leaves the tags of the others
        // unchanged.
        buy->setTag(static_cast<int>(k));
        picture->addChild(buy);
        captionOn(buy, event->buttonNames[k]);
        eventButtons.push_back(buy);
    }
    addChild(modal, kEventPopupZ);
    // The forced opening is used up, so a later check that no tap asked for goes through the draw
    // again.
    forceEvent = false;
}

void MainScene::menuActionEvent(Button*) {
    forceEvent = true;
    checkEvent();
}

void MainScene::checkEvent() {
    // No new check while the popup is up: its answer would replace the packet that the tags of the
    // popup's buttons refer to.
    if (getChildByTag(TAG_EVENT_POPUP)) return;
    const Model::UserPacket* user = StaticVars::s_userPacket;
    startIndicator();
    // The fields are joined by "::" in a fixed order, with 0 as the user id when no user is
    // loaded: user 12 gives "12::", then language, bundle and platform.
    std::string params = std::to_string(user ? user->userId : 0) + "::" + WqLib::getDeviceLanguage() +
                         "::" + WqLib::getBundleID() + "::" + WqLib::getPlatform();
    HttpUtil::SharedUtil()->requestData(
        lifeToken, [this](Model::ResponseData* response) { onResponse_CheckEvent(response); }, params,
        REQUEST::CHECK_EVENT);
}

// A good answer drops the stored event even when it brings no new one, so an event that is over is
// not shown again. A failed answer leaves the stored event as it was. The response is released on
// both paths.
void MainScene::onResponse_CheckEvent(Model::ResponseData* response) {
    stopIndicator();
    if (isResponseOK(response)) {
        if (StaticVars::s_eventPacket) StaticVars::s_eventPacket->release();
        StaticVars::s_eventPacket = nullptr;
        if (auto* event = response->packetAs<Model::EventPacket>("EVENT_PACKET")) {
            // The copy gets a reference of its own, so the stored event outlives the response
            // released below. That reference is given back when the next good answer comes in.
            Model::EventPacket* kept = event->clone();
            kept->retain();
            StaticVars::s_eventPacket = kept;
            showEvent();
        }
    }
    releaseResponseData(response);
}

void MainScene::menuActionBuyEvent(Button* sender) {
    Model::EventPacket* event = StaticVars::s_eventPacket;
    if (!sender || !event) return;
    const int index = sender->getTag();
    // A tag outside the product list buys nothing.
    if (index < 0 || static_cast<std::size_t>(index) >= event->productIds.size()) return;
    // The button pointers are used only while the popup is there. Once it has closed they may
    // point to destroyed buttons, so the list is emptied instead.
    if (getChildByTag(TAG_EVENT_POPUP)) {
        for (Button* button : eventButtons) button->setEnable(false);
    } else {
        eventButtons.clear();
    }
    startIndicator();
    const Model::UserPacket* user = StaticVars::s_userPacket;
    // The answer may come after the street has gone: the game state still takes it.
    WeakNodeRef screen(this);
    WqLib::purchase(event->productIds[static_cast<std::size_t>(index)], user ? user->userId : 0,
                    [screen](const std::string& answer) {
                        auto* street = dynamic_cast<MainScene*>(screen.get());
                        if (street && street->isRunning())
                            street->didPurchased(answer);
                        else
                            applyPurchase(answer);
                    });
}

// The path for a purchase answered while the street is running: it undoes the indicator and the
// disabled buttons of menuActionBuyEvent, whatever the answer, before the shared part.
void MainScene::didPurchased(const std::string& answer) {
    stopIndicator();
    if (getChildByTag(TAG_EVENT_POPUP))
        for (Button* button : eventButtons) button->setEnable(true);
    applyPurchase(answer);
}

// Called without a scene when the street has gone, so it must work on the global state alone. It
// returns false, with the packets untouched, for the answer "error" or for one that does not
// parse.
bool MainScene::applyPurchase(const std::string& answer) {
    if (answer == "error") return false;
    playEffect("sounds/buy_success.mp3");
    std::unique_ptr<Model::PacketMap> packets = HttpUtil::parse(answer.c_str());
    if (!packets) return false;
    StaticVars::updatePacket(packets.get());
    // The scene now running need not be the street. The bar is looked for by tag among the
    // children of each of the scene's children, and the search stops at the first one found.
    if (Scene* running = Director::getInstance()->getRunningScene()) {
        for (Node* child : running->getChildren()) {
            if (auto* bar = dynamic_cast<TopBar*>(child->getChildByTag(TAG_TOP_BAR))) {
                bar->refreshCash();
                break;
            }
        }
    }
    return true;
}

// ---- Review prompt

void MainScene::showReview() {
    if (!isRunning()) return;
    const Model::UserPacket* user = StaticVars::s_userPacket;
    const int playCount = Settings::getInstance()->getIntegerForKey("playcount");
    if (!user || !StreetPopupRules::reviewWanted(user->review, playCount, user->level)) return;
    if (getChildByTag(TAG_ROULETTE_LAYER) || getChildByTag(TAG_EVENT_POPUP)) {
        // One re-check at a time (the entry and a re-check may both ask).
        if (reviewWaiting) return;
        reviewWaiting = true;
        // The flag is cleared before showReview is called again. In the other order the new call
        // would return at the check above and the prompt would be lost; this way it can wait
        // another five seconds if a popup is still up.
        Action* retry = Sequence::create(DelayTime::create(5), CallFunc::create([this]() {
            reviewWaiting = false;
            showReview();
        }));
        retry->setTag(kReviewRetryAction);
        runAction(retry);
        return;
    }
    std::string stars;
    // The second code point asks for the emoji form of the star.
    for (int i = 0; i < 5; ++i) stars += "\u2B50\uFE0F";
    showAlert("Rate this game!",
              "Are you enjoying QUENDIRO? Please rate QUENDIRO or leave a review!\n\n" + stars, "OK",
              [screen = WeakNodeRef(this)]() {
                  if (auto* street = dynamic_cast<MainScene*>(screen.get())) street->goReview();
              },
              "Later", nullptr);
}

// The flag is flushed before the page is opened, as openURL may take the player out of the game.
void MainScene::goReview() {
    setReview();
    Settings::getInstance()->setBoolForKey("didreview", true);
    Settings::getInstance()->flush();
    WqLib::openURL(WqLib::getReviewURL(), false);
}

void MainScene::setReview() {
    const Model::UserPacket* user = StaticVars::s_userPacket;
    startIndicator();
    std::string params = std::to_string(user ? user->userId : 0) + "::" + WqLib::getBundleID() +
                         "::" + WqLib::getPlatform();
    HttpUtil::SharedUtil()->requestData(
        lifeToken, [this](Model::ResponseData* response) { onResponse_SetReview(response); }, params,
        REQUEST::SET_REVIEW);
}

// Ends the indicator started in setReview. A failed answer leaves the packets alone, but is
// released all the same.
void MainScene::onResponse_SetReview(Model::ResponseData* response) {
    stopIndicator();
    if (isResponseOK(response)) StaticVars::updatePacket(response);
    releaseResponseData(response);
}
