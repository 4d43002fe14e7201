/*
 * Plays the social popup and the leaderboard by touch. Each call looks the popup up again in the
 * running scene, makes at most one tap and returns Wait until the outcome can be seen on the
 * nodes. How far a step has got is kept in _phase, so reset() has to come before each new step.
 * collect, gift and inviteAll fail unless their own tab is already open, which social brings
 * about; leaderboard opens its board itself from a lobby.
 */
#include "SocialPlayer.h"

#include "Output.h"
#include "ScreenDriver.h"

#include "BottomBar.h"
#include "Button.h"
#include "LeaderboardLayer.h"
#include "LobbyScene.h"
#include "MainScene.h"
#include "PopupLayer.h"
#include "Model.h"
#include "SocialLayer.h"
#include "StaticVars.h"
#include "WqScrollView.h"

#include "2d/Label.h"
#include "2d/Scene.h"
#include "base/Director.h"

#include <functional>

using namespace engine;
using testsupport::ScreenDriver;

namespace host {

namespace {

// Searches depth first, a node before its children, and returns the first match. A null root gives
// null, so callers pass the running scene unchecked.
template <class T>
T* firstUnder(Node* root) {
    if (!root) return nullptr;
    if (auto* found = dynamic_cast<T*>(root)) return found;
    for (Node* child : root->getChildren())
        if (T* found = firstUnder<T>(child)) return found;
    return nullptr;
}

// Null while neither screen runs or its bar is not there yet; social() takes that as a reason to
// wait, not to fail.
Button* socialButton() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (auto* main = firstUnder<MainScene>(scene)) return main->bottomBar ? main->bottomBar->socialButton : nullptr;
    if (auto* lobby = firstUnder<LobbyScene>(scene)) return lobby->bottomBar ? lobby->bottomBar->socialButton : nullptr;
    return nullptr;
}

// Any word other than "friends" and "invite" selects the inbox.
int tabOf(const std::string& name) {
    return name == "friends" ? SOCIAL_TAB_FRIENDS : name == "invite" ? SOCIAL_TAB_INVITE : SOCIAL_TAB_INBOX;
}

// Loading or moving: collect and gift hold back their first tap for this, inviteAll each of its
// moves.
bool busy(SocialLayer* popup) { return popup->indicatorShown || popup->getNumberOfRunningActions() > 0; }

// An empty string for a null node or one that is no label, so a row that lacks a cell still
// prints.
std::string textOf(Node* node) {
    auto* label = dynamic_cast<Label*>(node);
    return label ? label->getString() : std::string();
}

} // namespace

SocialLayer* SocialPlayer::runningPopup() { return firstUnder<SocialLayer>(Director::getInstance()->getRunningScene()); }

LeaderboardLayer* SocialPlayer::runningBoard() {
    return firstUnder<LeaderboardLayer>(Director::getInstance()->getRunningScene());
}

SocialPlayer::Progress SocialPlayer::social(const std::string& tab, std::string& error) {
    SocialLayer* popup = runningPopup();
    if (!popup) {
        // After a tap, calls 1 to 59 wait and the 60th goes on to tap again. If the button cannot
        // be pressed at that moment, each later call tries once more.
        if (_phase > 0 && ++_framesSinceTap < 60) return Progress::Wait;
        Button* button = socialButton();
        if (!button || !ScreenDriver::pressable(button)) return Progress::Wait;
        ScreenDriver::tap(button);
        _phase = 1;
        _framesSinceTap = 0;
        return Progress::Wait;
    }
    const int wanted = tabOf(tab);
    if (popup->currentTab != wanted) {
        // Phase 2 says the tab was already touched, so it is tapped once and the step then waits
        // for currentTab to follow.
        if (_phase == 2) return Progress::Wait;
        // tabSprites starts with the friends tab, so subtracting its constant gives index 0 for
        // friends. The tab constants must stay in the order of the sprites.
        ScreenDriver::tap(popup->tabSprites[static_cast<std::size_t>(wanted - SOCIAL_TAB_FRIENDS)]);
        _phase = 2;
        return Progress::Wait;
    }
    if (popup->indicatorShown) return Progress::Wait;
    // The inbox can be read without a session. The other two tabs end as Done with a printed hint,
    // so a script goes on.
    if (wanted != SOCIAL_TAB_INBOX && !SocialLayer::sessionOpened()) {
        printLine("social " + tab + ": Connect to Facebook!");
        return Progress::Done;
    }
    // Counts the packets received, not the rows on screen, so the number does not depend on how
    // the page is laid out.
    const std::size_t n = wanted == SOCIAL_TAB_INBOX ? popup->inboxPackets.size()
                          : wanted == SOCIAL_TAB_FRIENDS ? popup->friendPackets.size()
                                                         : popup->invitePackets.size();
    printFormat("social %s: %zu %s", tab.c_str(), n, wanted == SOCIAL_TAB_INBOX ? "messages" : "friends");
    (void)error;
    return Progress::Done;
}

SocialPlayer::Progress SocialPlayer::collect(std::string& error) {
    SocialLayer* popup = runningPopup();
    if (!popup || popup->currentTab != SOCIAL_TAB_INBOX) {
        error = "no inbox on screen";
        return Progress::Fail;
    }
    if (_phase == 0) {
        if (busy(popup)) return Progress::Wait;
        Button* first = nullptr;
        // Looks only at the top row. An empty list and a row without a Collect button both end the
        // step as Done.
        if (popup->scrollView && !popup->scrollView->getItems().empty())
            first = dynamic_cast<Button*>(popup->scrollView->getItems().at(0)->getChildByTag(SocialLayer::TAG_COLLECT_BUTTON));
        if (!first) {
            printLine("collect: the inbox is empty");
            return Progress::Done;
        }
        // Both are taken before the tap: the coins as the "before" figure, and a weak reference to
        // the button, which turns null once the button is destroyed and so tells the next phase
        // that the row has gone.
        _coinsBefore = StaticVars::s_userPacket ? StaticVars::s_userPacket->coins : 0;
        _tapped.reset(first);
        ScreenDriver::tap(first);
        _phase = 1;
        return Progress::Wait;
    }
    // The row goes with its message; a failed answer rebuilds the page, which also drops it.
    if (popup->indicatorShown || _tapped.get()) return Progress::Wait;
    // The step is Done after a failed answer too. The printed figures tell the difference: "500 ->
    // 500" means nothing was credited. Without a user packet the amount counts as 0.
    const long long coins = StaticVars::s_userPacket ? StaticVars::s_userPacket->coins : 0;
    printFormat("collect: coins %lld -> %lld", _coinsBefore, coins);
    return Progress::Done;
}

SocialPlayer::Progress SocialPlayer::gift(int n, std::string& error) {
    SocialLayer* popup = runningPopup();
    if (!popup || popup->currentTab != SOCIAL_TAB_FRIENDS) {
        error = "no friends page on screen";
        return Progress::Fail;
    }
    if (_phase == 0) {
        if (busy(popup)) return Progress::Wait;
        // Friends count from 1: with three buttons, 1 to 3 are accepted and friend 1 is
        // giftButtons[0]. The test comes after busy(), so a page still loading is not mistaken for
        // a short list.
        if (n < 1 || n > static_cast<int>(popup->giftButtons.size())) {
            error = "no friend " + std::to_string(n);
            return Progress::Fail;
        }
        Button* button = popup->giftButtons[static_cast<std::size_t>(n - 1)];
        // A disabled button is how the page shows a gift already given; that is an ordinary
        // outcome and not a failure.
        if (!button->getEnable()) {
            printLine("gift: today's gift was already sent");
            return Progress::Done;
        }
        ScreenDriver::tap(button);
        _phase = 1;
        return Progress::Wait;
    }
    // The answer marks the friend, or a message box says why not (a landed avatar may stop the
    // indicator before the answer comes).
    if (popup->friendPackets[static_cast<std::size_t>(n - 1)]->isSentGift) {
        printLine("gift: sent");
        return Progress::Done;
    }
    // A refusal ends the step as Done as well, with the message box's title as the printed reason.
    // The box itself is left open.
    for (Node* child : popup->getChildren())
        if (auto* box = dynamic_cast<PopupLayer*>(child)) {
            printLine("gift: " + ScreenDriver::readPopup(box).title);
            return Progress::Done;
        }
    return Progress::Wait;
}

SocialPlayer::Progress SocialPlayer::inviteAll(std::string& error) {
    SocialLayer* popup = runningPopup();
    if (!popup || popup->currentTab != SOCIAL_TAB_INVITE || popup->pageNodes.size() < 2) {
        error = "no invite page on screen";
        return Progress::Fail;
    }
    if (busy(popup)) return Progress::Wait;
    // The page's first two nodes are the select-all button and the invite button; the size test
    // above makes both indexes valid.
    auto* select = dynamic_cast<Button*>(popup->pageNodes[0]);
    auto* invite = dynamic_cast<Button*>(popup->pageNodes[1]);
    if (!select || !invite) {
        error = "no invite buttons";
        return Progress::Fail;
    }
    if (_phase == 0) {
        // A tag of 0 is read as "not all selected". With another tag the tap is left out, since it
        // could undo the selection. The phase moves on either way, and the invite tap waits for a
        // later call.
        if (select->getTag() == 0) ScreenDriver::tap(select);
        _phase = 1;
        return Progress::Wait;
    }
    if (_phase == 1) {
        ScreenDriver::tap(invite);
        _phase = 2;
        return Progress::Wait;
    }
    // Done needs the invite button enabled. The number printed is the size of inviteChecks, not a
    // count taken from an answer.
    if (!invite->getEnable()) return Progress::Wait;
    printFormat("invite all: %zu friends invited", popup->inviteChecks.size());
    return Progress::Done;
}

SocialPlayer::Progress SocialPlayer::leaderboard(int theme, std::string& error) {
    LeaderboardLayer* board = runningBoard();
    if (!board) {
        // Once the button has been tapped the lobby is not looked for again, so "no lobby" can
        // only be reported before the tap.
        if (_phase > 0) return Progress::Wait;
        LobbyScene* lobby = firstUnder<LobbyScene>(Director::getInstance()->getRunningScene());
        if (!lobby) {
            error = "no lobby on screen";
            return Progress::Fail;
        }
        Button* button = nullptr;
        // A std::function, because the lambda calls itself. The tag alone could match another
        // button of the theme, so the picture's path must name the leaderboard too. The first
        // match is kept.
        std::function<void(Node*)> look = [&](Node* node) {
            auto* b = dynamic_cast<Button*>(node);
            if (!button && b && b->getTag() == theme && ScreenDriver::pressable(b) && b->getTexture() &&
                b->getTexture()->getPath().find("leaderboard") != std::string::npos)
                button = b;
            for (Node* child : node->getChildren()) look(child);
        };
        look(lobby);
        if (!button) return Progress::Wait;
        ScreenDriver::tap(button);
        _phase = 1;
        return Progress::Wait;
    }
    if (board->indicatorShown) return Progress::Wait;
    int row = 0;
    for (Node* item : board->scrollView->getItems()) {
        // Prints five rows at most: the sixth makes row 6 and ends the loop.
        if (++row > 5) break;
        printFormat("leaderboard %d: %s %s %s", theme, textOf(item->getChildByTag(LeaderboardLayer::CELL_RANK)).c_str(),
                    textOf(item->getChildByTag(LeaderboardLayer::CELL_NAME)).c_str(),
                    textOf(item->getChildByTag(LeaderboardLayer::CELL_TOTAL_WIN)).c_str());
    }
    // The player's own row hangs on the background, outside the scrolled list, so it is found
    // whatever the rank. The temporary string behind c_str() lives until printFormat returns.
    Node* own = board->background->getChildByTag(LeaderboardLayer::TAG_OWN_ROW);
    printFormat("leaderboard %d: own rank %s", theme,
                own ? textOf(own->getChildByTag(LeaderboardLayer::CELL_RANK)).c_str() : "none");
    return Progress::Done;
}

} // namespace host
