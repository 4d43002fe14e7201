#pragma once
// The reels of the slot machine: three to five columns of thirteen recycled cells each, three
// rows of which show through the screen's reel window. The panel spins them, lands them column by
// column on the server's grid and draws winning lines; it decides nothing about wins.
#include "WinData.h"

#include "2d/Sprite.h"

#include <functional>
#include <vector>

class SlotSprite;

class SlotPanel : public engine::Sprite {
public:
    // Result grid: one list per column, the symbol ids (0 to 13) per row, row 0 at the top.
    using Grid = std::vector<std::vector<int>>;
    // Told once the reels of an accepted result have all settled; gets the panel.
    using StopCallback = std::function<void(engine::Node* panel)>;

    static constexpr int TAG_COLUMN = 7001;   // + column, 7001 the leftmost
    static constexpr int TAG_LINE = 1000;     // + line number, drawn lines
    static constexpr int Z_LINE = 5;
    static constexpr int SYMBOL_GEM = 13;     // the experience gem's id in a result

    // Null when the sprite or one of the cells cannot be made (theme frames 0 of images 1 to 13
    // must be in the frame cache).
    static SlotPanel* create(int themeId, int columnCount);

    // Starts every column turning and draws this spin's stop times.
    void startSpin();
    // True when the grid fits these reels: one list per column, each with at least three ids,
    // every id from 0 to 13.
    bool acceptsResult(const Grid& result) const;
    // Hands the server's result to the turning reels; they stop column by column from the left and
    // `onStopped` runs when all have settled. Refused (false, nothing changes, the reels keep
    // turning) when the reels are not turning or the grid does not fit them. While a result is
    // being landed a further call only updates the gem number and the collection position.
    bool stopSpin(const Grid& result, const StopCallback& onStopped, int gemNumber, int collectionPosition);
    // Manual stop: the columns are told to stop one per stop tick.
    void forceStop();

    // Draws one winning line over the reels; `lift` puts the line's first `count` columns over it.
    void drawLine(const WinData& data, bool lift);
    // Draws pay line n of this column count's table (gone after 3.5 s).
    void drawLine(int line);
    // Stops, empties and removes a drawn line (a child of this panel) and puts the columns back at z 1.
    void clearLine(engine::Node* line);
    void removeCollection();

    // Shows only the column children that lie in the band around the reel window.
    void cullCells();
    void draw(engine::Renderer* renderer, const engine::Transform& transform, uint32_t flags) override;

    int getColumnCount() const { return columnCount; }
    int getThemeId() const { return themeId; }
    // Cells of column j (strip order, not owned).
    const std::vector<SlotSprite*>& getColumnCells(int column) const { return cells.at(column); }
    // Cells of pay line n (1-based) for a column count; empty when the table has no such line.
    static std::vector<int> payLineCells(int columnCount, int line);

    // Read by the screen.
    bool running = false;                 // from startSpin until the screen was told
    std::vector<SlotSprite*> visibleCells; // the last result's cells, column * 3 + row (not owned)
    unsigned reelSoundId = 0;             // the reel sound playing, kept by the screen (0: none)

    ~SlotPanel() override;

protected:
    SlotPanel() = default;
    bool initSlotPanel(int themeId, int columnCount);

private:
    void moveColItem(engine::Node* column);
    void changeColItem(engine::Node* column, const std::vector<int>& ids);
    void setColSpin(engine::Node* column);
    void setColSpinLoop(engine::Node* column);
    void endEaseBackIn(engine::Node* column);
    void stopSpinAction(engine::Node* column);
    void setColSpinStop(engine::Node* column);
    void endEaseBackOut(engine::Node* column);
    void checkRunning(engine::Node* column);
    void timer(float dt);
    void deleteColsData();
    void addLine(int line, const std::vector<int>& cells, float lastWait);
    int columnIndex(const engine::Node* column) const;

    StopCallback scene;
    int gemNumber = 0;
    std::vector<int> stripIndex;
    std::vector<bool> columnSpinning;
    std::vector<bool> stopRequested;
    std::vector<bool> columnLanding;      // between the start of a column's stop and its settling
    std::vector<float> stripTop;
    std::vector<float> stripHeight;
    std::vector<float> stopTime;
    bool stopping = false;
    Grid result;
    int collectionPosition = -1;
    int nextStopColumn = 0;
    float stopClock = 0;
    int themeId = 0;
    int columnCount = 0;

    std::vector<engine::Sprite*> columns;         // tag 7001 + j (owned by the panel as children)
    std::vector<std::vector<SlotSprite*>> cells;  // per column, strip order (owned by the column)
};
