// The engine's JNI helper against the real JVM: threads, method lookup, strings.
#include "JavaTest.h"

#include "WqLib.h"
#include "platform/Jni.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

using engine::Jni;
using engine::JniMethodInfo;
using javatest::ActivityControl;

namespace {

using JniOnJvm = javatest::ActivityTest;

// The JVM does not know a thread started by std::thread, so Jni::env() must attach it before any
// Java call can work there.
TEST_F(JniOnJvm, NativeThreadIsAttachedAndSeesTheActivity) {
    ActivityControl::setString("deviceId", "device-7");
    std::string fromThread;
    bool attached = false;
    std::thread worker([&] {
        attached = Jni::env() != nullptr;
        fromThread = WqLib::getDeviceID();
    });
    // The join makes the worker's writes visible here, so the plain locals need no lock.
    worker.join();
    EXPECT_TRUE(attached);
    EXPECT_EQ(fromThread, "device-7");
}

// A failed JNI method lookup leaves a NoSuchMethodError pending, and most JNI calls are not
// allowed until it is cleared. The helper has to clear it, and the same info object must then
// serve a successful lookup.
TEST_F(JniOnJvm, MissingMethodIsNoErrorAndLeavesNoException) {
    JniMethodInfo info;
    EXPECT_FALSE(Jni::findStaticMethod(info, "noSuchMethod", "()V"));
    EXPECT_FALSE(Jni::findStaticMethod(info, "getDeviceID", "()I"));  // right name, wrong signature
    JNIEnv* env = Jni::env();
    ASSERT_NE(env, nullptr);
    EXPECT_FALSE(env->ExceptionCheck());
    ASSERT_TRUE(Jni::findStaticMethod(info, "getDeviceID", "()Ljava/lang/String;"));
    EXPECT_EQ(info.env, env);
}

// The length counts UTF-16 units, as Java's String.length() does, not bytes or characters.
struct TextCase {
    std::string utf8;
    int javaLength;
    std::string back;
};

// The jackpot text has 10 units: two for the emoji, one for the space and seven letters. The
// invalid byte becomes U+FFFD, a single unit that returns as three UTF-8 bytes. The text with a
// zero byte needs its explicit length, or it would end at "a".
TEST_F(JniOnJvm, StringsCrossAsUtf16) {
    const TextCase cases[] = {
        {"", 0, ""},
        {"plain", 5, "plain"},
        {"caf\xC3\xA9", 4, "caf\xC3\xA9"},
        {"\xF0\x9F\x8E\xB0 jackpot", 10, "\xF0\x9F\x8E\xB0 jackpot"},  // outside the basic plane: two units
        {std::string("a\0b", 3), 3, std::string("a\0b", 3)},
        {"bad \xFF byte", 10, "bad \xEF\xBF\xBD byte"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ActivityControl::lengthOf(c.utf8), c.javaLength) << c.utf8;
        EXPECT_EQ(ActivityControl::echo(c.utf8), c.back) << c.utf8;
    }
}

} // namespace
