#include "render/Renderer.h"

#include "base/Director.h"
#include "base/Log.h"
#include "render/GLView.h"

#include <algorithm>
#include <deque>

namespace engine {

namespace {
// The clip in force: what an entry records of the view's scissor.
struct Clip {
    bool enabled = false;
    Rect rect;
    bool operator==(const Clip& o) const { return enabled == o.enabled && (!enabled || rect == o.rect); }
};

Clip currentClip() {
    GLView* view = Director::getInstance()->getOpenGLView();
    Clip clip;
    clip.enabled = view && view->isScissorEnabled();
    if (clip.enabled) clip.rect = view->getScissorRect();
    return clip;
}

// Clip, order and frame stamps of an entry as it executes into a record at position `order`.
void stamp(FrameEntry& e, float globalZ, int order, uint64_t frame, const Clip& clip) {
    e.globalZ = globalZ;
    e.order = order;
    e.frameNumber = frame;
    e.setClip(clip.enabled, clip.rect);
}

void stamp(FrameEntry& e, float globalZ, int order) {
    stamp(e, globalZ, order, Director::getInstance()->getTotalFrames(), currentClip());
}
} // namespace

void DrawCommand::execute(Renderer& renderer) {
    FrameRecord& record = renderer.currentTarget();
    int order = static_cast<int>(record.entries.size());
    if (consumeOnExecute)
        record.entries.push_back(std::move(entry));
    else
        record.entries.push_back(entry);
    record.entries.back().markExtrasSet(); // filled by hand
    stamp(record.entries.back(), _globalOrder, order);
}

struct Renderer::Impl {
    // An addDraw: the entry waits in its level's `pending`, at `index`.
    struct PendingDraw : RenderCommand {
        Impl* impl = nullptr;
        std::size_t index = 0;
        void execute(Renderer&) override { impl->executePending(*this); }
    };
    // One level per target: the frame at the bottom, then each render texture between begin and end.
    struct Level {
        explicit Level(FrameRecord* target) : record(target) {}
        FrameRecord* record;
        std::vector<RenderCommand*> queue;
        // The addDraw entries in queueing order. While the queue holds nothing else that records
        // (custom commands record nothing) and needs no sort, execution order is queueing order:
        // the vector then becomes the record's entries as it is, stamped in place, instead of
        // every entry being copied again.
        // Only the first `count` are queued; the slots after them hold entries of an earlier frame,
        // kept so that a steady frame assigns its entries over the same ones instead of building
        // and destroying each (their strings' counts live all over memory).
        std::vector<FrameEntry> pending;
        bool inQueueOrder = true;
        bool inPlace = false; // set while executing: `pending` is the record's storage
        std::size_t count = 0;

        // A big frame outgrows the caches, and stamping its entries at execution would read them
        // all a second time. While the queue holds only addDraw commands in ascending global z,
        // each entry is stamped as the walk queues the next one (it is complete then and still
        // in cache), with the clip in force at the walk; execution then only checks that the
        // clip and the frame are still those. Anything else falls back to stamping at execution.
        bool onlyDraws = true;        // no addCommand on this level
        bool ascending = true;        // the draws' global orders never went down
        float lastOrder = 0;
        std::size_t stamped = 0;      // slots [0, stamped) carry their final stamps
        bool stampsValid = true;      // every early stamp used `stampClip` and `stampFrame`
        Clip stampClip;
        uint64_t stampFrame = 0;

        FrameEntry& nextSlot() {
            if (count == pending.size()) pending.emplace_back();
            return pending[count++];
        }

        void resetStamps() {
            onlyDraws = ascending = stampsValid = true;
            lastOrder = 0;
            stamped = 0;
        }

        // The draw in slot `index` was queued with this global order.
        void noteOrder(std::size_t index, float order) {
            if (index > 0 && order < lastOrder) ascending = false;
            lastOrder = order;
        }

        // Stamps the slots before `end` that have not been, as they will execute in place.
        void stampUpTo(std::size_t end) {
            if (!onlyDraws || !ascending || !stampsValid || stamped >= end) return;
            Clip clip = currentClip();
            uint64_t frame = Director::getInstance()->getTotalFrames();
            if (stamped == 0) {
                stampClip = clip;
                stampFrame = frame;
            } else if (!(clip == stampClip) || frame != stampFrame) {
                stampsValid = false;
                return;
            }
            // Only draws are queued: the queue's i-th command is slot i's.
            for (; stamped < end; ++stamped)
                stamp(pending[stamped], queue[stamped]->getGlobalOrder(), static_cast<int>(stamped), frame, clip);
        }
    };
    FrameRecord frame;
    std::vector<Level> levels;
    // The levels being executed.
    std::vector<Level*> executing;
    // The addDraw commands (a deque keeps their addresses). The first `used` are queued; the rest
    // are kept from earlier frames, so that a steady frame allocates none.
    std::deque<PendingDraw> draws;
    std::size_t used = 0;

    Impl() { levels.emplace_back(&frame); }

    // Queues a draw command over the current level's next entry slot; the caller fills the slot,
    // then gives the command the slot's global order.
    PendingDraw& queueDraw(FrameEntry*& slot) {
        if (used == draws.size()) draws.emplace_back();
        PendingDraw& draw = draws[used++];
        Level& level = levels.back();
        draw.impl = this;
        draw.index = level.count;
        // The slot queued before this one is complete now.
        if (level.count > 0) checkExtras(level.pending[level.count - 1]);
        level.stampUpTo(level.count);
        slot = &level.nextSlot();
        level.queue.push_back(&draw);
        return draw;
    }

    // A draw of a kind without text style, line rects, segment or particle fields must leave them
    // alone: the next frame's assign over its slot would not reset them (checked in debug builds).
    static void checkExtras(const FrameEntry& e) {
#ifndef NDEBUG
        if (!e._extrasSet && !e.extrasAtDefaults())
            engineError("Renderer: a draw of kind %d set fields its kind does not record", static_cast<int>(e.kind));
#else
        (void)e;
#endif
    }

    // Once nothing is queued anywhere, every command is free again.
    void releaseCopies() {
        if (executing.empty() && levels.size() == 1 && levels.back().queue.empty()) used = 0;
    }

    void executePending(const PendingDraw& draw) {
        Level& level = *executing.back();
        FrameRecord& record = *level.record;
        if (level.inPlace) {
            stamp(record.entries[draw.index], draw.getGlobalOrder(), static_cast<int>(draw.index));
            return;
        }
        int order = static_cast<int>(record.entries.size());
        record.entries.push_back(std::move(level.pending[draw.index]));
        stamp(record.entries.back(), draw.getGlobalOrder(), order);
    }

    // Runs a level's queue in order, stably sorted by global z, into its record.
    void execute(Renderer& renderer, Level& level) {
        auto byZ = [](const RenderCommand* a, const RenderCommand* b) { return a->getGlobalOrder() < b->getGlobalOrder(); };
        // Most frames queue everything at one global z: a sorted queue is left as it is.
        bool sorted = level.onlyDraws && level.ascending;
        if (!sorted && !std::is_sorted(level.queue.begin(), level.queue.end(), byZ)) {
            std::stable_sort(level.queue.begin(), level.queue.end(), byZ);
            level.inQueueOrder = false;
        }
        level.record->frameNumber = Director::getInstance()->getTotalFrames();
        level.pending.resize(level.count);
        level.inPlace = level.inQueueOrder && level.record->entries.empty();
        // Stamped early, in place, under the clip in force now: nothing is left to execute.
        if (level.count > 0) checkExtras(level.pending[level.count - 1]);
        level.stampUpTo(level.count);
        bool done = level.inPlace && level.onlyDraws && level.ascending && level.stampsValid &&
                    level.stamped == level.count && (level.count == 0 || (currentClip() == level.stampClip &&
                                                                          level.stampFrame == level.record->frameNumber));
        if (level.inPlace)
            level.record->entries.swap(level.pending);
        else
            level.record->entries.reserve(level.record->entries.size() + level.count);
        if (!done) {
            executing.push_back(&level);
            for (RenderCommand* command : level.queue) command->execute(renderer);
            executing.pop_back();
        }
        level.pending.clear();
        level.count = 0;
        level.resetStamps();
    }
};

Renderer::Renderer() : _impl(new Impl) {}

Renderer::~Renderer() = default;

void Renderer::addCommand(RenderCommand* command) {
    if (!command) return;
    Impl::Level& level = _impl->levels.back();
    // Anything but a custom command may record entries of its own between the pending ones.
    if (level.inQueueOrder && !dynamic_cast<CustomCommand*>(command)) level.inQueueOrder = false;
    // It may change the clip between draws, or come in at another global z.
    level.onlyDraws = false;
    level.queue.push_back(command);
}

void Renderer::addDraw(const FrameEntry& entry) { addDraw(FrameEntry(entry)); }

void Renderer::addDraw(FrameEntry&& entry) {
    FrameEntry* slot = nullptr;
    Impl::PendingDraw& draw = _impl->queueDraw(slot);
    *slot = std::move(entry);
    slot->markExtrasSet(); // filled by hand
    draw.setGlobalOrder(slot->globalZ);
    _impl->levels.back().noteOrder(draw.index, slot->globalZ);
}

FrameEntry& Renderer::addDraw(const Node* node, const Transform& worldTransform, DrawKind kind) {
    static const SharedString none;
    return addDraw(node, worldTransform, kind, none, none);
}

FrameEntry& Renderer::addDraw(const Node* node, const Transform& worldTransform, DrawKind kind,
                              const SharedString& text, const SharedString& font) {
    FrameEntry* slot = nullptr;
    Impl::PendingDraw& draw = _impl->queueDraw(slot);
    slot->assign(node, worldTransform, kind, text, font);
    draw.setGlobalOrder(slot->globalZ);
    _impl->levels.back().noteOrder(draw.index, slot->globalZ);
    return *slot;
}

void Renderer::render() {
    while (_impl->levels.size() > 1) {
        engineError("Renderer: a render target was not popped before the frame was rendered");
        popTarget();
    }
    Impl::Level level = std::move(_impl->levels.back());
    _impl->levels.back() = Impl::Level(&_impl->frame);
    // The last frame's entries become the next frame's slots (when this one takes the pending
    // ones as they are); otherwise they go and the record keeps their room.
    std::vector<FrameEntry> spare;
    if (level.inQueueOrder)
        spare.swap(_impl->frame.entries);
    else
        _impl->frame.clear();
    _impl->execute(*this, level);
    // The next frame's queue and pending entries keep this one's room.
    level.queue.clear();
    Impl::Level& next = _impl->levels.back();
    if (next.queue.empty()) next.queue.swap(level.queue);
    if (next.count == 0) {
        if (spare.capacity() > level.pending.capacity())
            next.pending.swap(spare);
        else
            next.pending.swap(level.pending);
    }
    _impl->releaseCopies();
}

void Renderer::clear() {
    _impl->levels.erase(_impl->levels.begin() + 1, _impl->levels.end());
    Impl::Level& level = _impl->levels.back();
    level.queue.clear();
    level.pending.clear();
    level.count = 0;
    level.inQueueOrder = true;
    level.resetStamps();
    _impl->releaseCopies();
}

void Renderer::pushTarget(FrameRecord* record) {
    if (!record) {
        engineError("Renderer: null render target");
        return;
    }
    _impl->levels.emplace_back(record);
}

void Renderer::popTarget() {
    if (_impl->levels.size() <= 1) {
        engineError("Renderer: popTarget without pushTarget");
        return;
    }
    Impl::Level level = std::move(_impl->levels.back());
    _impl->levels.pop_back();
    _impl->execute(*this, level);
    _impl->releaseCopies();
}

FrameRecord& Renderer::currentTarget() {
    if (!_impl->executing.empty()) return *_impl->executing.back()->record;
    return *_impl->levels.back().record;
}

const FrameRecord& Renderer::lastFrame() const { return _impl->frame; }

void Renderer::reset() {
    _impl->executing.clear();
    clear();
    _impl->draws.clear();
    _impl->used = 0;
    _impl->frame.clear();
    _impl->frame.frameNumber = 0;
}

} // namespace engine
