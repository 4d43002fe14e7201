/*
 * Actions that take effect in one go. The first step() after a start marks the action done and
 * calls update(1), where the subclasses act on the target. The done flag blocks further steps
 * until startWithTarget() clears it, which lets a repeat fire the same object again.
 */
#include "actions/ActionInstant.h"

#include "2d/Node.h"

#include <new>

namespace engine {

namespace {
// Passes null through, so a failed allocation makes create() return null.
template <class T>
T* autoreleased(T* action) {
    if (action) action->autorelease();
    return action;
}
} // namespace

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float) {
    if (_done) return;
    // Set before the effect runs, so a callback that leads back into step() does not fire it
    // twice.
    _done = true;
    update(1.0f);
}

Show* Show::create() { return autoreleased(new (std::nothrow) Show()); }
Show* Show::clone() const { return create(); }
void Show::update(float) {
    if (_target) _target->setVisible(true);
}

Hide* Hide::create() { return autoreleased(new (std::nothrow) Hide()); }
Hide* Hide::clone() const { return create(); }
void Hide::update(float) {
    if (_target) _target->setVisible(false);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new (std::nothrow) RemoveSelf();
    if (a) a->_cleanup = cleanup;
    return autoreleased(a);
}
RemoveSelf* RemoveSelf::clone() const { return create(_cleanup); }
void RemoveSelf::update(float) {
    // With cleanup this can stop the running action itself, so no member is used after the call.
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}

CallFunc* CallFunc::create(const std::function<void()>& function) {
    auto* a = new (std::nothrow) CallFunc();
    if (a) a->_function = function;
    return autoreleased(a);
}

CallFunc* CallFunc::create(const std::function<void(Ref*)>& function, Ref* object) {
    auto* a = new (std::nothrow) CallFunc();
    if (!a) return nullptr;
    a->_objectFunction = function;
    a->_object = object;
    // Balanced by the release in the destructor.
    if (object) object->retain();
    return autoreleased(a);
}

CallFunc::~CallFunc() {
    if (_object) _object->release();
}

CallFunc* CallFunc::clone() const {
    // An object without a function also takes this path, so that the copy holds the object as
    // well.
    if (_objectFunction || _object) return create(_objectFunction, _object);
    return create(_function);
}

void CallFunc::update(float) {
    if (_function) {
        _function();
    } else if (_objectFunction) {
        _objectFunction(_object);
    }
}

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& function) {
    auto* a = new (std::nothrow) CallFuncN();
    if (a) a->_function = function;
    return autoreleased(a);
}
CallFuncN* CallFuncN::clone() const { return create(_function); }
void CallFuncN::update(float) {
    if (_function) _function(_target);
}

} // namespace engine
