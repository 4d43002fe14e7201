// The street's news and event popups: open rates with a seeded draw, the news buttons by kind,
// the event's picture fetch, its product buttons and the one-popup guard; then CHECK_EVENT and the
// popups against game-server's variant that always opens them.
#include "WheelFixture.h"

#include "Button.h"
#include "ModalLayer.h"

#include "2d/Label.h"
#include "platform/Random.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace wheel;
using testsupport::all;
using testsupport::endsWith;
using testsupport::textureOf;

namespace {

// The street's entry draws its music track before any popup.
constexpr uint32_t kMusicDraw = 0;

// The builders fill the global state and have to run before enterStreet(), since the entry decides
// which popups open. The lookups then tell the event's popup from the news by its tag.
class StreetPopups : public StreetTest {
protected:
    void SetUp() override {
        StreetTest::SetUp();
        useScriptedNetwork();
        setPlayer(20, 1000, 3600);
    }
    Model::NewsPacket* addNews(const std::string& picture, int rate, const std::string& type, int target,
                               bool cached = true) {
        auto* news = new Model::NewsPacket();
        news->picture = picture;
        news->openRate = rate;
        news->type = type;
        news->target = target;
        news->buttonName = "Go " + type;
        news->buttonPosition = Vec2(300, 60);
        StaticVars::s_newsPacket.pushBack(news);
        // The list holds its own reference, so the one from new is given back; the returned
        // pointer is good only while the news stays in the list.
        news->release();
        // Passing cached = false leaves the picture out of the cache, the case in which a news
        // must not open.
        if (cached) cachePicture(picture);
        return news;
    }
    Model::EventPacket* setEvent(const std::string& picture, int rate, int buttons = 2) {
        auto* event = new Model::EventPacket();
        event->picture = picture;
        event->openRate = rate;
        for (int k = 0; k < buttons; ++k) {
            // Product k is coins_(k + 2) and its button sits at x = 150 + 300k: coins_2 at 150,
            // coins_3 at 450, coins_4 at 750.
            event->productIds.push_back("com.brenmoorinteractive.quendiro.coins_" + std::to_string(k + 2));
            event->buttonNames.push_back("Buy " + std::to_string(k));
            event->buttonPositions.push_back(Vec2(150.0f + 300 * k, 90));
        }
        // The global takes over the reference from new, so no release follows the assignment,
        // unlike for a news in its list.
        if (StaticVars::s_eventPacket) StaticVars::s_eventPacket->release();
        StaticVars::s_eventPacket = event;
        return event;
    }
    // A news popup is recognised by what it lacks: any modal child of the street without the
    // event's tag is counted, in child order. The street must have been entered.
    std::vector<ModalLayer*> newsPopups() const {
        std::vector<ModalLayer*> out;
        for (Node* child : street->getChildren())
            if (auto* modal = dynamic_cast<ModalLayer*>(child))
                if (modal->getTag() != MainScene::TAG_EVENT_POPUP) out.push_back(modal);
        return out;
    }
    ModalLayer* eventPopup() const {
        return dynamic_cast<ModalLayer*>(street->getChildByTag(MainScene::TAG_EVENT_POPUP));
    }
    // Counts the children because a lookup by tag gives a single node and would not show a second
    // popup.
    int eventPopupCount() const {
        int n = 0;
        for (Node* child : street->getChildren())
            if (child->getTag() == MainScene::TAG_EVENT_POPUP) ++n;
        return n;
    }
};

TEST_F(StreetPopups, NewsOpensBelowItsRateOnlyWithItsPictureStored) {
    addNews("http://h/news/never.png", 0, "hotel", 1);        // draw 0: 0 < 0 fails
    addNews("http://h/news/always.png", 100, "hotel", 2);     // draw 99
    addNews("http://h/news/edge.png", 40, "hotel", 3);        // draw 40: not below 40
    addNews("http://h/news/below.png", 40, "hotel", 4);       // draw 39
    addNews("http://h/news/missing.png", 100, "hotel", 5, false);
    addNews("", 100, "hotel", 6);                             // no draw for it
    // The draws are used up in order: the music first, then one for each news with a picture
    // address. The last 0 goes to missing.png and passes its rate of 100, so only the absent
    // picture can keep that news closed.
    Random::script({kMusicDraw, 0, 99, 40, 39, 0});
    ASSERT_NE(enterStreet(), nullptr);
    std::vector<ModalLayer*> shown = newsPopups();
    ASSERT_EQ(shown.size(), 2u);
    std::vector<int> targets;
    for (ModalLayer* popup : shown) {
        EXPECT_EQ(popup->getLocalZOrder(), 300);
        // The popup's last button carries the news's target as its tag, which tells which news
        // opened.
        targets.push_back(all<Button>(popup).back()->getTag());
    }
    // Only 99 < 100 and 39 < 40 hold, so targets 2 and 4 remain, in the order the news were added.
    EXPECT_EQ(targets, (std::vector<int>{2, 4}));
}

TEST_F(StreetPopups, NewsButtonsByKind) {
    struct Case {
        const char* type;
        const char* picture;
    };
    // Each kind gets an entry of its own with a single news. Hotel and collection share one button
    // picture, while a notice shows the close picture on its second button too.
    for (const Case& c : {Case{"hotel", "ui/btn_b.png"}, Case{"collection", "ui/btn_b.png"},
                          Case{"notice", "ui/btn_close.png"}}) {
        StaticVars::s_newsPacket.clear();
        addNews(std::string("http://h/news/") + c.type + ".png", 100, c.type, 3);
        // Cleared so that enterStreet() cannot hand back the street of the previous case.
        street = nullptr;
        ASSERT_NE(enterStreet(), nullptr);
        std::vector<ModalLayer*> shown = newsPopups();
        ASSERT_EQ(shown.size(), 1u) << c.type;
        std::vector<Button*> buttons = all<Button>(shown[0]);
        ASSERT_EQ(buttons.size(), 2u);
        EXPECT_TRUE(endsWith(textureOf(buttons[0]), "ui/btn_close.png"));
        EXPECT_TRUE(endsWith(textureOf(buttons[1]), c.picture)) << c.type;
        EXPECT_EQ(buttons[1]->getTag(), 3);
        EXPECT_EQ(buttons[1]->getPosition(), Vec2(300, 60));
        ASSERT_NE(testsupport::labelWithText(buttons[1], std::string("Go ") + c.type), nullptr);
    }
    // The other kind's button closes its popup.
    frames.advance(0.5);
    // The street from the loop's last round is still on stage, so this taps the notice's button;
    // index 0 would be the ordinary close button.
    touches.tapNode(all<Button>(newsPopups()[0])[1]);
    frames.step(2);
    EXPECT_TRUE(newsPopups().empty());
}

TEST_F(StreetPopups, NewsHotelButtonEntersOnlyAnOpenHotel) {
    std::vector<int> lobbies;
    // The link notes which hotel was asked for and returns no scene, so the test needs no lobby
    // and can go on to the next popup.
    GameLinks::get().lobbyScene = [&](int hotel) -> Scene* {
        lobbies.push_back(hotel);
        return nullptr;
    };
    // A hotel's number is its place in the list, counted from 1: hotel 1 opens at level 1 and
    // hotel 2 at level 20. The player set below has level 5, which is enough for the first only.
    for (int level : {1, 20}) {
        auto* hotel = new Model::HotelPacket();
        hotel->openLevel = level;
        hotel->version = 1;
        StaticVars::s_hotelPacket.pushBack(hotel);
        hotel->release();
    }
    setPlayer(5, 1000, 3600);
    CommonLayer::setHotelVersion(1, 1); // hotel 1's pack is installed
    addNews("http://h/news/h1.png", 100, "hotel", 1);
    addNews("http://h/news/h2.png", 100, "hotel", 2);
    addNews("http://h/news/h9.png", 100, "hotel", 9);
    ASSERT_NE(enterStreet(), nullptr);
    frames.advance(0.5);
    std::vector<ModalLayer*> shown = newsPopups();
    ASSERT_EQ(shown.size(), 3u);
    // The handler is called directly and not through a tap, so it does not matter which of the
    // three popups lies on top.
    for (ModalLayer* popup : shown) street->menuActionGoLobbyScene(all<Button>(popup)[1]);
    EXPECT_EQ(lobbies, (std::vector<int>{1})) << "hotel 2 needs level 20, hotel 9 does not exist";
    // Hotels 2 and 9 are tried after hotel 1, so a stored 1 also shows that a refused hotel is not
    // saved.
    EXPECT_EQ(Settings::getInstance()->getIntegerForKey("hotel"), 1);
}

TEST_F(StreetPopups, EventOpensAtOrBelowItsRateWithOneButtonPerCompleteProduct) {
    struct Case {
        uint32_t draw;
        int rate;
        bool opens;
    };
    // The event's rate is inclusive where the news's is not: draw 50 opens at rate 50, and draw 0
    // opens even at rate 0. The draws 1 and 51 lie just above their rates and open nothing.
    for (const Case& c : {Case{0, 0, true}, Case{1, 0, false}, Case{50, 50, true}, Case{51, 50, false},
                          Case{99, 100, true}}) {
        setEvent("http://h/event/e.png?v=1", c.rate);
        // With the picture stored in advance the popup needs no fetch and can be checked right
        // after the entry.
        cachePicture("http://h/event/e.png?v=1");
        // The event takes the second draw, after the music's.
        Random::script({kMusicDraw, c.draw});
        street = nullptr;
        ASSERT_NE(enterStreet(), nullptr);
        EXPECT_EQ(eventPopup() != nullptr, c.opens) << c.draw << " vs " << c.rate;
    }
    Model::EventPacket* event = setEvent("http://h/event/e.png?v=1", 100, 3);
    // Product 2 keeps its id and its place but loses its name, so it gets no button; products 0
    // and 1 are complete.
    event->buttonNames.pop_back();  // three places, two names
    street = nullptr;
    ASSERT_NE(enterStreet(), nullptr);
    ASSERT_NE(eventPopup(), nullptr);
    EXPECT_EQ(eventPopup()->getLocalZOrder(), 200);
    ASSERT_EQ(street->eventButtons.size(), 3u) << "close and two products";
    EXPECT_TRUE(endsWith(textureOf(street->eventButtons[0]), "ui/btn_close.png"));
    // Index 0 is the close button, so index 2 is product 1: tag 1, at x = 150 + 300 * 1 = 450.
    EXPECT_EQ(street->eventButtons[2]->getTag(), 1);
    EXPECT_EQ(street->eventButtons[2]->getPosition(), Vec2(450, 90));
}

TEST_F(StreetPopups, EventPictureIsFetchedFirstAndAMissingOneOpensNothing) {
    setEvent("http://h/event/new.png", 100);
    ASSERT_NE(enterStreet(), nullptr);
    EXPECT_EQ(eventPopup(), nullptr) << "the picture is on its way";
    // The picture, then the street's lobby sync.
    ASSERT_EQ(network.waiting(), 2u);
    // Type -1 answers the oldest waiting request, which here is the picture; the lobby sync stays
    // behind it and is answered next.
    network.answer(-1, "not found", 404);
    // The transport only queues a completion, so frames have to run before the callback can have
    // any effect.
    frames.step(3);
    EXPECT_EQ(eventPopup(), nullptr);
    network.answer(-1, "{\"result_packet\":{\"status\":0}}");
    frames.step(2);

    // The failed fetch left no picture in the cache, so this call has to fetch again, and this
    // time image bytes arrive.
    street->showEvent();
    const std::string png = pngBytes(600, 400);
    network.answer(-1, png);
    frames.step(3);
    EXPECT_NE(eventPopup(), nullptr);
}

TEST_F(StreetPopups, EventPopupOpensOnceWhenTheEntryAndTheIconBothAsk) {
    setEvent("http://h/event/twice.png", 100);
    ASSERT_NE(enterStreet(), nullptr);  // the entry's fetch is on its way
    // The icon's handler marks the event as forced and sends a check of its own while the entry's
    // picture fetch is still waiting. Two paths now lead to the same popup.
    street->menuActionEvent(nullptr);
    EXPECT_TRUE(street->forceEvent);
    ASSERT_EQ(network.count(REQUEST::CHECK_EVENT), 1u);
    // Answering by type passes over the older picture fetch, which stays in the queue. The new
    // event names the same picture, so both paths still wait for one address.
    network.answer(REQUEST::CHECK_EVENT,
                   R"({"result_packet":{"status":0},"event_packet":{"id":"1","open_rate":"0",)"
                   R"("picture":"http://h/event/twice.png","product_id":[".coins_2"],)"
                   R"("button_position":[{"x":250,"y":90}],"button_name":["Buy"]}})");
    frames.step(3);
    // These bytes go to the oldest request left, the picture fetch that the entry began.
    network.answer(-1, pngBytes(600, 400));
    frames.step(3);
    EXPECT_EQ(eventPopupCount(), 1);
    EXPECT_FALSE(street->forceEvent) << "cleared when the popup opened";
    // The icon again while the popup is up: no check is sent.
    street->menuActionEvent(nullptr);
    // The entry's path is tried as well as the icon's: with the popup up, neither may add a second
    // one or send a check.
    street->showEvent();
    EXPECT_EQ(network.count(REQUEST::CHECK_EVENT), 1u);
    EXPECT_EQ(eventPopupCount(), 1);
}

TEST_F(StreetPopups, EventCheckWithoutAnEventLeavesTheMarkAndNoCache) {
    ASSERT_NE(enterStreet(), nullptr);
    ASSERT_EQ(network.count(REQUEST::CHECK_EVENT), 1u) << "no cached event: the entry asks the server";
    // The status is good but no event packet comes with it, so the cache must stay empty and the
    // icon has to ask again.
    network.answer(REQUEST::CHECK_EVENT, R"({"result_packet":{"status":0}})");
    frames.step(3);
    EXPECT_EQ(StaticVars::s_eventPacket, nullptr);
    street->menuActionEvent(nullptr);
    // This check fails as a transfer and not with an empty answer; the indicator has to come down
    // on that path too.
    network.fail(REQUEST::CHECK_EVENT);
    frames.step(3);
    EXPECT_TRUE(street->forceEvent) << "kept for the next call";
    EXPECT_FALSE(street->indicatorShown);
    EXPECT_EQ(eventPopup(), nullptr);
}

TEST_F(StreetPopups, AFetchThatLandsAfterTheStreetLeftOpensNothing) {
    setEvent("http://h/event/late.png", 100);
    ASSERT_NE(enterStreet(), nullptr);
    MainScene* old = street;
    // Retained so that the street can still be inspected after the scene change has let go of it.
    old->retain();
    CommonLayer* other = nullptr;
    runScene(testsupport::baseScreenScene(other));
    frames.step(2);
    // The picture arrives only now, when another screen is running, so the fetch succeeds but its
    // popup must not be added to the old street.
    network.answer(-1, pngBytes(600, 400));
    frames.step(3);
    EXPECT_EQ(old->getChildByTag(MainScene::TAG_EVENT_POPUP), nullptr);
    old->release();
}

TEST_F(StreetPopups, ProductButtonOutsideTheListBuysNothing) {
    setEvent("http://h/event/e.png", 100, 1);
    cachePicture("http://h/event/e.png");
    ASSERT_NE(enterStreet(), nullptr);
    ASSERT_NE(eventPopup(), nullptr);
    Button* stray = Button::create("ui/btn_b.png", nullptr, Button::NO_EFFECT);
    // The event has one product, with index 0, so tag 5 points past the end of the list.
    stray->setTag(5);
    street->menuActionBuyEvent(stray);
    EXPECT_FALSE(street->indicatorShown);
    // A hidden indicator and buttons that are still enabled are the signs that no purchase was
    // begun.
    for (Button* button : street->eventButtons) EXPECT_TRUE(button->getEnable());
}

TEST_F(StreetPopups, StoreAnswersWithoutASuccessfulResultChangeNothing) {
    struct Case {
        const char* answer;
        bool merged;
        long long coins;
    };
    // merged is what applyPurchase returns: false for the two texts that are not JSON, true for
    // the three JSON answers. The coins move to 9000 only in the last case, where the result has
    // status 0; a missing result or status 3 leaves them at 1000.
    for (const Case& c : {Case{"error", false, 1000},
                          Case{R"({"user_packet":{"user_id":"77","coins":"9000"}})", true, 1000},
                          Case{R"({"result_packet":{"status":3},"user_packet":{"user_id":"77","coins":"9000"}})", true, 1000},
                          Case{"not json", false, 1000},
                          Case{R"({"result_packet":{"status":0},"user_packet":{"user_id":"77","coins":"9000"}})", true, 9000}}) {
        // A new player for each case, so coins credited in one cannot be mistaken for another's.
        setPlayer(20, 1000, 3600);
        EXPECT_EQ(MainScene::applyPurchase(c.answer), c.merged) << c.answer;
        EXPECT_EQ(StaticVars::s_userPacket->coins, c.coins) << c.answer;
    }
}

// ---- Against game-server

class StreetPopupsServer : public StreetServerTest {};

TEST_F(StreetPopupsServer, AlwaysOpenVariantShowsTheEventAndEveryNewsOnEntry) {
    // The server has to be up before the login, and a failure in here does not end the test by
    // itself; the login check that follows does.
    start("popups_always");
    ASSERT_TRUE(login("popups-device"));
    ASSERT_NE(StaticVars::s_eventPacket, nullptr);
    ASSERT_EQ(StaticVars::s_eventPacket->openRate, 100);
    // The loading screen stores the news pictures; the event's comes with the popup.
    int stored = 0;
    // A failed download is not counted, so the wait that follows runs out unless every news
    // picture has been stored.
    for (Model::NewsPacket* news : StaticVars::s_newsPacket)
        CommonLayer::downloadImage(news->picture, [&](bool ok) { stored += ok ? 1 : 0; });
    ASSERT_TRUE(waitFor([&] { return stored == static_cast<int>(StaticVars::s_newsPacket.size()); }));
    ASSERT_NE(enterStreet(), nullptr);
    // The event's picture is fetched only after the entry, so its popup may take many frames to
    // appear.
    ASSERT_TRUE(waitFor([&] { return street->getChildByTag(MainScene::TAG_EVENT_POPUP) != nullptr; }));
    int news = 0;
    // News popups are told from the event's by their z order, 300 against 200.
    for (Node* child : street->getChildren())
        if (dynamic_cast<ModalLayer*>(child) && child->getLocalZOrder() == 300) ++news;
    EXPECT_EQ(news, 2);
    // The close button and the two products of the server's event.
    EXPECT_EQ(street->eventButtons.size(), 3u);

    // CHECK_EVENT replaces the cache with the server's event.
    StaticVars::s_eventPacket->release();
    StaticVars::s_eventPacket = nullptr;
    // The open popup has to go as well as the cached event: while it is up, the icon sends no
    // check.
    street->removeChildByTag(MainScene::TAG_EVENT_POPUP);
    street->menuActionEvent(nullptr);
    ASSERT_TRUE(waitFor([&] { return street->getChildByTag(MainScene::TAG_EVENT_POPUP) != nullptr; }));
    // The cache was emptied above, so an event found here can only have come with the server's
    // answer.
    ASSERT_NE(StaticVars::s_eventPacket, nullptr);
    EXPECT_EQ(StaticVars::s_eventPacket->productIds.size(), 2u);
    const auto checks = requestsTo("/notice/checkEvent");
    // The entry sent no check because the login had already cached an event, so the icon's request
    // is the only one recorded.
    ASSERT_EQ(checks.size(), 1u);
    // The first form field of the check is the player's id, compared as text because the server
    // records fields as strings.
    EXPECT_EQ(checks[0][0], std::to_string(StaticVars::s_userPacket->userId));
}

} // namespace
