#include "base/Scheduler.h"

#include "2d/Node.h"

#include <algorithm>
#include <unordered_map>

namespace engine {

namespace {

// A timer is due when its accumulated time reaches the period within this tolerance, so that
// fixed float steps (two of 0.05 s for a 0.1 s timer) land on the expected frame.
const double kDueTolerance = 1e-6;

struct UpdateEntry {
    Node* target;
    uint64_t epoch; // registration mark: advances only in passes after a later step start
    bool dead = false;
};

struct TimerEntry {
    Node* target;
    std::string key;
    std::shared_ptr<Scheduler::Callback> callback; // held by the caller while it runs
    double interval = 0;
    double delay = 0;
    unsigned repeat = Scheduler::REPEAT_FOREVER;
    unsigned executed = 0;
    double elapsed = 0;
    bool inDelay = false;
    uint64_t epoch = 0;
    uint64_t generation = 0; // bumped when the same key is scheduled again
    bool dead = false;
};

// Keeps the target alive while one of its callbacks runs.
struct TargetHold {
    explicit TargetHold(Node* n) : node(n) { node->retain(); }
    ~TargetHold() { node->release(); }
    Node* node;
};

} // namespace

struct Scheduler::Impl {
    std::vector<std::shared_ptr<UpdateEntry>> updates;
    std::vector<std::shared_ptr<TimerEntry>> timers;
    std::unordered_map<const Node*, bool> paused;
    uint64_t epoch = 1;
    bool marked = false;

    bool isPaused(const Node* target) const {
        auto it = paused.find(target);
        return it != paused.end() && it->second;
    }
    bool hasEntries(const Node* target) const {
        for (const auto& u : updates)
            if (u->target == target) return true;
        for (const auto& t : timers)
            if (t->target == target) return true;
        return false;
    }
    // A target's first entry takes the paused state its node asks for; later ones share it.
    void notePaused(const Node* target, bool isPausedNow) {
        if (!hasEntries(target)) paused[target] = isPausedNow;
    }
    std::shared_ptr<TimerEntry> findTimer(const std::string& key, const Node* target) const {
        for (const auto& t : timers)
            if (t->target == target && t->key == key) return t;
        return nullptr;
    }
    void removeTimer(const std::shared_ptr<TimerEntry>& timer) {
        timer->dead = true;
        timers.erase(std::remove(timers.begin(), timers.end(), timer), timers.end());
    }
    void runTimer(const std::shared_ptr<TimerEntry>& timer, float dt);
};

void Scheduler::Impl::runTimer(const std::shared_ptr<TimerEntry>& timer, float dt) {
    Node* target = timer->target;
    if (isPaused(target)) return;
    const uint64_t generation = timer->generation;
    timer->elapsed += dt;
    bool calledThisPass = false;
    while (!timer->dead && timer->generation == generation && !isPaused(target)) {
        double period = timer->inDelay ? timer->delay : timer->interval;
        double handed;
        if (period <= 0) {
            // Every pass: one call with the pass's dt.
            if (calledThisPass) break;
            handed = dt;
            timer->elapsed = 0;
        } else {
            if (timer->elapsed < period - kDueTolerance) break;
            // Leftover time carries over, keeping calls on the grid start + delay + k × interval.
            handed = period;
            timer->elapsed -= period;
        }
        timer->inDelay = false;
        ++timer->executed;
        bool last = timer->repeat != REPEAT_FOREVER && timer->executed > timer->repeat;
        {
            TargetHold hold(target);
            std::shared_ptr<Callback> callback = timer->callback;
            (*callback)(static_cast<float>(handed));
            // Unscheduled or scheduled again inside its own callback: no further call this pass.
            if (timer->dead || timer->generation != generation) break;
            if (last) removeTimer(timer);
        } // the release here may destroy the target, which unschedules its timers
        if (last) break;
        calledThisPass = true;
    }
}

const unsigned Scheduler::REPEAT_FOREVER;

Scheduler::Scheduler() : _impl(new Impl) {}
Scheduler::~Scheduler() = default;

void Scheduler::scheduleUpdate(Node* target, bool paused) {
    if (!target || isUpdateScheduled(target)) return;
    _impl->notePaused(target, paused);
    auto entry = std::make_shared<UpdateEntry>();
    entry->target = target;
    entry->epoch = _impl->epoch;
    _impl->updates.push_back(entry);
}

void Scheduler::unscheduleUpdate(Node* target) {
    auto& updates = _impl->updates;
    for (auto it = updates.begin(); it != updates.end(); ++it) {
        if ((*it)->target == target) {
            (*it)->dead = true;
            updates.erase(it);
            return;
        }
    }
}

bool Scheduler::isUpdateScheduled(const Node* target) const {
    for (const auto& u : _impl->updates)
        if (u->target == target) return true;
    return false;
}

void Scheduler::schedule(const Callback& callback, Node* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    if (!target || !callback) return;
    std::shared_ptr<TimerEntry> timer = _impl->findTimer(key, target);
    if (!timer) {
        _impl->notePaused(target, paused);
        timer = std::make_shared<TimerEntry>();
        timer->target = target;
        timer->key = key;
        _impl->timers.push_back(timer);
    } else {
        // Same key: one entry, new settings, counting again from now.
        ++timer->generation;
    }
    timer->callback = std::make_shared<Callback>(callback);
    timer->interval = std::max(0.0f, interval);
    timer->delay = std::max(0.0f, delay);
    timer->repeat = repeat;
    timer->executed = 0;
    timer->elapsed = 0;
    timer->inDelay = timer->delay > 0;
    timer->epoch = _impl->epoch;
}

void Scheduler::unschedule(const std::string& key, Node* target) {
    std::shared_ptr<TimerEntry> timer = _impl->findTimer(key, target);
    if (timer) _impl->removeTimer(timer);
}

bool Scheduler::isScheduled(const std::string& key, const Node* target) const {
    return _impl->findTimer(key, target) != nullptr;
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    // A target's first entry records its paused state, so a target without one has no entries.
    if (_impl->paused.find(target) == _impl->paused.end()) return;
    auto& timers = _impl->timers;
    for (auto& t : timers)
        if (t->target == target) t->dead = true;
    timers.erase(std::remove_if(timers.begin(), timers.end(), [](const auto& t) { return t->dead; }), timers.end());
    unscheduleUpdate(target);
    _impl->paused.erase(target);
}

void Scheduler::pauseTarget(Node* target) { _impl->paused[target] = true; }

void Scheduler::resumeTarget(Node* target) {
    auto it = _impl->paused.find(target);
    if (it != _impl->paused.end()) it->second = false;
}

bool Scheduler::isTargetPaused(const Node* target) const { return _impl->isPaused(target); }

void Scheduler::markStepStart() {
    ++_impl->epoch;
    _impl->marked = true;
}

void Scheduler::update(float dt) {
    if (!_impl->marked) markStepStart();
    _impl->marked = false;
    const uint64_t passEpoch = _impl->epoch;
    if (dt < 0) dt = 0;

    // Snapshots: callbacks may add and remove entries; removed ones are marked dead.
    std::vector<std::shared_ptr<UpdateEntry>> updates = _impl->updates;
    for (const auto& u : updates) {
        if (u->dead || u->epoch >= passEpoch || _impl->isPaused(u->target)) continue;
        TargetHold hold(u->target);
        u->target->update(dt);
    }

    std::vector<std::shared_ptr<TimerEntry>> timers = _impl->timers;
    for (const auto& t : timers) {
        if (t->dead || t->epoch >= passEpoch) continue;
        _impl->runTimer(t, dt);
    }
}

void Scheduler::reset() {
    for (auto& u : _impl->updates) u->dead = true;
    for (auto& t : _impl->timers) t->dead = true;
    // Move out first: destroying callbacks can release nodes that unschedule themselves.
    std::vector<std::shared_ptr<UpdateEntry>> updates;
    std::vector<std::shared_ptr<TimerEntry>> timers;
    updates.swap(_impl->updates);
    timers.swap(_impl->timers);
    _impl->paused.clear();
    timers.clear();
    updates.clear();
}

} // namespace engine
