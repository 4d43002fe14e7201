#include "render/Renderer.h"

#include "base/Director.h"
#include "base/Log.h"
#include "render/GLView.h"

#include <algorithm>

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
        std::vector<std::unique_ptr<DrawCommand>> copies; // the addDraw copies, kept for the frame
    };
    FrameRecord frame;
    std::vector<Level> levels;
    // The record being written while a level executes.
    std::vector<FrameRecord*> executing;
    // Draw copies of earlier frames, reused so that a frame allocates none once the tree is steady.
    std::vector<std::unique_ptr<DrawCommand>> spare;

    Impl() { levels.push_back({&frame, {}, {}}); }

    // Runs a level's queue in order, stably sorted by global z, into its record.
    void execute(Renderer& renderer, Level& level) {
        std::stable_sort(level.queue.begin(), level.queue.end(), [](const RenderCommand* a, const RenderCommand* b) {
            return a->getGlobalOrder() < b->getGlobalOrder();
        });
        level.record->frameNumber = Director::getInstance()->getTotalFrames();
        executing.push_back(level.record);
        for (RenderCommand* command : level.queue) command->execute(renderer);
        executing.pop_back();
        for (auto& copy : level.copies) spare.push_back(std::move(copy));
    }
};

Renderer::Renderer() : _impl(new Impl) {}

Renderer::~Renderer() = default;

void Renderer::addCommand(RenderCommand* command) {
    if (command) _impl->levels.back().queue.push_back(command);
}

void Renderer::addDraw(const FrameEntry& entry) { addDraw(FrameEntry(entry)); }

void Renderer::addDraw(FrameEntry&& entry) {
    std::unique_ptr<DrawCommand> copy;
    if (_impl->spare.empty()) {
        copy = std::make_unique<DrawCommand>();
    } else {
        copy = std::move(_impl->spare.back());
        _impl->spare.pop_back();
    }
    copy->setGlobalOrder(entry.globalZ);
    copy->entry = std::move(entry);
    copy->consumeOnExecute = true;
    auto& level = _impl->levels.back();
    level.queue.push_back(copy.get());
    level.copies.push_back(std::move(copy));
}

void Renderer::render() {
    while (_impl->levels.size() > 1) {
        engineError("Renderer: a render target was not popped before the frame was rendered");
        popTarget();
    }
    Impl::Level level = std::move(_impl->levels.back());
    _impl->levels.back() = {&_impl->frame, {}, {}};
    _impl->frame.clear();
    _impl->execute(*this, level);
    // The next frame's queue keeps this one's room.
    level.queue.clear();
    level.copies.clear();
    Impl::Level& next = _impl->levels.back();
    if (next.queue.empty() && next.copies.empty()) {
        next.queue.swap(level.queue);
        next.copies.swap(level.copies);
    }
}

void Renderer::clear() {
    _impl->levels.resize(1);
    _impl->levels.back().queue.clear();
    _impl->levels.back().copies.clear();
}

void Renderer::pushTarget(FrameRecord* record) {
    if (!record) {
        engineError("Renderer: null render target");
        return;
    }
    _impl->levels.push_back({record, {}, {}});
}

void Renderer::popTarget() {
    if (_impl->levels.size() <= 1) {
        engineError("Renderer: popTarget without pushTarget");
        return;
    }
    Impl::Level level = std::move(_impl->levels.back());
    _impl->levels.pop_back();
    _impl->execute(*this, level);
}

FrameRecord& Renderer::currentTarget() {
    if (!_impl->executing.empty()) return *_impl->executing.back();
    return *_impl->levels.back().record;
}

const FrameRecord& Renderer::lastFrame() const { return _impl->frame; }

void Renderer::reset() {
    clear();
    _impl->spare.clear();
    _impl->executing.clear();
    _impl->frame.clear();
    _impl->frame.frameNumber = 0;
}

} // namespace engine
