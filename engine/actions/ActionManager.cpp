#include "actions/ActionManager.h"

#include "2d/Node.h"
#include "actions/Action.h"
#include "base/Log.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

struct Record {
    Action* action = nullptr; // retained while the record is live
    uint64_t serial = 0;      // pass counter at registration; advanced only by later passes
    bool started = false;
    bool removed = false;
};

struct Entry {
    Node* target = nullptr;
    std::vector<Record> actions;
    bool paused = false;
    bool dead = false; // forgotten by removeAllActionsFromTarget during a pass; dropped afterwards
    bool dirty = false; // queued for the next prune
};

// A node whose count reached zero is inside its destructor: its actions are released without
// stop(), because a stop that touches the target would touch a half-destroyed node.
bool isDying(const Node* node) { return node->getReferenceCount() == 0; }

} // namespace

struct ActionManager::Impl {
    std::vector<std::unique_ptr<Entry>> targets; // order of first action
    std::unordered_map<const Node*, Entry*> byNode;
    uint64_t serial = 0;
    bool frameBegun = false;
    int passDepth = 0;
    // Entries with removed records or a changed state, for the next prune; only these are visited,
    // so removing one node's actions costs that node's, not the whole list's.
    std::vector<Entry*> dirty;
    std::size_t deadCount = 0; // dead entries still in `targets`

    Entry* find(const Node* target) const {
        auto it = byNode.find(target);
        return it == byNode.end() ? nullptr : it->second;
    }

    Entry* findOrCreate(Node* target, bool paused) {
        if (Entry* e = find(target)) return e;
        targets.push_back(std::make_unique<Entry>());
        Entry* e = targets.back().get();
        e->target = target;
        e->paused = paused;
        byNode[target] = e;
        return e;
    }

    // Marks the record removed and hands its action to `out` for stop and release once the
    // bookkeeping is consistent again (a release can re-enter the manager).
    void takeRecord(Entry* e, std::size_t index, std::vector<Action*>& out) {
        Record& r = e->actions[index];
        if (r.removed) return;
        r.removed = true;
        out.push_back(r.action);
        markDirty(e);
    }

    void markDirty(Entry* e) {
        if (e->dirty) return;
        e->dirty = true;
        dirty.push_back(e);
    }

    void finish(Node* target, std::vector<Action*>& taken) {
        bool dying = target && isDying(target);
        if (passDepth == 0) prune();
        for (Action* a : taken) {
            if (!dying) {
                a->stop();
            } else if (a->getTarget() == target) {
                a->setTarget(nullptr);
            }
            a->release();
        }
    }

    void prune() {
        if (dirty.empty()) return;
        std::vector<Entry*> queued;
        queued.swap(dirty);
        for (Entry* e : queued) {
            e->dirty = false;
            if (e->dead) {
                ++deadCount;
                continue;
            }
            auto& list = e->actions;
            std::size_t w = 0;
            for (std::size_t r = 0; r < list.size(); ++r)
                if (!list[r].removed) list[w++] = list[r];
            list.resize(w);
            if (list.empty() && !e->paused) {
                byNode.erase(e->target);
                e->dead = true;
                ++deadCount;
            }
        }
        // The list keeps its order; dead entries go once they are half of it.
        if (deadCount * 2 < targets.size() + 16) return;
        targets.erase(std::remove_if(targets.begin(), targets.end(), [](const auto& e) { return e->dead; }),
                      targets.end());
        deadCount = 0;
    }

    bool isRunningSomewhere(const Action* action) const {
        for (const auto& e : targets) {
            if (e->dead) continue;
            for (const Record& r : e->actions)
                if (!r.removed && r.action == action) return true;
        }
        return false;
    }
};

ActionManager::ActionManager() : _impl(std::make_unique<Impl>()) {}

ActionManager::~ActionManager() { reset(); }

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        engineError("ActionManager::addAction: null %s", action ? "target" : "action");
        return;
    }
    // Fast path: a fresh or finished action has no target.
    if (action->getTarget() && _impl->isRunningSomewhere(action)) {
        engineError("ActionManager::addAction: the action is already running");
        return;
    }
    Entry* e = _impl->findOrCreate(target, paused);
    Record r;
    r.action = action;
    r.serial = _impl->serial;
    action->retain();
    action->setTarget(target);
    e->actions.push_back(r);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* e = _impl->find(target);
    if (!e) return;
    std::vector<Action*> taken;
    for (std::size_t i = 0; i < e->actions.size(); ++i) _impl->takeRecord(e, i, taken);
    _impl->byNode.erase(target);
    e->dead = true;
    _impl->markDirty(e);
    _impl->finish(target, taken);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (std::size_t t = 0; t < _impl->targets.size(); ++t) {
        Entry* e = _impl->targets[t].get();
        if (e->dead) continue;
        for (std::size_t i = 0; i < e->actions.size(); ++i) {
            if (e->actions[i].removed || e->actions[i].action != action) continue;
            std::vector<Action*> taken;
            _impl->takeRecord(e, i, taken);
            _impl->finish(e->target, taken);
            return;
        }
    }
}

void ActionManager::removeActionsByTag(int tag, Node* target) {
    if (tag == Action::INVALID_TAG) return;
    Entry* e = _impl->find(target);
    if (!e) return;
    std::vector<Action*> taken;
    for (std::size_t i = 0; i < e->actions.size(); ++i)
        if (!e->actions[i].removed && e->actions[i].action->getTag() == tag) _impl->takeRecord(e, i, taken);
    _impl->finish(target, taken);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (tag == Action::INVALID_TAG) return nullptr;
    Entry* e = _impl->find(target);
    if (!e) return nullptr;
    for (const Record& r : e->actions)
        if (!r.removed && r.action->getTag() == tag) return r.action;
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Entry* e = _impl->find(target);
    if (!e) return 0;
    std::size_t n = 0;
    for (const Record& r : e->actions)
        if (!r.removed) ++n;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (!target) return;
    _impl->findOrCreate(target, true)->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    Entry* e = _impl->find(target);
    if (!e) return;
    e->paused = false;
    _impl->markDirty(e);
    if (_impl->passDepth == 0) _impl->prune();
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Entry* e = _impl->find(target);
    return e && e->paused;
}

void ActionManager::beginFrame() {
    ++_impl->serial;
    _impl->frameBegun = true;
}

void ActionManager::update(float dt) {
    Impl& m = *_impl;
    if (!m.frameBegun) ++m.serial;
    m.frameBegun = false;
    const uint64_t pass = m.serial;
    ++m.passDepth;
    // Targets first given an action during this pass are appended and have nothing due yet.
    const std::size_t targetCount = m.targets.size();
    for (std::size_t t = 0; t < targetCount; ++t) {
        Entry* e = m.targets[t].get();
        if (e->dead || e->paused) continue;
        Node* node = e->target;
        // Held so that a callback removing or releasing its own node frees it only afterwards.
        node->retain();
        for (std::size_t i = 0; i < e->actions.size(); ++i) {
            if (e->dead || e->paused) break;
            if (e->actions[i].removed || e->actions[i].serial >= pass) continue;
            Action* a = e->actions[i].action;
            a->retain();
            if (!e->actions[i].started) {
                e->actions[i].started = true;
                a->startWithTarget(node);
            }
            if (!e->actions[i].removed) a->step(dt);
            if (!e->dead && !e->actions[i].removed && a->isDone()) {
                std::vector<Action*> taken;
                m.takeRecord(e, i, taken);
                m.finish(node, taken);
            }
            a->release();
        }
        node->release();
    }
    --m.passDepth;
    if (m.passDepth == 0) m.prune();
}

void ActionManager::reset() {
    Impl& m = *_impl;
    std::vector<std::pair<Node*, Action*>> taken;
    for (auto& e : m.targets) {
        if (e->dead) continue;
        for (Record& r : e->actions) {
            if (r.removed) continue;
            r.removed = true;
            taken.emplace_back(e->target, r.action);
        }
        e->dead = true;
        m.markDirty(e.get());
    }
    m.byNode.clear();
    if (m.passDepth == 0) m.prune();
    for (auto& p : taken) {
        if (!isDying(p.first)) p.second->stop();
        p.second->release();
    }
}

} // namespace engine
