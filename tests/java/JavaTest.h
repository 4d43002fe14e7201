#pragma once
// Shared pieces of the Java bridge tests.
#include "JvmFixture.h"

#include "base/Director.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace javatest {

using testsupport::ActivityControl;

// What became of a callable's captures: the last copy's destruction, and on which thread.
struct Fate {
    std::atomic<int> runs{0};
    std::atomic<bool> ranOnMain{false};
    std::atomic<bool> destroyed{false};
    std::atomic<bool> destroyedOnMain{false};
    // Some copy of the callable was destroyed off the main thread (a Java thread).
    std::atomic<bool> copyDestroyedOffMain{false};
    std::string text;  // the string a string callback got
};

// Captured by value: every copy of the callable holds its own, so every copy's destruction is seen.
class CopyWatch {
public:
    explicit CopyWatch(std::shared_ptr<Fate> fate) : _fate(std::move(fate)) {}
    CopyWatch(const CopyWatch&) = default;
    CopyWatch& operator=(const CopyWatch&) = default;
    ~CopyWatch() {
        if (_fate && !engine::Director::getInstance()->isMainThread()) _fate->copyDestroyedOffMain = true;
    }

private:
    std::shared_ptr<Fate> _fate;
};

// Captured by a callable; its destruction is the destruction of the callable's last copy.
class Capture {
public:
    explicit Capture(std::shared_ptr<Fate> fate) : _fate(std::move(fate)) {}
    ~Capture() {
        _fate->destroyedOnMain = engine::Director::getInstance()->isMainThread();
        _fate->destroyed = true;
    }
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

private:
    std::shared_ptr<Fate> _fate;
};

// A callable that counts its runs; the test keeps no copy of it once handed over.
inline std::function<void()> probe(const std::shared_ptr<Fate>& fate) {
    auto capture = std::make_shared<Capture>(fate);
    CopyWatch watch(fate);
    return [capture, watch, fate] {
        ++fate->runs;
        fate->ranOnMain = engine::Director::getInstance()->isMainThread();
    };
}

inline std::function<void(const std::string&)> stringProbe(const std::shared_ptr<Fate>& fate) {
    auto capture = std::make_shared<Capture>(fate);
    CopyWatch watch(fate);
    return [capture, watch, fate](const std::string& text) {
        ++fate->runs;
        fate->ranOnMain = engine::Director::getInstance()->isMainThread();
        fate->text = text;
    };
}

// The full stand-in activity.
class ActivityTest : public testsupport::JvmTest {
protected:
    testsupport::JvmConfig jvmConfig() const override { return {ACTIVITY_JAR, GAME_LIBRARY_PATH}; }
};

} // namespace javatest
