/*
 * Checks the engine's JNI helper layer in three stages: lookups with no VM set, pure UTF-8/UTF-16
 * conversion, and calls against a fake VM built from hand-filled JNI function tables. In the last
 * stage, Jni calls reach captureless lambdas that record attachments, local references and
 * exceptions in the FakeJava object behind g_fake. The fixture must install that object before it
 * hands the VM to Jni. Those tests call Jni from short-lived threads, because attachment is
 * tracked per thread and detaching is tied to thread exit.
 */
#include "platform/Jni.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

using namespace engine;

namespace {

// ---- without a Java VM ----

TEST(JniWithoutVm, EveryLookupFindsNothing) {
    Jni::setJavaVM(nullptr);
    EXPECT_EQ(Jni::getJavaVM(), nullptr);
    EXPECT_EQ(Jni::env(), nullptr);
    EXPECT_FALSE(Jni::loadActivityClass());
    EXPECT_EQ(Jni::getActivityClass(), nullptr);
    const char* methods[][2] = {{"isFBSessionOpened", "()Z"},
                                {"getDeviceID", "()Ljava/lang/String;"},
                                {"preloadMultiSound", "([Ljava/lang/String;J)V"},
                                {"purchase", "(Ljava/lang/String;IJ)V"}};
    for (const auto& m : methods) {
        JniMethodInfo info;
        info.env = reinterpret_cast<JNIEnv*>(0x1);  // stale values must be cleared
        EXPECT_FALSE(Jni::findStaticMethod(info, m[0], m[1])) << m[0];
        EXPECT_EQ(info.env, nullptr);
        EXPECT_EQ(info.methodID, nullptr);
    }
    EXPECT_EQ(Jni::toStdString(nullptr), "");
    // With no VM there is no environment to create Java objects in, so both factories return null
    // and callers must be ready for that.
    EXPECT_EQ(Jni::newStringUTF("hello"), nullptr);
    EXPECT_EQ(Jni::newStringArray({"a", "b"}), nullptr);
}

// ---- UTF-8 / UTF-16 ----

struct Utf8Case {
    // Also used as the googletest name suffix, so it has to be unique in the table and free of
    // spaces and punctuation.
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

// Test names carry the case name; print only that.
void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

class JniUtf : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(JniUtf, ConvertsBothWays) {
    EXPECT_EQ(Jni::utf8ToUtf16(GetParam().utf8), GetParam().utf16);
    EXPECT_EQ(Jni::utf16ToUtf8(GetParam().utf16), GetParam().utf8);
}

// The embeddedNul row passes an explicit length of 3, since building a string from a bare literal
// would stop at the NUL and test only "a". The byte-length boundaries are covered too: U+FFFF is
// the last character in three bytes and one unit, and U+10FFFF the last valid code point, in four
// bytes and two units.
INSTANTIATE_TEST_SUITE_P(
    Table, JniUtf,
    ::testing::Values(Utf8Case{"empty", "", u""},
                      Utf8Case{"ascii", "Hello, world", u"Hello, world"},
                      Utf8Case{"embeddedNul", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
                      Utf8Case{"twoByte", "caf\xC3\xA9", u"caf\u00E9"},
                      Utf8Case{"threeByte", "\xE6\xBC\xA2\xE5\xAD\x97", u"\u6F22\u5B57"},
                      Utf8Case{"lastBmp", "\xEF\xBF\xBF", u"\uFFFF"},
                      Utf8Case{"emoji", "\xF0\x9F\x8E\xB0", u"\U0001F3B0"},
                      Utf8Case{"maxCodePoint", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
                      Utf8Case{"mixed", "7\xF0\x9F\x98\x80x\xC3\xA9\xF0\x9F\x8E\xB0", u"7\U0001F600x\u00E9\U0001F3B0"}),
    [](const ::testing::TestParamInfo<Utf8Case>& info) { return std::string(info.param.name); });

// Worked example for U+1F3B0: subtracting 0x10000 leaves 0xF3B0. Its top ten bits, 0x3C, are added
// to 0xD800 to give 0xD83C, and its low ten bits, 0x3B0, are added to 0xDC00 to give 0xDFB0.
TEST(JniUtfEdges, CharactersOutsideTheBasicPlaneBecomeSurrogatePairs) {
    std::u16string u = Jni::utf8ToUtf16("\xF0\x9F\x8E\xB0");
    ASSERT_EQ(u.size(), 2u);
    EXPECT_EQ(u[0], 0xD83C);
    EXPECT_EQ(u[1], 0xDFB0);
}

// Each malformed sequence here yields one U+FFFD, not one per byte, and valid text after it is
// kept. C0 AF would decode to '/', ED A0 80 to the surrogate D800 and F4 90 80 80 to 0x110000, so
// a decoder that only checks the bit patterns would accept all three.
TEST(JniUtfEdges, InvalidUtf8BecomesReplacementCharacters) {
    struct Case {
        const char* name;
        std::string in;
        std::u16string out;
    } cases[] = {
        {"loneContinuation", "a\x80z", u"a\uFFFDz"},
        {"badLead", "\xFF", u"\uFFFD"},
        {"truncatedAtEnd", "ab\xE6\xBC", u"ab\uFFFD"},
        {"truncatedBeforeAscii", "\xF0\x9F" "A", u"\uFFFDA"},
        {"overlongSlash", "\xC0\xAF", u"\uFFFD"},
        {"encodedSurrogate", "\xED\xA0\x80", u"\uFFFD"},
        {"beyondUnicode", "\xF4\x90\x80\x80", u"\uFFFD"},
    };
    for (const auto& c : cases) EXPECT_EQ(Jni::utf8ToUtf16(c.in), c.out) << c.name;
}

TEST(JniUtfEdges, LoneSurrogatesBecomeReplacementCharacters) {
    EXPECT_EQ(Jni::utf16ToUtf8(std::u16string(1, char16_t(0xD83C))), "\xEF\xBF\xBD");
    // The literal is split because 'a' is a hex digit and would otherwise be read as part of the
    // \xBD escape.
    EXPECT_EQ(Jni::utf16ToUtf8(std::u16string(1, char16_t(0xDFB0)) + u"a"), "\xEF\xBF\xBD" "a");
    // Both halves of a pair are present but low comes before high, so neither can combine and each
    // is replaced on its own.
    std::u16string reversed = {char16_t(0xDFB0), char16_t(0xD83C)};
    EXPECT_EQ(Jni::utf16ToUtf8(reversed), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

// ---- against a fake VM: attach and detach, exceptions, local references ----

struct FakeString {
    std::u16string text;
};

// Records what the fake VM was asked to do. The counters are atomic because worker threads change
// them while the test thread owns the object and reads some of them after joining.
struct FakeJava {
    std::atomic<int> attaches{0}, detaches{0};
    std::atomic<int> liveLocals{0}, maxLiveLocals{0};
    bool pendingException = false;
    int exceptionsCleared = 0;
    std::vector<std::u16string> arrayItems;
    bool arrayMade = false;
};
// JNI table entries are plain function pointers and cannot capture anything, so the fakes find the
// current test's state through this global.
FakeJava* g_fake = nullptr;
// Thread-local so that each new thread starts out detached, as a native thread does in a real VM.
thread_local bool t_attached = false;
JNIEnv g_env;
JNINativeInterface_ g_envTable;
JavaVM g_vm;
JNIInvokeInterface_ g_vmTable;
int g_activity;  // its address stands for the activity class
int g_stringClass;
int g_array;
int g_method;

// Keeps the peak as well as the current count: three live references that later drop to one still
// leave maxLiveLocals at 3.
void addLocal() {
    int now = ++g_fake->liveLocals;
    if (now > g_fake->maxLiveLocals) g_fake->maxLiveLocals = now;
}

// Points the function tables at the fakes. The fake object is held by address, so it must outlive
// every call made through the tables. Entries not assigned below stay null after the memset, so
// code that reaches for another JNI function crashes the test instead of passing unnoticed.
void installFake(FakeJava& fake) {
    g_fake = &fake;
    std::memset(&g_envTable, 0, sizeof g_envTable);
    std::memset(&g_vmTable, 0, sizeof g_vmTable);
    g_vmTable.GetEnv = [](JavaVM*, void** penv, jint) -> jint {
        if (!t_attached) return JNI_EDETACHED;
        *penv = &g_env;
        return JNI_OK;
    };
    g_vmTable.AttachCurrentThread = [](JavaVM*, void** penv, void*) -> jint {
        t_attached = true;
        ++g_fake->attaches;
        *penv = &g_env;
        return JNI_OK;
    };
    g_vmTable.DetachCurrentThread = [](JavaVM*) -> jint {
        t_attached = false;
        ++g_fake->detaches;
        return JNI_OK;
    };
    // The reference is counted before the name is known; an unknown class takes the count back and
    // leaves an exception pending along with the null result.
    g_envTable.FindClass = [](JNIEnv*, const char* name) -> jclass {
        addLocal();
        if (std::strcmp(name, Jni::kActivityClass) == 0) return reinterpret_cast<jclass>(&g_activity);
        if (std::strcmp(name, "java/lang/String") == 0) return reinterpret_cast<jclass>(&g_stringClass);
        --g_fake->liveLocals;
        g_fake->pendingException = true;
        return nullptr;
    };
    // Returns the same pointer and leaves liveLocals alone, so a class kept globally does not show
    // up as a leaked local reference.
    g_envTable.NewGlobalRef = [](JNIEnv*, jobject o) -> jobject { return o; };
    g_envTable.DeleteGlobalRef = [](JNIEnv*, jobject) {};
    // Classes and the array are addresses of static ints and are only counted down. Any other
    // reference is a heap FakeString from NewString and is freed here, so deleting one twice would
    // be a double free.
    g_envTable.DeleteLocalRef = [](JNIEnv*, jobject o) {
        if (!o) return;
        --g_fake->liveLocals;
        if (o != reinterpret_cast<jobject>(&g_activity) && o != reinterpret_cast<jobject>(&g_stringClass) &&
            o != reinterpret_cast<jobject>(&g_array))
            delete reinterpret_cast<FakeString*>(o);
    };
    g_envTable.ExceptionCheck = [](JNIEnv*) -> jboolean { return g_fake->pendingException ? JNI_TRUE : JNI_FALSE; };
    g_envTable.ExceptionClear = [](JNIEnv*) {
        g_fake->pendingException = false;
        ++g_fake->exceptionsCleared;
    };
    g_envTable.GetStaticMethodID = [](JNIEnv*, jclass, const char* name, const char*) -> jmethodID {
        if (std::strcmp(name, "isTablet") == 0) return reinterpret_cast<jmethodID>(&g_method);
        g_fake->pendingException = true;  // NoSuchMethodError
        return nullptr;
    };
    g_envTable.NewString = [](JNIEnv*, const jchar* chars, jsize len) -> jstring {
        addLocal();
        auto* s = new FakeString{std::u16string(reinterpret_cast<const char16_t*>(chars), static_cast<std::size_t>(len))};
        return reinterpret_cast<jstring>(s);
    };
    g_envTable.GetStringLength = [](JNIEnv*, jstring s) -> jsize {
        return static_cast<jsize>(reinterpret_cast<FakeString*>(s)->text.size());
    };
    g_envTable.GetStringRegion = [](JNIEnv*, jstring s, jsize start, jsize len, jchar* buf) {
        const auto& t = reinterpret_cast<FakeString*>(s)->text;
        for (jsize i = 0; i < len; ++i) buf[i] = t[static_cast<std::size_t>(start + i)];
    };
    // There is a single array identity, g_array; its contents live in arrayItems, so a test can
    // examine one array at a time.
    g_envTable.NewObjectArray = [](JNIEnv*, jsize len, jclass, jobject) -> jobjectArray {
        addLocal();
        g_fake->arrayMade = true;
        g_fake->arrayItems.assign(static_cast<std::size_t>(len), u"");
        return reinterpret_cast<jobjectArray>(&g_array);
    };
    // Copies the text out, which lets the caller drop its element reference straight after storing
    // it.
    g_envTable.SetObjectArrayElement = [](JNIEnv*, jobjectArray, jsize i, jobject v) {
        g_fake->arrayItems.at(static_cast<std::size_t>(i)) = reinterpret_cast<FakeString*>(v)->text;
    };
    g_env.functions = &g_envTable;
    g_vm.functions = &g_vmTable;
}

class JniFakeVm : public ::testing::Test {
protected:
    void SetUp() override {
        installFake(fake);
        Jni::setJavaVM(&g_vm);
    }
    void TearDown() override {
        // The table functions dereference g_fake, so the VM is taken away from Jni before the
        // pointer is cleared.
        Jni::setJavaVM(nullptr);
        g_fake = nullptr;
    }
    FakeJava fake;
};

TEST_F(JniFakeVm, ThreadIsAttachedOnceAndDetachedAtItsExit) {
    std::thread worker([] {
        JNIEnv* first = Jni::env();
        JNIEnv* second = Jni::env();
        EXPECT_EQ(first, &g_env);
        EXPECT_EQ(second, first);
    });
    // join() returns only after the worker's thread-local destructors have run, so a detach done
    // at thread exit is already counted below.
    worker.join();
    EXPECT_EQ(fake.attaches.load(), 1);
    EXPECT_EQ(fake.detaches.load(), 1);
    // A thread that never asks is never attached.
    std::thread idle([] {});
    idle.join();
    EXPECT_EQ(fake.attaches.load(), 1);
}

TEST_F(JniFakeVm, MissingMethodClearsTheExceptionAndFindsNothing) {
    std::thread([this] {
        JniMethodInfo info;
        // The fake knows isTablet whatever class it is given, so a false result here shows that
        // the lookup stops when the class is absent.
        EXPECT_FALSE(Jni::findStaticMethod(info, "isTablet", "()Z"));  // no class loaded yet
        ASSERT_TRUE(Jni::loadActivityClass());
        EXPECT_EQ(fake.liveLocals.load(), 0);  // the local class reference was dropped
        ASSERT_TRUE(Jni::findStaticMethod(info, "isTablet", "()Z"));
        EXPECT_EQ(info.env, &g_env);
        EXPECT_EQ(info.classID, reinterpret_cast<jclass>(&g_activity));
        EXPECT_EQ(info.methodID, reinterpret_cast<jmethodID>(&g_method));
        // info still holds the values of the successful lookup, so the null methodID checked below
        // proves that a failure resets it.
        EXPECT_FALSE(Jni::findStaticMethod(info, "noSuchMethod", "()V"));
        EXPECT_FALSE(fake.pendingException);
        EXPECT_EQ(fake.exceptionsCleared, 1);
        EXPECT_EQ(info.methodID, nullptr);
    }).join();
}

TEST_F(JniFakeVm, StringsCrossAsUtf16) {
    std::thread([this] {
        const std::string text = "Bonus \xF0\x9F\x8E\xB0 caf\xC3\xA9";
        // The emoji needs a surrogate pair, which the fake stores as two units. The fake table has
        // no NewStringUTF entry, so this has to go through NewString with UTF-16.
        jstring s = Jni::newStringUTF(text);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(reinterpret_cast<FakeString*>(s)->text, u"Bonus \U0001F3B0 caf\u00E9");
        EXPECT_EQ(Jni::toStdString(s), text);
        // The new string is a local reference owned by the caller; deleting it frees the
        // FakeString behind it.
        g_env.DeleteLocalRef(s);
        EXPECT_EQ(Jni::toStdString(nullptr), "");
    }).join();
}

TEST_F(JniFakeVm, StringArrayKeepsOrderAndHoldsOneElementReferenceAtATime) {
    std::vector<std::string> sounds;
    // 89 elements is far more than the 16 local references JNI guarantees room for, so keeping one
    // per element would be a real problem on a device.
    for (int i = 0; i < 89; ++i) sounds.push_back("sounds/bingo/" + std::to_string(i) + ".mp3");
    std::thread([&] {
        jobjectArray array = Jni::newStringArray(sounds);
        ASSERT_NE(array, nullptr);
        ASSERT_EQ(fake.arrayItems.size(), sounds.size());
        for (std::size_t i = 0; i < sounds.size(); ++i) EXPECT_EQ(Jni::utf16ToUtf8(fake.arrayItems[i]), sounds[i]);
        EXPECT_EQ(fake.liveLocals.load(), 1);  // only the array itself is left to the caller
        // The three are the String class, the array and the element being stored.
        EXPECT_LE(fake.maxLiveLocals.load(), 3);
        g_env.DeleteLocalRef(array);
    }).join();
}

} // namespace
