#pragma once
#include "base/Ref.h"
#include "base/SharedString.h"
#include "base/Types.h"
#include "base/Vector.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <typeinfo>

namespace engine {

class Action;
class Renderer;
class Touch;
class Event;

// Per-frame or interval callback of a node's timer.
using SchedulerFunc = std::function<void(float)>;

// Base of every object in the scene graph.
class Node : public Ref {
public:
    static const int INVALID_TAG = -1;

    static Node* create();
    virtual bool init();

    // ---- Tree
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // First match in child-list order; null for INVALID_TAG.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    Vector<Node*>& getChildren() { return _children; }
    const Vector<Node*>& getChildren() const { return _children; }
    std::size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);

    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    // Re-sorts in the parent at once; the moved child goes after the others of its new z.
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZOrder; }
    virtual void setGlobalZOrder(float z) { _globalZOrder = z; }
    float getGlobalZOrder() const { return _globalZOrder; }
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }
    void setUserObject(Ref* object); // retained
    Ref* getUserObject() const { return _userObject; }

    // ---- Properties
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    void getPosition(float* x, float* y) const { *x = _position.x; *y = _position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    Vec2 getAnchorPointInPoints() const;
    // When true the anchor does not count for position: the position is the bottom-left corner.
    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }
    virtual void setScale(float s);
    virtual void setScale(float sx, float sy);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // Degrees, clockwise positive.
    virtual void setRotation(float degrees);
    float getRotation() const { return _rotation; }
    virtual void setVisible(bool visible);
    virtual bool isVisible() const { return _visible; }

    virtual void setColor(const Color3B& color);
    virtual const Color3B& getColor() const { return _realColor; }
    virtual const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void setOpacity(uint8_t opacity);
    virtual uint8_t getOpacity() const { return _realOpacity; }
    virtual uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    // Off by default for every node type.
    virtual void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }
    virtual void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // Content rect (0, 0, w, h) through the node's own transform, in parent space. Children excluded.
    Rect getBoundingBox() const;

    // ---- Transforms
    // Local to parent.
    Transform getNodeToParentTransform() const;
    Transform getParentToNodeTransform() const;
    Transform getNodeToWorldTransform() const;
    Transform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(Touch* touch) const;

    // ---- Lifecycle
    // Base step: mark running, resume timers/actions/listeners, then enter children (top-down).
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    // Base step: exit children first, then mark not running and pause (bottom-up).
    virtual void onExit();
    // Stops all actions and timers of this node and every descendant.
    virtual void cleanup();
    bool isRunning() const { return _running; }

    // Own timers, actions and listeners only (not the children's). Not virtual on purpose.
    void pause();
    void resume();
    bool isPaused() const { return _paused; }

    // ---- Actions
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    // Stops every action with that tag.
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag) { stopActionByTag(tag); }
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // ---- Scheduler
    virtual void update(float dt);
    void scheduleUpdate();
    void unscheduleUpdate();
    bool isUpdateScheduled() const;
    // repeat n means n + 1 calls; REPEAT_FOREVER means no end.
    static const unsigned REPEAT_FOREVER = 0xfffffffeu;
    void schedule(const SchedulerFunc& callback, const std::string& key);
    void schedule(const SchedulerFunc& callback, float interval, const std::string& key);
    void schedule(const SchedulerFunc& callback, float interval, unsigned repeat, float delay, const std::string& key);
    void scheduleOnce(const SchedulerFunc& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

    // Member-function forms: schedule(&MyLayer::tick, 1.0f). The key is derived from the member.
    template <class T>
    void schedule(void (T::*selector)(float), float interval = 0, unsigned repeat = REPEAT_FOREVER, float delay = 0) {
        T* self = static_cast<T*>(this);
        schedule([self, selector](float dt) { (self->*selector)(dt); }, interval, repeat, delay, selectorKey(selector));
    }
    template <class T>
    void scheduleOnce(void (T::*selector)(float), float delay) {
        T* self = static_cast<T*>(this);
        scheduleOnce([self, selector](float dt) { (self->*selector)(dt); }, delay, selectorKey(selector));
    }
    template <class T>
    void unschedule(void (T::*selector)(float)) { unschedule(selectorKey(selector)); }
    template <class T>
    bool isScheduled(void (T::*selector)(float)) const { return isScheduled(selectorKey(selector)); }

    // ---- Drawing
    // Skips invisible nodes with their subtree; children with negative z, then draw(), then the rest.
    virtual void visit(Renderer* renderer, const Transform& parentTransform, uint32_t parentFlags);
    virtual void draw(Renderer* renderer, const Transform& transform, uint32_t flags);
    // Transform of this node in the world as computed by the last visit.
    const Transform& getModelViewTransform() const { return _modelViewTransform; }
    Transform processParentFlags(const Transform& parentTransform, uint32_t parentFlags);
    // Bumped on every draw; lets the frame record find the visit order.
    uint32_t getOrderOfArrival() const { return _orderOfArrival; }

    // Class name for the recorded frame and logs.
    virtual std::string getDescription() const;
    // The description as a shared name, read once per node (the frame record stores it per draw).
    const SharedString& getDescriptionShared() const;
    // Tags from the scene down to this node, for example "1002/1101/7".
    std::string getTagPath() const;
    // The same path shared: kept while the tag, the parent and the parent's path stay the same.
    const SharedString& getTagPathShared() const;
    // The serial the node registry gave this node (weak handles compare it).
    uint64_t getRegistrySerial() const { return _registrySerial; }

    template <class M>
    static std::string selectorKey(M selector) {
        unsigned char bytes[sizeof(M)];
        std::memcpy(bytes, &selector, sizeof(M));
        std::string key = std::string("sel:") + typeid(M).name() + ":";
        static const char* hex = "0123456789abcdef";
        for (unsigned char b : bytes) {
            key += hex[b >> 4];
            key += hex[b & 15];
        }
        return key;
    }

    ~Node() override;

protected:
    Node();

    // Enter and exit use these so a subclass's own pause/resume is never called by the engine.
    void pauseInternal();
    void resumeInternal();
    void insertChild(Node* child, int z);
    void detachChild(Node* child, bool cleanup);

    // What a frame's walk reads and writes comes first, together; the name and user data after it.
    Vector<Node*> _children;
    Node* _parent = nullptr;
    int _tag = INVALID_TAG;
    int _localZOrder = 0;
    float _globalZOrder = 0;
    uint32_t _orderOfArrival = 0;

    Vec2 _position;
    Vec2 _anchorPoint;
    bool _ignoreAnchorPointForPosition = false;
    Size _contentSize;
    float _scaleX = 1, _scaleY = 1;
    float _rotation = 0;
    bool _visible = true;

    Color3B _realColor, _displayedColor;
    uint8_t _realOpacity = 255, _displayedOpacity = 255;
    bool _cascadeOpacityEnabled = false;
    bool _cascadeColorEnabled = false;

    bool _running = false;
    bool _paused = false;
    bool _isScene = false; // set by Scene: tag paths stop at the nearest scene
    uint64_t _registrySerial = 0;
    Transform _modelViewTransform;

private:
    mutable SharedString _descriptionShared;
    // The tag path as last built, and what it was built from.
    struct TagPathCache {
        SharedString path;
        SharedString parentPath; // held, so a new parent path never reuses its address
        const Node* parent = nullptr;
        int tag = 0;
        bool built = false;
    };
    mutable TagPathCache _tagPathCache;

protected:
    std::string _name;
    void* _userData = nullptr;
    Ref* _userObject = nullptr;
};

} // namespace engine

// static T* create(): new T, init() or free it and return null; autoreleased on success.
#define ENGINE_CREATE_FUNC(T)                  \
    static T* create() {                       \
        T* object = new (std::nothrow) T();    \
        if (object && object->init()) {        \
            object->autorelease();             \
            return object;                     \
        }                                      \
        delete object;                         \
        return nullptr;                        \
    }
