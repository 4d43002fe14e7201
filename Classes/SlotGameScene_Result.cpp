// What follows a stopped spin: the balances and the win label, the win bar's flash, the winning
// lines, the presentation chosen by the win's size, the hand-over to the bonus game or to the
// free-spin and auto logic, and the 2 s win-line cycle. Also the gem flight of a paid spin.
#include "SlotGameScene.h"

#include "Button.h"
#include "GameStyle.h"
#include "Model.h"
#include "NumberLabel.h"
#include "SlotSprite.h"
#include "StaticVars.h"
#include "TopBar.h"
#include "WqLib.h"

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "media/Animate.h"
#include "media/Animation.h"
#include "platform/Audio.h"
#include "platform/Random.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

// showResult runs once per stopped spin: it brings the displays up to date, starts the
// presentation, then hands control to the bonus game or to checkFreeSpin. It also turns slotResult
// into winDatas, which nextWinAnimation steps through with winLineIndex on a timer.
// stopWinAnimation ends that cycle and needs the same winDatas to find the drawn lines, so it has
// to run before they are replaced. startExpParticle stands apart from this path and touches none
// of its state.
const Color3B kDimmed(100, 100, 100);

// Gives whole numbers around 0: a range of 40 yields -20 to 19. The remainder is cast to int
// before the subtraction, as unsigned arithmetic would wrap instead of going below 0. The range
// must not be 0.
float randomOffset(int range) { return static_cast<float>(static_cast<int>(Random::arc4random() % range) - range / 2); }

} // namespace

// ---- Rules

std::vector<WinData> SlotGameScene::buildWinDatas(const Model::SlotResultPacket& result, int columns) {
    // Handed on to SlotRules, like the next three functions; only the arguments go in, no state of
    // the scene.
    return SlotRules::buildWinDatas(result, columns);
}

SlotGameScene::WinShow SlotGameScene::chooseWinShow(const Model::SlotResultPacket& result, long long bet) {
    return SlotRules::chooseWinShow(result, bet);
}

float SlotGameScene::winLabelScale(long long totalScore) { return SlotRules::winLabelScale(totalScore); }

int SlotGameScene::spriteIndexOfCell(int cell, int columns) { return SlotRules::spriteIndexOfCell(cell, columns); }

// ---- The result

void SlotGameScene::showResult() {
    if (topBar) {
        topBar->refreshCash();
        // With gems among the cells the experience display is not refreshed here.
        if (gemCells.empty()) topBar->refreshExp();
    }
    const Model::SlotResultPacket* result = slotResult;
    // Without a result the score is 0 and no presentation is chosen, but the method still runs on
    // to checkFreeSpin, so the game does not stall.
    const long long score = result ? result->totalScore : 0;
    const Model::ThemePacket* packet = theme();
    const int type = packet ? packet->type : 0;

    if (winLabel) {
        winLabel->setColor(Color3B::WHITE);
        // The number shown is totalWin, while its scale follows the score of this spin alone.
        winLabel->setNumberWithAnimate(totalWin);
        winLabel->setScale(winLabelScale(score));
    }

    // The tag check keeps it to one flash at a time; stopWinAnimation removes it under the same
    // tag.
    if (score > 0 && winBar && !winBar->getChildByTag(TAG_WIN_EFFECT)) {
        Animation* animation = Animation::create();
        animation->addSpriteFrameWithFile(type == THEME_KIND_JACKPOT ? "ui/game/bar_score_1_.png" : "ui/game/bar_score_1.png");
        animation->addSpriteFrameWithFile(type == THEME_KIND_JACKPOT ? "ui/game/bar_score_2_.png" : "ui/game/bar_score_2.png");
        animation->setDelayPerUnit(0.2f);
        // If neither picture loaded there is no first frame to take, and the flash is left out.
        if (!animation->getFrames().empty()) {
            Sprite* flash = Sprite::create();
            flash->setSpriteFrame(animation->getFrames().at(0));
            flash->setPosition(winBar->getContentSize().width / 2, winBar->getContentSize().height / 2);
            winBar->addChild(flash, 0, TAG_WIN_EFFECT);
            Action* repeat = RepeatForever::create(Animate::create(animation));
            repeat->setTag(ACTION_TAG_WIN_EFFECT);
            flash->runAction(repeat);
        }
    }

    if (type != THEME_KIND_NO_PLAYERS && playerSlots.size() > 5 && playerSlots[5]) {
        Sprite* own = playerSlots[5];
        const Size gap = getScreenGapNormalized();
        auto pulse = []() {
            return Sequence::create(ScaleTo::create(0.5f, 1.15f), ScaleTo::create(0.05f, 0.85f), ScaleTo::create(0.05f, 1.0f));
        };
        // The player's own panel comes in once, after the first result, win or not. Its place
        // completes the grid of the other panels: slot 5 is the left one of the third row, at
        // height 470. Later it only pulses, and only on a win.
        if (!own->isVisible()) {
            own->setVisible(true);
            own->runAction(Sequence::create(DelayTime::create(0.8f), MoveTo::create(0.4f, Vec2(55 - gap.width / 4, 470)),
                                            pulse()));
        } else if (score > 0) {
            own->runAction(pulse());
        }
        if (playerCoinLabels.size() > 5 && playerCoinLabels[5] && StaticVars::s_userPacket)
            playerCoinLabels[5]->setString(toShortString(StaticVars::s_userPacket->coins));
    }

    winDatas = result ? buildWinDatas(*result, columnCount) : std::vector<WinData>();
    // One below the "all lines" step at -1, because nextWinAnimation adds 1 before it draws.
    winLineIndex = -2;

    if (result) {
        // Has to come before checkFreeSpin below, which chooses the pause before the next spin by
        // the popups it finds on the scene.
        switch (chooseWinShow(*result, totalBet)) {
        case WinShow::Jackpot: showJackpotResult(); break;
        case WinShow::FiveOfAKind: showFiveOfAKind(); break;
        case WinShow::MegaWin: showMegaWin(); break;
        case WinShow::BigWin: startBigWinEffect(); break;
        case WinShow::WinSound: playEffect("sounds/win.mp3"); break;
        case WinShow::None: break;
        }
    }

    // A bonus result waits for its game; a theme without a game to open goes straight on.
    const bool bonus = result && result->bonusCount >= 1 && packet && packet->bonusGameType >= 1 &&
                       packet->bonusGameType <= 4;
    if (bonus) {
        playEffect("sounds/bonus.mp3");
        // The effect starts after 3 s and the game after 4.2 s. checkFreeSpin is not called on
        // this path, so it cannot start a spin or release the buttons in the meantime.
        runAction(Sequence::create(DelayTime::create(3.0f), CallFunc::create([this]() { startBonusGameEffect(); }),
                                   DelayTime::create(1.2f), CallFunc::create([this]() { startBonusGame(); })));
    } else {
        checkFreeSpin();
    }

    // Called once directly so that the lines show at once; the timer's first call comes only after
    // 2 s.
    nextWinAnimation(0);
    schedule(&SlotGameScene::nextWinAnimation, 2.0f);
}

// ---- The win-line cycle

void SlotGameScene::nextWinAnimation(float) {
    if (!slotPanel) return;
    const std::vector<SlotSprite*>& cells = slotPanel->visibleCells;
    // Turns a cell number of the result into a sprite. Numbers outside the visible cells give
    // null, and the callers skip those.
    auto cellAt = [&](int cell) -> SlotSprite* {
        const int index = spriteIndexOfCell(cell, columnCount);
        return index >= 0 && index < static_cast<int>(cells.size()) ? cells[index] : nullptr;
    };
    // Every step starts from still cells, otherwise the animations of the last step would run on
    // beside the new ones.
    for (SlotSprite* cell : cells)
        if (cell) cell->stopAnimation();

    const Model::SlotResultPacket* result = slotResult;
    if (result) {
        // Three or more scatter cells, or else three or more bonus cells, take the whole step: the
        // return leaves the win lines undrawn and winLineIndex unchanged. Scatters are looked at
        // first.
        for (const Model::IntList* special : {&result->scatterPoint, &result->bonusPoint}) {
            if (special->size() < 3) continue;
            for (int cell : *special)
                if (SlotSprite* sprite = cellAt(cell)) sprite->runAnimation(0);
            return;
        }
    }

    if (!winDatas.empty()) {
        // Runs from all lines together through each single line and back. With two wins the index
        // goes -1, 0, 1, then 2 is out of range and becomes -1 again.
        ++winLineIndex;
        if (winLineIndex < 0 || winLineIndex >= static_cast<int>(winDatas.size())) winLineIndex = -1;
        // All cells are darkened first and the winning ones set back to white afterwards; the
        // other way round the winners would be dark too.
        for (SlotSprite* cell : cells)
            if (cell) cell->setColor(kDimmed);
        if (winLineIndex == -1) {
            for (const WinData& data : winDatas)
                for (int k = 0; k < data.count; ++k)
                    if (SlotSprite* sprite = cellAt(data.cells[k])) {
                        sprite->runAnimationSpecial();
                        // A cell that lies on several lines comes up once for each of them, so the
                        // frame effect is asked for only if the cell is not already framed.
                        if (!sprite->isRectangled()) sprite->runSquareParticle();
                        sprite->setColor(Color3B::WHITE);
                    }
            for (const WinData& data : winDatas) slotPanel->drawLine(data, false);
        } else {
            const WinData& data = winDatas[winLineIndex];
            for (int k = 0; k < data.count; ++k)
                if (SlotSprite* sprite = cellAt(data.cells[k])) {
                    sprite->runAnimation(data.line);
                    sprite->setColor(Color3B::WHITE);
                }
            slotPanel->drawLine(data, true);
        }
        return;
    }

    // Reached only when there is neither a special group nor a win line. The entries of gemCells
    // index the visible cells directly, without the conversion in cellAt.
    for (int index : gemCells)
        if (index >= 0 && index < static_cast<int>(cells.size()) && cells[index]) cells[index]->runGem();
}

void SlotGameScene::stopWinAnimation() {
    unschedule(&SlotGameScene::nextWinAnimation);
    // A spin is starting: until its answer the counter shows the free spins left now.
    freeSpinsShown = freeSpinsLeft();
    // Undoes what the cycle may have left behind: running animations, darkened cells and drawn
    // lines. The lines are found by the tag of each win's line number, and one already gone is
    // skipped.
    if (slotPanel) {
        for (SlotSprite* cell : slotPanel->visibleCells)
            if (cell) {
                cell->stopAnimation();
                cell->setColor(Color3B::WHITE);
            }
        for (const WinData& data : winDatas)
            if (Node* line = slotPanel->getChildByTag(SlotPanel::TAG_LINE + data.line)) slotPanel->clearLine(line);
    }
    if (winBar) winBar->removeChildByTag(TAG_WIN_EFFECT, true);
}

void SlotGameScene::refreshTotalWin() {
    // Only the number changes; the scale stays as showResult set it.
    if (winLabel) winLabel->setNumberWithAnimate(totalWin);
}

// ---- The gem flight of a paid spin

void SlotGameScene::startExpParticle() {
    // Sends ten gems from the spin button to the experience display over two joined curves. The
    // angles and the middle point are drawn once for the flight, so the gems keep together, and
    // small offsets for each gem spread them out.
    if (!topBar || !spinButton || !topBar->rootNode) return;
    const float toRadians = 3.14159265f / 180;
    const float a1 = static_cast<float>(Random::arc4random() % 90) * toRadians;
    const float a2 = static_cast<float>(Random::arc4random() % 360) * toRadians;
    const float a3 = static_cast<float>(Random::arc4random() % 180) * toRadians;
    const Vec2 middle(static_cast<float>(Random::arc4random() % 300 + 500), static_cast<float>(Random::arc4random() % 200 + 300));
    // The gems become children of the top bar's root node, so the button's position is taken
    // relative to the bar.
    const Vec2 start = spinButton->getPosition() - topBar->getPosition();
    const Vec2 target = topBar->getExpPosition();
    for (int i = 0; i < 10; ++i) {
        Sprite* gem = Sprite::create("ui/gem.png");
        if (!gem) return;
        gem->setPosition(start);
        gem->setOpacity(0);
        topBar->rootNode->addChild(gem, 100);

        BezierConfig first;
        first.endPosition = middle + Vec2(randomOffset(40), randomOffset(40));
        first.controlPoint1 =
            start + Vec2(-300 * std::cos(a1) + randomOffset(20), 300 * std::sin(a1) + randomOffset(20));
        first.controlPoint2 =
            first.endPosition + Vec2(300 * std::cos(a2) + randomOffset(20), -300 * std::sin(a2) + randomOffset(20));
        BezierConfig second;
        second.endPosition = target;
        // Lies opposite the first curve's last control point, seen from the point where the curves
        // meet. Apart from the small offsets the gem therefore passes through in a straight line
        // instead of turning sharply.
        second.controlPoint1 =
            first.endPosition + Vec2(-300 * std::cos(a2) + randomOffset(40), 300 * std::sin(a2) + randomOffset(40));
        second.controlPoint2 = target + Vec2(300 * std::cos(a3) + randomOffset(40), -300 * std::sin(a3) + randomOffset(40));

        // Each gem starts 0.1 s later and a little fainter than the one before: gem 9 waits 0.9 s
        // and reaches an opacity of 165. A flight lasts 2 s after the wait, so the last gem is
        // gone after 2.9 s.
        gem->runAction(Sequence::create(DelayTime::create(0.1f * i), FadeTo::create(0.1f, static_cast<uint8_t>(255 - 10 * i)),
                                        BezierTo::create(0.7f, first), BezierTo::create(0.7f, second),
                                        Spawn::create(FadeOut::create(0.5f), ScaleTo::create(0.5f, 2.0f)),
                                        RemoveSelf::create()));
    }
}
