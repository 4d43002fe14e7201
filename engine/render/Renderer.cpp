#include "render/Renderer.h"

#include "base/Director.h"
#include "base/Log.h"
#include "render/GLView.h"

#include <algorithm>
#include <deque>

namespace engine {

namespace {
bool isEmpty(const Rect& r) { return !(r.size.width > 0) || !(r.size.height > 0); }
} // namespace

void DrawCommand::execute(Renderer& renderer) {
    FrameRecord& record = renderer.currentTarget();
    FrameEntry stamped = consumeOnExecute ? std::move(entry) : entry;
    stamped.globalZ = _globalOrder;
    stamped.order = static_cast<int>(record.entries.size());
    stamped.frameNumber = Director::getInstance()->getTotalFrames();
    GLView* view = Director::getInstance()->getOpenGLView();
    stamped.scissorEnabled = view && view->isScissorEnabled();
    if (stamped.scissorEnabled) {
        stamped.scissorRect = view->getScissorRect();
        Rect visible = stamped.worldRect.intersection(stamped.scissorRect);
        stamped.visibleRect = isEmpty(visible) ? Rect::ZERO : visible;
    } else {
        stamped.scissorRect = Rect::ZERO;
        stamped.visibleRect = stamped.worldRect;
    }
    record.entries.push_back(std::move(stamped));
}

struct Renderer::Impl {
    // One level per target: the frame at the bottom, then each render texture between begin and end.
    struct Level {
        FrameRecord* record;
        std::vector<RenderCommand*> queue;
    };
    FrameRecord frame;
    std::vector<Level> levels;
    // The record being written while a level executes.
    std::vector<FrameRecord*> executing;
    // The addDraw copies, side by side in queueing order (a deque keeps their addresses). The first
    // `used` are queued; the rest are kept from earlier frames, so that a steady frame allocates none.
    std::deque<DrawCommand> copies;
    std::size_t used = 0;

    Impl() { levels.push_back({&frame, {}}); }

    // Once nothing is queued anywhere, every copy is free again.
    void releaseCopies() {
        if (executing.empty() && levels.size() == 1 && levels.back().queue.empty()) used = 0;
    }

    // Runs a level's queue in order, stably sorted by global z, into its record.
    void execute(Renderer& renderer, Level& level) {
        auto byZ = [](const RenderCommand* a, const RenderCommand* b) { return a->getGlobalOrder() < b->getGlobalOrder(); };
        // Most frames queue everything at one global z: a sorted queue is left as it is.
        if (!std::is_sorted(level.queue.begin(), level.queue.end(), byZ))
            std::stable_sort(level.queue.begin(), level.queue.end(), byZ);
        level.record->frameNumber = Director::getInstance()->getTotalFrames();
        executing.push_back(level.record);
        for (RenderCommand* command : level.queue) command->execute(renderer);
        executing.pop_back();
    }
};

Renderer::Renderer() : _impl(new Impl) {}

Renderer::~Renderer() = default;

void Renderer::addCommand(RenderCommand* command) {
    if (command) _impl->levels.back().queue.push_back(command);
}

void Renderer::addDraw(const FrameEntry& entry) { addDraw(FrameEntry(entry)); }

void Renderer::addDraw(FrameEntry&& entry) {
    Impl& m = *_impl;
    if (m.used == m.copies.size()) m.copies.emplace_back();
    DrawCommand& copy = m.copies[m.used++];
    copy.setGlobalOrder(entry.globalZ);
    copy.entry = std::move(entry);
    copy.consumeOnExecute = true;
    m.levels.back().queue.push_back(&copy);
}

void Renderer::render() {
    while (_impl->levels.size() > 1) {
        engineError("Renderer: a render target was not popped before the frame was rendered");
        popTarget();
    }
    Impl::Level level = std::move(_impl->levels.back());
    _impl->levels.back() = {&_impl->frame, {}};
    _impl->frame.clear();
    _impl->execute(*this, level);
    // The next frame's queue keeps this one's room.
    level.queue.clear();
    Impl::Level& next = _impl->levels.back();
    if (next.queue.empty()) next.queue.swap(level.queue);
    _impl->releaseCopies();
}

void Renderer::clear() {
    _impl->levels.resize(1);
    _impl->levels.back().queue.clear();
    _impl->releaseCopies();
}

void Renderer::pushTarget(FrameRecord* record) {
    if (!record) {
        engineError("Renderer: null render target");
        return;
    }
    _impl->levels.push_back({record, {}});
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
    if (!_impl->executing.empty()) return *_impl->executing.back();
    return *_impl->levels.back().record;
}

const FrameRecord& Renderer::lastFrame() const { return _impl->frame; }

void Renderer::reset() {
    _impl->executing.clear();
    clear();
    _impl->copies.clear();
    _impl->used = 0;
    _impl->frame.clear();
    _impl->frame.frameNumber = 0;
}

} // namespace engine
