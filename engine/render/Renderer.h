#pragma once
#include "render/FrameRecord.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Node;

// A queued piece of work for the renderer. The renderer does not own commands.
class RenderCommand {
public:
    virtual ~RenderCommand() = default;
    float getGlobalOrder() const { return _globalOrder; }
    void setGlobalOrder(float z) { _globalOrder = z; }
    // Runs at execution time, after the walk.
    virtual void execute(class Renderer& renderer) = 0;

protected:
    float _globalOrder = 0;
};

// A command whose function runs at execution time (reads and sets GL state such as the scissor).
class CustomCommand : public RenderCommand {
public:
    void init(float globalOrder) { _globalOrder = globalOrder; }
    std::function<void()> func;
    void execute(Renderer&) override {
        if (func) func();
    }
};

// A draw of one node: its entry is appended to the frame record when executed.
class DrawCommand : public RenderCommand {
public:
    FrameEntry entry; // filled by the node's draw() (everything but the clip and order)
    bool consumeOnExecute = false; // the renderer's own one-frame copies hand their entry over
    void execute(Renderer& renderer) override;
};

// Queues commands during the walk and executes them afterwards, stably sorted by global z.
class Renderer {
public:
    Renderer();
    ~Renderer();
    void addCommand(RenderCommand* command);
    // Queues a copy of the entry as a draw (for nodes that keep no command of their own).
    void addDraw(const FrameEntry& entry);
    void addDraw(FrameEntry&& entry);
    // Queues a draw of `node`: an entry as FrameEntry::make makes it, filled in a slot kept from an
    // earlier frame, for the caller to complete. The reference holds until the next draw is queued.
    FrameEntry& addDraw(const Node* node, const Transform& worldTransform, DrawKind kind);
    // The same with the entry's text and font (labels): see FrameEntry::assign.
    FrameEntry& addDraw(const Node* node, const Transform& worldTransform, DrawKind kind, const SharedString& text,
                        const SharedString& font);
    // Executes the queue into the frame record and clears the queue.
    void render();
    void clear();

    // Where draws go: the frame record, or a render texture's record between begin and end.
    // Commands added after pushTarget are queued apart; popTarget executes them into that record
    // (stably sorted by global z) at once, so the record is complete when it returns.
    void pushTarget(FrameRecord* record);
    void popTarget();
    // The record a command writes into while it executes.
    FrameRecord& currentTarget();

    const FrameRecord& lastFrame() const;
    void reset();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
