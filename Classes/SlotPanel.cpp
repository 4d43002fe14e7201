/*
 * Spins columns of recycled symbol cells and lands them on a given grid. startSpin gives each
 * column a chain of one-cell moves: moveColItem puts the oldest cell on top, the column drops by
 * one cell, and endEaseBackIn repeats this or begins the landing. stopSpin stores the grid and
 * starts timer, which requests the columns' stops from the left. A landing writes the symbols,
 * eases the column in and rebases it, and checkRunning calls the callback once all have settled.
 * stripIndex, stripTop and the column's position must advance together.
 */
#include "SlotPanel.h"

#include "GameStyle.h"
#include "PayLines.h"
#include "SlotSprite.h"
#include "StaticVars.h"

#include "2d/DrawNode.h"
#include "actions/ActionEase.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "base/Director.h"
#include "base/Log.h"
#include "platform/Audio.h"
#include "platform/Random.h"

#include <algorithm>
#include <new>

using namespace engine;

namespace {

const int kStripCells = 13;
const float kCellStep = 150.0f;
const float kStripHeight = kStripCells * kCellStep; // 1950
const float kCullBand = 300.0f;

// The window's letterbox height in design units (the screen's normalized gap height).
float letterboxHeight() {
    // The smaller ratio is the scale at which 960 x 640 fits the window. A 1024 x 768 window gives
    // 1.0667, so 768 / 1.0667 - 640 = 80; a 1136 x 640 window gives 0.
    Size win = Director::getInstance()->getWinSize();
    float fit = std::min(win.width / 960.0f, win.height / 640.0f);
    if (fit <= 0) return 0;
    return win.height / fit - 640.0f;
}

Color4F opaque(const Color3B& c) { return Color4F(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f); }

} // namespace

SlotPanel* SlotPanel::create(int themeId, int columnCount) {
    SlotPanel* panel = new (std::nothrow) SlotPanel();
    if (panel && panel->init() && panel->initSlotPanel(themeId, columnCount)) {
        panel->autorelease();
        return panel;
    }
    delete panel;
    return nullptr;
}

SlotPanel::~SlotPanel() = default;

bool SlotPanel::initSlotPanel(int theme, int count) {
    if (count < 3 || count > 5) {
        log("SlotPanel: %d reels are not supported (3 to 5)", count);
        return false;
    }
    themeId = theme;
    columnCount = count;
    running = false;
    stripIndex.assign(count, 0);
    columnSpinning.assign(count, false);
    stopRequested.assign(count, false);
    columnLanding.assign(count, false);
    stripTop.assign(count, 0);
    stripHeight.assign(count, 0);
    stopTime.assign(count, 1.0f);
    stopping = false;
    stopClock = 0;
    nextStopColumn = 0;
    collectionPosition = -1;

    float width = 835.0f;
    if (letterboxHeight() > 50) width *= 0.9375f;
    // The gap is what a column gets beyond its 150 unit cell: five columns at width 835 have a gap
    // of 17 and a column width of 167.
    const float gap = (width - kCellStep * count) / count;
    const float columnWidth = kCellStep + gap;

    columns.clear();
    cells.assign(count, {});
    for (int j = 0; j < count; ++j) {
        // Every strip shows each of the thirteen symbols once, in its own random order.
        std::vector<int> order;
        while (order.size() < static_cast<std::size_t>(kStripCells)) {
            int r = static_cast<int>(Random::arc4random() % kStripCells);
            if (std::find(order.begin(), order.end(), r) == order.end()) order.push_back(r);
        }
        Sprite* column = Sprite::create();
        if (!column) return false;
        for (int k = 0; k < kStripCells; ++k) {
            SlotSprite* cell = SlotSprite::createWithSpriteFrameName(themeId, order[k] + 1);
            if (!cell) {
                log("SlotPanel: theme %d has no frame for symbol %d", themeId, order[k] + 1);
                return false;
            }
            cell->setPosition(cell->getContentSize().width / 2, 75 + kCellStep * k);
            column->addChild(cell);
            cells[j].push_back(cell);
        }
        stripTop[j] = kStripHeight;
        stripHeight[j] = kStripHeight;
        column->setContentSize(Size(columnWidth, kStripHeight));
        // Cells stand at the left edge of their column, so half the gap is added to centre a 150
        // wide cell in its share of the width.
        column->setPosition(columnWidth * j + columnWidth / 2 + gap / 2, kStripHeight / 2);
        addChild(column, 0, TAG_COLUMN + j);
        columns.push_back(column);
    }
    setContentSize(Size(columnWidth * count, kStripHeight));
    return true;
}

int SlotPanel::columnIndex(const Node* column) const {
    for (std::size_t j = 0; j < columns.size(); ++j)
        if (columns[j] == column) return static_cast<int>(j);
    return -1;
}

// ---- Drawing

void SlotPanel::draw(Renderer* renderer, const Transform& transform, uint32_t flags) {
    Sprite::draw(renderer, transform, flags);
    cullCells();
}

void SlotPanel::cullCells() {
    for (Node* child : getChildren()) {
        auto* column = dynamic_cast<Sprite*>(child);
        if (!column) continue;
        const float height = column->getContentSize().height;
        const float base = column->getPositionY();
        for (Node* item : column->getChildren()) {
            const float y = item->getPositionY() + base;
            // With the column at home (y 975, height 1950) this shows y above 1650 and up to 2250:
            // the three rows and the cell above them. Boxes and dots that SlotSprite hangs in the
            // column pass the same test. The flag is rewritten on each draw, so hiding a column's
            // child elsewhere does not last.
            item->setVisible(y > height - kCullBand && y <= height + kCullBand);
        }
    }
}

// ---- Spinning

void SlotPanel::moveColItem(Node* column) {
    const int j = columnIndex(column);
    if (j < 0) return;
    if (stripIndex[j] > kStripCells - 1) stripIndex[j] = 0;
    SlotSprite* cell = cells[j][stripIndex[j]];
    ++stripIndex[j];
    // stripTop rises by a cell per step while the column falls by one, so new cells enter at a
    // constant height on the screen. Four columns place them one cell lower and three columns two,
    // because their landing travels only columnCount - 1 cells.
    cell->setPositionY(stripTop[j] + 75 - (5 - columnCount) * kCellStep);
    stripTop[j] += kCellStep;
}

void SlotPanel::startSpin() {
    // A spin whose result has not been shown yet is not restarted.
    if (running) return;
    running = true;
    const uint32_t r = Random::arc4random() % 30;
    // These times count from the accepted result, as stopClock only runs in timer. r is 0 to 29,
    // so neighbours stop 0.20 to 0.49 s apart; r = 10 gives 1.5, 1.8 and 2.1.
    for (int i = 0; i < columnCount; ++i) stopTime[i] = 1.5f + i * (0.20f + r / 100.0f);
    for (int i = 0; i < columnCount; ++i) {
        if (columnSpinning[i]) continue;
        columnSpinning[i] = true;
        setColSpin(columns[i]);
    }
}

void SlotPanel::setColSpin(Node* column) {
    moveColItem(column);
    column->runAction(Sequence::create(EaseBackIn::create(MoveBy::create(0.5f, Vec2(0, -kCellStep))),
                                       CallFuncN::create([this](Node* n) { endEaseBackIn(n); })));
}

void SlotPanel::setColSpinLoop(Node* column) {
    moveColItem(column);
    column->runAction(Sequence::create(MoveBy::create(0.05f, Vec2(0, -kCellStep)),
                                       CallFuncN::create([this](Node* n) { endEaseBackIn(n); })));
}

void SlotPanel::endEaseBackIn(Node* column) {
    const int j = columnIndex(column);
    if (j < 0) return;
    // A stop request is taken up only here, after a finished one-cell move, so a landing starts
    // from a whole number of cells.
    if (stopRequested[j]) {
        stopRequested[j] = false;
        columnSpinning[j] = false;
        stopSpinAction(column);
    } else {
        setColSpinLoop(column);
    }
}

// ---- Stopping

bool SlotPanel::acceptsResult(const Grid& grid) const {
    if (grid.size() != static_cast<std::size_t>(columnCount)) return false;
    for (const auto& ids : grid) {
        if (ids.size() < 3) return false;
        for (std::size_t i = 0; i < 3; ++i)
            if (ids[i] < 0 || ids[i] > SYMBOL_GEM) return false;
    }
    return true;
}

bool SlotPanel::stopSpin(const Grid& grid, const StopCallback& onStopped, int gem, int position) {
    if (!running) {
        log("SlotPanel: a result came while the reels stand still");
        return false;
    }
    if (!acceptsResult(grid)) {
        log("SlotPanel: a result grid of %d columns does not fit %d reels", static_cast<int>(grid.size()),
            columnCount);
        return false;
    }
    // The refusals above come before any member is written. Position and gem number are stored
    // ahead of the stopping check so that a later call can still change them for columns that have
    // not begun to land.
    collectionPosition = position;
    gemNumber = gem;
    if (stopping) return true;
    result = grid;
    stopping = true;
    scene = onStopped;
    unschedule(&SlotPanel::timer);
    schedule(&SlotPanel::timer, 0.1f);
    return true;
}

void SlotPanel::forceStop() {
    // With zeros every time counts as passed, but timer still releases one column per tick. Before
    // a result is in, they wait for stopSpin to start the timer.
    for (int i = 0; i < columnCount; ++i) stopTime[i] = 0;
}

void SlotPanel::timer(float dt) {
    stopClock += dt;
    // At most one column is released per tick, even when several times have passed; the order of
    // visibleCells relies on columns landing from left to right.
    if (nextStopColumn < columnCount && stopClock > stopTime[nextStopColumn]) {
        stopRequested[nextStopColumn] = true;
        ++nextStopColumn;
    }
    if (nextStopColumn >= columnCount) unschedule(&SlotPanel::timer);
}

void SlotPanel::stopSpinAction(Node* column) { setColSpinStop(column); }

void SlotPanel::changeColItem(Node* column, const std::vector<int>& ids) {
    const int j = columnIndex(column);
    if (j < 0) return;
    if (stripIndex[j] > kStripCells - 1) stripIndex[j] = 0;
    const int p = stripIndex[j];
    const std::size_t full = static_cast<std::size_t>(columnCount) * 3;
    for (int i = 0; i < 3; ++i) {
        // The cells recycled two, three and four steps ago land in rows 0, 1 and 2.
        int index = p - i - 2;
        // stripIndex names the next cell to recycle, so p - 1 is the newest. With p = 1, rows 0, 1
        // and 2 take cells 12, 11 and 10.
        if (index < 0) index += kStripCells;
        SlotSprite* cell = cells[j][index];
        const int id = i < static_cast<int>(ids.size()) ? ids[i] : -1;
        if (id >= 0) cell->setType(id + 1);
        cell->removeCollection();
        cell->removeExp();
        // Positions count down each column in turn: 7 is column 2, row 1.
        if (j * 3 + i == collectionPosition) cell->setCollection();
        if (id == SYMBOL_GEM) cell->setExp(gemNumber);
        // Clearing waits for the first cell of the next result, so the last result's cells stay
        // readable until then.
        if (visibleCells.size() >= full) visibleCells.clear();
        visibleCells.push_back(cell);
    }
}

void SlotPanel::setColSpinStop(Node* column) {
    const int j = columnIndex(column);
    if (j < 0) return;
    const int n = columnCount;
    static const std::vector<int> none;
    // The symbols go in before the extra moves, because changeColItem counts back from the current
    // stripIndex. The landing then travels as many cells as are added here. With moveColItem's
    // lower placement for fewer columns, the rows end at 2100, 1950 and 1800 in the terms of
    // cullCells for three, four and five columns alike.
    changeColItem(column, j < static_cast<int>(result.size()) ? result[j] : none);
    for (int k = 0; k < n - 1; ++k) moveColItem(column);

    float wait = 0.5f;
    // While the last column's time is still ahead, the check is put off by that time less the 0.8
    // s landing: 2.1 gives 1.3.
    if (stopTime[n - 1] - stopClock > 0) wait = std::max(0.0f, stopTime[n - 1] - 0.8f);
    columnLanding[j] = true;
    column->stopAllActions();
    column->runAction(Sequence::create(EaseBackOut::create(MoveBy::create(0.8f, Vec2(0, -(n - 1) * kCellStep))),
                                       CallFuncN::create([this](Node* c) { endEaseBackOut(c); }),
                                       DelayTime::create(wait),
                                       CallFuncN::create([this](Node* c) { checkRunning(c); })));
}

void SlotPanel::endEaseBackOut(Node* column) {
    const int j = columnIndex(column);
    if (j < 0) return;
    columnLanding[j] = false;
    playEffect(themeId % 2 == 0 ? "sounds/spin_stop.mp3" : "sounds/spin_stop_.mp3");
    stripTop[j] = stripHeight[j];
    column->setContentSize(Size(column->getContentSize().width, stripHeight[j]));
    // Back to the home position without moving anything on the screen.
    const float shift = column->getPositionY() - column->getContentSize().height / 2;
    // After 20 steps the column stands at 975 - 3000, so shift is -3000: the cells go down by it
    // and the column goes up by it. Together with the reset of stripTop this keeps heights from
    // growing spin after spin.
    for (Node* child : column->getChildren()) child->setPositionY(child->getPositionY() + shift);
    column->setPositionY(column->getContentSize().height / 2);
}

void SlotPanel::checkRunning(Node*) {
    // Each column calls this after landing. The call that finds all of them settled goes on, and
    // later ones end here because stopping is false again.
    if (!stopping || nextStopColumn < columnCount) return;
    // The screen hears of the stop once every column has settled.
    for (int j = 0; j < columnCount; ++j)
        if (columnSpinning[j] || columnLanding[j]) return;
    deleteColsData();
    retain(); // the screen may let go of the panel while it is told
    if (scene) {
        StopCallback tell = scene;
        tell(this);
    }
    // Cleared only after the callback has returned, so a startSpin made from inside it is ignored.
    running = false;
    stopClock = 0;
    nextStopColumn = 0;
    stopping = false;
    release();
}

void SlotPanel::deleteColsData() { result.clear(); }

// ---- Lines

std::vector<int> SlotPanel::payLineCells(int count, int line) {
    // Any column count other than 3 and 4 reads the 5-reel lines.
    return PayLines::cells(count == 3 || count == 4 ? count : 5, line);
}

void SlotPanel::addLine(int line, const std::vector<int>& lineCells, float lastWait) {
    const int n = columnCount;
    const float width = getContentSize().width;
    // Lines that share cells are kept apart by an offset that grows with the line number.
    const float offset = (line % 4 <= 1) ? -3.0f * line : 3.0f * line;
    const float middle = getContentSize().height / 2 - getPositionY();
    auto rowHeight = [&](int cell) { return (2.5f - cell / n) * kCellStep + middle + offset; };

    std::vector<Vec2> points;
    // front and back need a non-empty list, which both drawLine versions check first. The line
    // runs from edge to edge through the cell centres, so five cells give seven points.
    points.emplace_back(0, rowHeight(lineCells.front()));
    for (int cell : lineCells) points.emplace_back((cell % n + 0.5f) * width / n, rowHeight(cell));
    points.emplace_back(width, rowHeight(lineCells.back()));

    DrawNode* node = DrawNode::create();
    const Color4F colour = opaque(SlotSprite::getLineColor(line));
    for (std::size_t i = 0; i + 1 < points.size(); ++i) node->drawSegment(points[i], points[i + 1], 2.5f, colour);
    addChild(node, Z_LINE, TAG_LINE + line);
    // One blink, then a last showing: 0.5 + 0.5 + lastWait seconds until the line removes itself.
    node->runAction(Sequence::create(Show::create(), DelayTime::create(0.5f), Hide::create(), DelayTime::create(0.5f),
                                     Show::create(), DelayTime::create(lastWait),
                                     CallFuncN::create([this](Node* drawn) { clearLine(drawn); })));
}

void SlotPanel::drawLine(const WinData& data, bool lift) {
    if (data.cells.empty()) return;
    for (int cell : data.cells) {
        if (cell < 0 || cell >= columnCount * 3) {
            log("SlotPanel: line %d names cell %d outside the reels", data.line, cell);
            return;
        }
    }
    // A line drawn again replaces its earlier drawing, so one node per tag is ever found.
    if (auto* old = dynamic_cast<DrawNode*>(getChildByTag(TAG_LINE + data.line))) clearLine(old);
    // This must follow clearLine, which sets the columns back to 1 and would undo the lift. The
    // values 10 and 1 lie on either side of Z_LINE.
    for (int j = 0; j < columnCount; ++j) columns[j]->setLocalZOrder(lift && j < data.count ? 10 : 1);
    addLine(data.line, data.cells, 0.5f);
}

void SlotPanel::drawLine(int line) {
    const std::vector<int> lineCells = payLineCells(columnCount, line);
    if (lineCells.empty()) return;
    if (auto* old = dynamic_cast<DrawNode*>(getChildByTag(TAG_LINE + line))) clearLine(old);
    for (Sprite* column : columns) column->setLocalZOrder(1);
    addLine(line, lineCells, 2.5f);
}

void SlotPanel::clearLine(Node* line) {
    if (!line || line->getParent() != this) return;
    line->stopAllActions();
    if (auto* drawn = dynamic_cast<DrawNode*>(line)) drawn->clear();
    removeChild(line);
    for (Sprite* column : columns) column->setLocalZOrder(1);
}

void SlotPanel::removeCollection() {
    for (SlotSprite* cell : visibleCells) cell->removeCollection();
}
