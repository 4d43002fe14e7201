/*
 * Keeps the scene graph's tree: a parent holds its children in a list sorted by local z, and each
 * child has a plain pointer back. Joining a running parent sends a child through the enter hooks,
 * leaving sends a running one through the exit hooks, and both bring its displayed colour and
 * opacity up to date where the parent cascades. Timers, actions and listeners sit in the
 * director's managers under the node's address, and the running and paused flags decide whether
 * they are live. A frame enters through visit(), which composes transforms downwards and draws in
 * z order.
 */
#include "2d/Node.h"

#include "2d/Scene.h"
#include "actions/Action.h"
#include "actions/ActionManager.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/NodeRegistry.h"
#include "base/Scheduler.h"
#include "input/EventDispatcher.h"
#include "input/Touch.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cxxabi.h>
#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace engine {

namespace {

// Visit order of draws across the whole process; only its ordering matters.
uint32_t g_orderOfArrival = 0;

Scheduler* scheduler() { return Director::getInstance()->getScheduler(); }
ActionManager* actionManager() { return Director::getInstance()->getActionManager(); }
EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

// Index after every child whose local z is <= z: keeps the list sorted and stable among equal z.
std::size_t insertionIndex(const std::vector<Node*>& list, int z) {
    // The scan starts at the back, so adding at the highest z costs one comparison. For z values
    // -1, 0, 0, 2 and a new 0, i goes from 4 to 3 and stops there, which puts the newcomer after
    // the older zeros.
    std::size_t i = list.size();
    while (i > 0 && list[i - 1]->getLocalZOrder() > z) --i;
    return i;
}

} // namespace

// The in-class initialisers are only declarations; these definitions give the constants storage,
// needed when one is bound to a reference.
const int Node::INVALID_TAG;
const unsigned Node::REPEAT_FOREVER;

Node::Node() { _registrySerial = NodeRegistry::add(this); }

Node::~Node() {
    NodeRegistry::remove(this);
    // Children that live on (retained elsewhere) lose their parent.
    for (Node* child : _children) child->_parent = nullptr;
    _children.clear();
    // The field is cleared before the release, because the release may destroy the object and run
    // code that looks back at this node.
    if (_userObject) {
        Ref* object = _userObject;
        _userObject = nullptr;
        object->release();
    }
    // The managers know this node by its address, so its entries must go before the memory does. A
    // node removed without cleanup still has its timers and actions at this point.
    Director* director = Director::getInstance();
    director->getScheduler()->unscheduleAllForTarget(this);
    director->getActionManager()->removeAllActionsFromTarget(this);
    director->getEventDispatcher()->removeEventListenersForTarget(this);
}

// The result is autoreleased: a caller that wants to keep it must retain it or add it to a parent.
Node* Node::create() {
    Node* node = new (std::nothrow) Node();
    if (node && node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool Node::init() { return true; }

// ---- Tree

void Node::addChild(Node* child) { addChild(child, child ? child->_localZOrder : 0); }

// The null check is repeated here because forwarding reads the child's tag.
void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        engineError("Node::addChild: null child");
        return;
    }
    addChild(child, localZOrder, child->_tag);
}

// The other overloads end up here. A refused child is reported and the tree stays as it was.
void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) {
        engineError("Node::addChild: null child");
        return;
    }
    if (child->_parent) {
        engineError("Node::addChild: %s already has a parent", child->getDescription().c_str());
        return;
    }
    if (child == this) {
        engineError("Node::addChild: a node cannot be its own child");
        return;
    }
    // Tag, z, parent and displayed values are all set before onEnter, so the hook sees the child
    // in its final place.
    child->_tag = tag;
    insertChild(child, localZOrder);
    if (_cascadeOpacityEnabled) child->updateDisplayedOpacity(_displayedOpacity);
    if (_cascadeColorEnabled) child->updateDisplayedColor(_displayedColor);
    if (_running) {
        child->onEnter();
        // The second hook goes out only if the first one left the child here and running.
        if (child->_parent == this && child->_running) child->onEnterTransitionDidFinish();
    }
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) {
        engineError("Node::addChild: null child");
        return;
    }
    child->setName(name);
    addChild(child, localZOrder, child->_tag);
}

// Only links the child in: no hooks and no colour or opacity update, which are the caller's work.
void Node::insertChild(Node* child, int z) {
    child->_localZOrder = z;
    child->_parent = this;
    _children.insert(insertionIndex(_children.raw(), z), child);
}

Node* Node::getChildByTag(int tag) const {
    if (tag == INVALID_TAG) return nullptr;
    for (Node* child : _children)
        if (child->_tag == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (Node* child : _children)
        if (child->_name == name) return child;
    return nullptr;
}

void Node::detachChild(Node* child, bool cleanup) {
    if (cleanup) child->cleanup();
    if (child->_parent != this) return; // the cleanup moved it elsewhere
    // Takes the parent's share out again. A child of opacity 200 under a cascading parent at 128
    // shows 200 * 128 / 255 = 100; passing the neutral 255 brings it back to 200.
    if (_cascadeOpacityEnabled) child->updateDisplayedOpacity(255);
    if (_cascadeColorEnabled) child->updateDisplayedColor(Color3B::WHITE);
    child->_parent = nullptr;
    _children.eraseObject(child); // may delete the child
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->_parent != this) return;
    // Keep the child alive through its own exit hooks; the last release below may delete it.
    child->retain();
    if (child->_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // An exit hook may have removed the child already; then only the temporary reference is left
    // to drop.
    if (child->_parent == this) detachChild(child, cleanup);
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    Node* child = getChildByTag(tag);
    if (child) removeChild(child, cleanup);
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    Vector<Node*> copy = _children; // exit hooks may change the live list
    // A child that an earlier hook has moved elsewhere fails removeChild's parent check and is
    // skipped.
    for (Node* child : copy) removeChild(child, cleanup);
}

void Node::setLocalZOrder(int z) {
    // An unchanged z keeps the node's place among its equals. A real change moves it last: with A
    // and B at 0 and C at 1, setting A to 1 gives B, C, A.
    if (z == _localZOrder) return;
    if (!_parent) {
        _localZOrder = z;
        return;
    }
    // The raw vector is edited so that neither the erase nor the insert touches the reference
    // count; a counted erase could delete this node halfway through.
    std::vector<Node*>& list = _parent->_children.raw();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (*it == this) {
            list.erase(it); // the parent's reference moves with the entry
            break;
        }
    }
    _localZOrder = z;
    // The index is computed after the erase, on a list without this node, as insertionIndex needs
    // a sorted list.
    list.insert(list.begin() + static_cast<long>(insertionIndex(list, z)), this);
}

void Node::setUserObject(Ref* object) {
    if (object == _userObject) return;
    // The new object is retained before the old one is released, since the old one might hold the
    // last other reference to it.
    if (object) object->retain();
    Ref* old = _userObject;
    _userObject = object;
    if (old) old->release();
}

// ---- Properties

void Node::setPosition(const Vec2& p) { _position = p; }
void Node::setAnchorPoint(const Vec2& anchor) { _anchorPoint = anchor; }
// The anchor is a fraction of the content size: (0.5, 0.5) on 100 x 40 gives (50, 20).
Vec2 Node::getAnchorPointInPoints() const {
    return Vec2(_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height);
}
void Node::setIgnoreAnchorPointForPosition(bool ignore) { _ignoreAnchorPointForPosition = ignore; }
void Node::setContentSize(const Size& size) { _contentSize = size; }
void Node::setScale(float s) { _scaleX = _scaleY = s; }
void Node::setScale(float sx, float sy) {
    _scaleX = sx;
    _scaleY = sy;
}
void Node::setScaleX(float sx) { _scaleX = sx; }
void Node::setScaleY(float sy) { _scaleY = sy; }
void Node::setRotation(float degrees) { _rotation = degrees; }
void Node::setVisible(bool visible) { _visible = visible; }

void Node::setColor(const Color3B& color) {
    _realColor = color;
    // The parent's colour counts only if the parent cascades; white is the neutral factor.
    Color3B parentColor = (_parent && _parent->_cascadeColorEnabled) ? _parent->getDisplayedColor() : Color3B::WHITE;
    updateDisplayedColor(parentColor);
}

void Node::setOpacity(uint8_t opacity) {
    _realOpacity = opacity;
    uint8_t parentOpacity = (_parent && _parent->_cascadeOpacityEnabled) ? _parent->getDisplayedOpacity() : 255;
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is computed as int, at most 65025, so it can't overflow, and the division rounds
    // down: 128 under 128 gives 16384 / 255 = 64. The real opacity is left alone, so repeated
    // updates lose no precision.
    _displayedOpacity = static_cast<uint8_t>(_realOpacity * parentOpacity / 255);
    if (_cascadeOpacityEnabled)
        for (Node* child : _children) child->updateDisplayedOpacity(_displayedOpacity);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    _displayedColor = Color3B(static_cast<uint8_t>(_realColor.r * parentColor.r / 255),
                              static_cast<uint8_t>(_realColor.g * parentColor.g / 255),
                              static_cast<uint8_t>(_realColor.b * parentColor.b / 255));
    if (_cascadeColorEnabled)
        for (Node* child : _children) child->updateDisplayedColor(_displayedColor);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (_cascadeOpacityEnabled == enabled) return;
    _cascadeOpacityEnabled = enabled;
    // Switching off hands the children the neutral 255, which returns them to their own opacity.
    uint8_t mine = enabled ? _displayedOpacity : 255;
    for (Node* child : _children) child->updateDisplayedOpacity(mine);
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (_cascadeColorEnabled == enabled) return;
    _cascadeColorEnabled = enabled;
    Color3B mine = enabled ? _displayedColor : Color3B::WHITE;
    for (Node* child : _children) child->updateDisplayedColor(mine);
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect(0, 0, _contentSize.width, _contentSize.height));
}

// ---- Transforms

Transform Node::getNodeToParentTransform() const {
    // p' = position + R·S·(p − anchor) + (anchor ignored for position ? anchor : 0)
    double cosR = 1, sinR = 0;
    // Without rotation the trigonometry is skipped and the factors stay exactly 1 and 0.
    if (_rotation != 0) {
        double radians = static_cast<double>(_rotation) * M_PI / 180.0;
        cosR = std::cos(radians);
        sinR = std::sin(radians);
    }
    Transform t;
    // At 90 degrees and scale 1 this gives a = 0, b = -1, c = 1, d = 0, so the point (1, 0) goes
    // to (0, -1): clockwise with y pointing up.
    t.a = cosR * _scaleX;
    t.b = -sinR * _scaleX;
    t.c = sinR * _scaleY;
    t.d = cosR * _scaleY;
    Vec2 anchor = getAnchorPointInPoints();
    double ax = anchor.x, ay = anchor.y;
    // Chosen so that the anchor point lands on the position. With position (100, 50), size 40 x
    // 20, a middle anchor and scale 2, the anchor is (20, 10) and the offset is (60, 30); the
    // anchor then maps to 60 + 2 * 20 = 100 and 30 + 2 * 10 = 50.
    t.tx = _position.x - (t.a * ax + t.c * ay);
    t.ty = _position.y - (t.b * ax + t.d * ay);
    // In the same example the offset becomes (80, 40): the node still grows around its middle,
    // which now sits at (120, 60).
    if (_ignoreAnchorPointForPosition) {
        t.tx += ax;
        t.ty += ay;
    }
    return t;
}

Transform Node::getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }

Transform Node::getNodeToWorldTransform() const {
    Transform t = getNodeToParentTransform();
    // Each ancestor is multiplied in from the left, so the node's own transform applies first and
    // the root's last. Nothing is taken from the last visit, so the result is current even between
    // frames.
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

Transform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // The result is measured from the anchor: on a 100 x 40 node with a middle anchor, the local
    // point (60, 20) becomes (10, 0).
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(Touch* touch) const { return convertToNodeSpace(touch->getLocation()); }

Vec2 Node::convertTouchToNodeSpaceAR(Touch* touch) const { return convertToNodeSpaceAR(touch->getLocation()); }

// ---- Lifecycle

void Node::onEnter() {
    // Set before the children are entered, so a child added by one of their hooks finds a running
    // parent and is entered by addChild.
    _running = true;
    _paused = false; // re-entering the stage resumes a node paused by hand
    resumeInternal();
    // Walk a copy: an enter hook may add or remove siblings. Children added meanwhile entered in
    // addChild already; children removed meanwhile are skipped.
    Vector<Node*> copy = _children;
    for (Node* child : copy)
        if (child->_parent == this && !child->_running) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    Vector<Node*> copy = _children;
    for (Node* child : copy)
        if (child->_parent == this) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    Vector<Node*> copy = _children;
    for (Node* child : copy)
        if (child->_parent == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
    // The children exit while this node still counts as running. The paused flag is not touched
    // here; onEnter clears it.
    Vector<Node*> copy = _children;
    for (Node* child : copy)
        if (child->_parent == this && child->_running) child->onExit();
    _running = false;
    pauseInternal();
}

void Node::cleanup() {
    // Listeners are not removed here, only actions and timers; the destructor takes the listeners
    // out.
    stopAllActions();
    unscheduleAllCallbacks();
    Vector<Node*> copy = _children;
    for (Node* child : copy) child->cleanup();
}

void Node::pause() {
    // The flag is kept beside the managers' own state so that actions and timers added later start
    // paused too.
    _paused = true;
    pauseInternal();
}

void Node::resume() {
    _paused = false;
    if (_running) resumeInternal(); // off the stage everything stays paused
}

void Node::pauseInternal() {
    scheduler()->pauseTarget(this);
    actionManager()->pauseTarget(this);
    dispatcher()->pauseEventListenersForTarget(this);
}

void Node::resumeInternal() {
    scheduler()->resumeTarget(this);
    actionManager()->resumeTarget(this);
    dispatcher()->resumeEventListenersForTarget(this);
}

// ---- Actions

Action* Node::runAction(Action* action) {
    if (!action) {
        engineError("Node::runAction: null action");
        return nullptr;
    }
    // An action given to a node that is off the stage or paused is registered as paused; onEnter
    // or resume() sets it going through resumeInternal.
    actionManager()->addAction(action, this, !_running || _paused);
    return action;
}

void Node::stopAllActions() { actionManager()->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) {
    if (action) actionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) { actionManager()->removeActionsByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return actionManager()->getActionByTag(tag, this); }

std::size_t Node::getNumberOfRunningActions() const { return actionManager()->getNumberOfRunningActionsInTarget(this); }

// ---- Scheduler

void Node::update(float) {}

void Node::scheduleUpdate() { scheduler()->scheduleUpdate(this, !_running || _paused); }

void Node::unscheduleUpdate() { scheduler()->unscheduleUpdate(this); }

bool Node::isUpdateScheduled() const { return scheduler()->isUpdateScheduled(this); }

void Node::schedule(const SchedulerFunc& callback, const std::string& key) {
    schedule(callback, 0.0f, REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(const SchedulerFunc& callback, float interval, const std::string& key) {
    schedule(callback, interval, REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(const SchedulerFunc& callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    // The other callback overloads end here, so the rule for starting paused is the same for them
    // all.
    scheduler()->schedule(callback, this, interval, repeat, delay, !_running || _paused, key);
}

void Node::scheduleOnce(const SchedulerFunc& callback, float delay, const std::string& key) {
    // A repeat of 0 means a single call, made after the delay.
    schedule(callback, 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) { scheduler()->unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const { return scheduler()->isScheduled(key, this); }

void Node::unscheduleAllCallbacks() { scheduler()->unscheduleAllForTarget(this); }

// ---- Drawing

Transform Node::processParentFlags(const Transform& parentTransform, uint32_t) {
    // The parent's transform goes on the left, so a point passes through this node's transform
    // first. It is recomputed on each visit, so the setters need not mark anything as changed.
    _modelViewTransform = parentTransform * getNodeToParentTransform();
    return _modelViewTransform;
}

namespace {
// The cache lines a visit reads of a node (drawable subclasses are a little bigger than a Node).
inline void prefetchNode(const Node* node) {
    const char* p = reinterpret_cast<const char*>(node);
    // Steps of 64 up to 448 give seven requests. A prefetch is only a hint and doesn't fault, even
    // past the end of a small object.
    for (std::size_t offset = 0; offset < 448; offset += 64) __builtin_prefetch(p + offset);
}
} // namespace

void Node::visit(Renderer* renderer, const Transform& parentTransform, uint32_t parentFlags) {
    // Returns before the push, so the director's matrix stack stays balanced.
    if (!_visible) return;
    Transform transform = processParentFlags(parentTransform, parentFlags);
    Director* director = Director::getInstance();
    director->pushMatrix();
    director->loadMatrix(transform);
    // The list is always sorted: negative z first, then this node, then the rest.
    const std::vector<Node*>& list = _children.raw();
    // Big scenes outgrow the caches and each child's first touch is a miss: ask for the next
    // sibling while this one is visited.
    // Two ahead: one leaf's visit is shorter than a trip to memory.
    const std::size_t n = list.size();
    // The loops below ask for index 2 onwards, so the first two are requested here.
    for (std::size_t k = 0; k < n && k < 2; ++k) prefetchNode(list[k]);
    // Both loops share i: for z values -2, -1, 0, 3 the first visits two children, the node draws,
    // and the second takes up at index 2. The list is held by reference and its count is read
    // once, so code run during a visit must not add or remove children of this node.
    std::size_t i = 0;
    for (; i < n && list[i]->_localZOrder < 0; ++i) {
        if (i + 2 < n) prefetchNode(list[i + 2]);
        list[i]->visit(renderer, transform, parentFlags);
    }
    // Numbered right before the draw, after the children with negative z, so the numbers follow
    // the draw order.
    _orderOfArrival = ++g_orderOfArrival;
    draw(renderer, transform, parentFlags);
    for (; i < n; ++i) {
        if (i + 2 < n) prefetchNode(list[i + 2]);
        list[i]->visit(renderer, transform, parentFlags);
    }
    director->popMatrix();
}

void Node::draw(Renderer*, const Transform&, uint32_t) {}

std::string Node::getDescription() const {
    // Demangling is slow and the frame record asks for every draw: keep one name per type.
    static std::mutex mutex;
    static std::unordered_map<std::type_index, std::string> names;
    // typeid on the dereferenced pointer yields the dynamic type, so subclasses get their own
    // names without an override.
    std::type_index type(typeid(*this));
    std::lock_guard<std::mutex> lock(mutex);
    auto it = names.find(type);
    if (it != names.end()) return it->second;
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // If demangling fails, the mangled name is used instead.
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    // The demangler allocates its result with malloc, so it is freed here; freeing null does
    // nothing.
    std::free(demangled);
    static const std::string prefix = "engine::";
    if (name.compare(0, prefix.size(), prefix) == 0) name.erase(0, prefix.size());
    return names.emplace(type, name).first->second;
}

std::string Node::getTagPath() const { return getTagPathShared().str(); }

const SharedString& Node::getDescriptionShared() const {
    // The first answer is kept for the node's life. Asked for inside a base constructor, it would
    // fix the base's name, as the dynamic type is not yet the final one.
    if (_descriptionShared.empty()) _descriptionShared = SharedString::intern(getDescription());
    return _descriptionShared;
}

const SharedString& Node::getTagPathShared() const {
    // From the nearest scene (excluded) down to this node.
    static const SharedString none;
    if (_isScene) return none;
    // The recursion refreshes the ancestors first, so a changed tag higher up arrives here as a
    // different parent path and makes this cache stale too.
    const SharedString& parentPath = _parent ? _parent->getTagPathShared() : none;
    TagPathCache& cache = _tagPathCache;
    if (cache.built && cache.tag == _tag && cache.parent == _parent && cache.parentPath.sameAs(parentPath))
        return cache.path;
    // An int takes at most 11 characters with its sign, so the conversion always fits. It writes
    // no terminator, which is why the append below uses the end pointer.
    char buffer[16];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, _tag);
    std::string path = parentPath.str();
    // A scene's direct child has an empty parent path and gets no leading slash; below
    // "1002/1101", tag 7 gives "1002/1101/7".
    if (!path.empty()) path += '/';
    path.append(buffer, result.ptr);
    cache.path = SharedString(std::move(path));
    cache.parentPath = parentPath;
    cache.parent = _parent;
    cache.tag = _tag;
    cache.built = true;
    return cache.path;
}

} // namespace engine
