/*
 * Starts the process's one JVM and lets tests drive the Java class ActivityControl through JNI.
 * Jvm::start fills g_vm, g_config and g_control; the ActivityControl functions then look up a
 * static member of g_control by name and signature, convert the values and report a missing member
 * or a Java exception as a test failure. They need a started JVM and a calling thread attached to
 * it. JvmTest keeps that order: engine, JVM, control reset, then the test, and a wait for Java
 * threads before the engine is torn down.
 */
#include "JvmFixture.h"

#include "ActivityVm.h"
#include "JavaBridge.h"
#include "base/Log.h"
#include "platform/Jni.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace {

// Atomic because the JVM sets it, through JNI_OnLoad_game, on whichever thread loads the library.
std::atomic<bool> g_builtIn{false};
std::mutex g_startMutex;
JavaVM* g_vm = nullptr;
testsupport::JvmConfig g_config;
// Set together with g_vm; the field and method lookups below go through it.
jclass g_control = nullptr;

// A Java exception fails the test and is cleared, so later calls still work.
bool failOnException(JNIEnv* env, const char* what) {
    if (!env->ExceptionCheck()) return false;
    // The stack trace has to be printed while the exception is still pending; once it is cleared
    // there is nothing left to describe.
    env->ExceptionDescribe();
    env->ExceptionClear();
    ADD_FAILURE() << "Java threw in " << what;
    return true;
}

// The signature must match the declared Java type exactly, such as "Z" for boolean or "J" for
// long. A failed lookup leaves a Java error pending, which is cleared so that the next JNI call is
// allowed. Callers check for null and skip the access.
jfieldID field(JNIEnv* env, const char* name, const char* signature) {
    jfieldID id = env->GetStaticFieldID(g_control, name, signature);
    if (!id) {
        env->ExceptionClear();
        ADD_FAILURE() << "ActivityControl has no field " << name << " " << signature;
    }
    return id;
}

// Same contract as field(). A signature lists the parameters and then the result: "(J)Z" takes a
// long and returns a boolean.
jmethodID method(JNIEnv* env, const char* name, const char* signature) {
    jmethodID id = env->GetStaticMethodID(g_control, name, signature);
    if (!id) {
        env->ExceptionClear();
        ADD_FAILURE() << "ActivityControl has no method " << name << " " << signature;
    }
    return id;
}

// Takes over the local reference: it is deleted once the text is copied out, so the caller must
// not use it again.
std::string toString(JNIEnv* env, jobject text) {
    std::string out = engine::Jni::toStdString(static_cast<jstring>(text));
    if (text) env->DeleteLocalRef(text);
    return out;
}

// Also takes over the array reference. Each element's reference is released by toString inside the
// loop, so a long array does not fill the local reference table; a native thread has no return to
// Java that would free them. A null array gives an empty list.
std::vector<std::string> toStrings(JNIEnv* env, jobjectArray array) {
    std::vector<std::string> out;
    if (!array) return out;
    jsize n = env->GetArrayLength(array);
    for (jsize i = 0; i < n; ++i) out.push_back(toString(env, env->GetObjectArrayElement(array, i)));
    env->DeleteLocalRef(array);
    return out;
}

} // namespace

// The activity loads "libgame.so"; finding this symbol in the process, the JVM treats the library
// as built into the program and looks its native methods up here.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad_game(JavaVM* vm, void* reserved) {
    g_builtIn = true;
    // For a built-in library the JVM calls the suffixed function instead of the plain one, so the
    // library's ordinary initialisation has to be run from here.
    JNI_OnLoad(vm, reserved);
    // JNI requires a built-in library to report at least version 1.8.
    return JNI_VERSION_1_8;
}

namespace testsupport {

JavaVM* Jvm::start(const JvmConfig& config) {
    // Held for the whole start, so two threads cannot both find g_vm null and each try to create a
    // JVM.
    std::lock_guard<std::mutex> lock(g_startMutex);
    if (g_vm) {
        if (config.classPath != g_config.classPath || config.libraryPath != g_config.libraryPath) {
            ADD_FAILURE() << "one JVM per test program: started with " << g_config.classPath;
            return nullptr;
        }
        return g_vm;
    }
    host::ActivityVm started = host::startActivityVm(config.classPath, config.libraryPath);
    if (!started.vm) return nullptr;
    g_vm = started.vm;
    g_config = config;
    g_control = started.control;
    if (started.failed) {
        failOnException(started.env, started.failed);
        return nullptr;
    }
    return g_vm;
}

// An env belongs to one thread, so it is asked for on each call and not stored. A thread that is
// not attached gets null; it is not attached here.
JNIEnv* Jvm::env() {
    if (!g_vm) return nullptr;
    JNIEnv* env = nullptr;
    if (g_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8) != JNI_OK) return nullptr;
    return env;
}

bool Jvm::libraryBuiltIn() { return g_builtIn.load(); }

// ---- ActivityControl

void ActivityControl::reset() {
    JNIEnv* env = Jvm::env();
    if (jmethodID m = method(env, "reset", "()V")) {
        env->CallStaticVoidMethod(g_control, m);
        failOnException(env, "reset");
    }
}

void ActivityControl::setBool(const char* name, bool value) {
    JNIEnv* env = Jvm::env();
    if (jfieldID f = field(env, name, "Z")) env->SetStaticBooleanField(g_control, f, value ? JNI_TRUE : JNI_FALSE);
}

void ActivityControl::setInt(const char* name, int value) {
    JNIEnv* env = Jvm::env();
    if (jfieldID f = field(env, name, "I")) env->SetStaticIntField(g_control, f, value);
}

void ActivityControl::setLong(const char* name, long long value) {
    JNIEnv* env = Jvm::env();
    if (jfieldID f = field(env, name, "J")) env->SetStaticLongField(g_control, f, static_cast<jlong>(value));
}

void ActivityControl::setString(const char* name, const std::string& value) {
    JNIEnv* env = Jvm::env();
    jfieldID f = field(env, name, "Ljava/lang/String;");
    if (!f) return;
    jstring text = engine::Jni::newStringUTF(value);
    env->SetStaticObjectField(g_control, f, text);
    // The static field now keeps the string alive, so the local reference can go.
    env->DeleteLocalRef(text);
}

// Java sees null here, which differs from the empty string that setString can store.
void ActivityControl::setNullString(const char* name) {
    JNIEnv* env = Jvm::env();
    if (jfieldID f = field(env, name, "Ljava/lang/String;")) env->SetStaticObjectField(g_control, f, nullptr);
}

// A missing field reads as false, but has already failed the test in field().
bool ActivityControl::getBool(const char* name) {
    JNIEnv* env = Jvm::env();
    jfieldID f = field(env, name, "Z");
    return f && env->GetStaticBooleanField(g_control, f) != JNI_FALSE;
}

std::vector<std::string> ActivityControl::getStringArray(const char* name) {
    JNIEnv* env = Jvm::env();
    jfieldID f = field(env, name, "[Ljava/lang/String;");
    if (!f) return {};
    return toStrings(env, static_cast<jobjectArray>(env->GetStaticObjectField(g_control, f)));
}

std::vector<std::string> ActivityControl::getList(const char* name) {
    JNIEnv* env = Jvm::env();
    jfieldID f = field(env, name, "Ljava/util/List;");
    if (!f) return {};
    jobject list = env->GetStaticObjectField(g_control, f);
    jclass listClass = env->FindClass("java/util/List");
    jmethodID toArray = env->GetMethodID(listClass, "toArray", "()[Ljava/lang/Object;");
    // The method ID stays valid after this, because it depends on the class staying loaded and not
    // on this reference.
    env->DeleteLocalRef(listClass);
    auto array = static_cast<jobjectArray>(env->CallObjectMethod(list, toArray));
    // DeleteLocalRef is among the few JNI functions allowed while an exception is pending, so it
    // may come before the check.
    env->DeleteLocalRef(list);
    if (failOnException(env, name)) return {};
    // toArray yields Object[], and toString casts each element to a Java string, so the list must
    // hold only strings.
    return toStrings(env, array);
}

std::vector<std::string> ActivityControl::calls() {
    JNIEnv* env = Jvm::env();
    jmethodID m = method(env, "calls", "()[Ljava/lang/String;");
    if (!m) return {};
    auto array = static_cast<jobjectArray>(env->CallStaticObjectMethod(g_control, m));
    if (failOnException(env, "calls")) return {};
    return toStrings(env, array);
}

std::vector<long long> ActivityControl::takeHeldHandles() {
    JNIEnv* env = Jvm::env();
    jmethodID m = method(env, "takeHeldHandles", "()[J");
    if (!m) return {};
    auto array = static_cast<jlongArray>(env->CallStaticObjectMethod(g_control, m));
    if (failOnException(env, "takeHeldHandles") || !array) return {};
    std::vector<jlong> values(static_cast<std::size_t>(env->GetArrayLength(array)));
    if (!values.empty()) env->GetLongArrayRegion(array, 0, static_cast<jsize>(values.size()), values.data());
    env->DeleteLocalRef(array);
    // jlong and long long can be distinct types of the same width, so the values are converted one
    // by one.
    return std::vector<long long>(values.begin(), values.end());
}

// Spreads the calls over four parallel Java arrays, where index i of each describes call i. For
// example, a first call {"a", 5, "x", 2} becomes entries[0]="a", numbers[0]=5, texts[0]="x" and
// values[0]=2.
void ActivityControl::callNatives(const std::vector<NativeCall>& calls) {
    JNIEnv* env = Jvm::env();
    jmethodID m = method(env, "callNatives", "([Ljava/lang/String;[J[Ljava/lang/String;[I)V");
    if (!m) return;
    auto n = static_cast<jsize>(calls.size());
    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray entries = env->NewObjectArray(n, stringClass, nullptr);
    jobjectArray texts = env->NewObjectArray(n, stringClass, nullptr);
    env->DeleteLocalRef(stringClass);
    jlongArray numbers = env->NewLongArray(n);
    jintArray values = env->NewIntArray(n);
    for (jsize i = 0; i < n; ++i) {
        const NativeCall& call = calls[static_cast<std::size_t>(i)];
        jstring entry = engine::Jni::newStringUTF(call.entry);
        env->SetObjectArrayElement(entries, i, entry);
        env->DeleteLocalRef(entry);
        // The array was created filled with nulls, so skipping the slot is what passes a null
        // string.
        if (!call.nullText) {
            jstring text = engine::Jni::newStringUTF(call.text);
            env->SetObjectArrayElement(texts, i, text);
            env->DeleteLocalRef(text);
        }
        jlong number = static_cast<jlong>(call.number);
        jint value = call.value;
        env->SetLongArrayRegion(numbers, i, 1, &number);
        env->SetIntArrayRegion(values, i, 1, &value);
    }
    // The order must follow the signature above: strings, longs, strings, ints. JNI does not check
    // the arguments against it.
    env->CallStaticVoidMethod(g_control, m, entries, numbers, texts, values);
    failOnException(env, "callNatives");
    env->DeleteLocalRef(entries);
    env->DeleteLocalRef(texts);
    env->DeleteLocalRef(numbers);
    env->DeleteLocalRef(values);
}

// False can mean a time-out, a Java exception or a missing method; the last two have also failed
// the test by then.
bool ActivityControl::awaitIdle(long long timeoutMillis) {
    JNIEnv* env = Jvm::env();
    jmethodID m = method(env, "awaitIdle", "(J)Z");
    if (!m) return false;
    jboolean idle = env->CallStaticBooleanMethod(g_control, m, static_cast<jlong>(timeoutMillis));
    if (failOnException(env, "awaitIdle")) return false;
    return idle != JNI_FALSE;
}

void ActivityControl::releasePreload() {
    JNIEnv* env = Jvm::env();
    if (jmethodID m = method(env, "releasePreload", "()V")) {
        env->CallStaticVoidMethod(g_control, m);
        failOnException(env, "releasePreload");
    }
}

// A character beyond U+FFFF, four bytes in UTF-8, counts as two when it crosses intact. -1 stands
// for a missing method.
int ActivityControl::lengthOf(const std::string& text) {
    JNIEnv* env = Jvm::env();
    jmethodID m = method(env, "lengthOf", "(Ljava/lang/String;)I");
    if (!m) return -1;
    jstring s = engine::Jni::newStringUTF(text);
    jint n = env->CallStaticIntMethod(g_control, m, s);
    env->DeleteLocalRef(s);
    failOnException(env, "lengthOf");
    return n;
}

std::string ActivityControl::echo(const std::string& text) {
    JNIEnv* env = Jvm::env();
    jmethodID m = method(env, "echo", "(Ljava/lang/String;)Ljava/lang/String;");
    if (!m) return {};
    jstring s = engine::Jni::newStringUTF(text);
    jobject back = env->CallStaticObjectMethod(g_control, m, s);
    env->DeleteLocalRef(s);
    if (failOnException(env, "echo")) return {};
    return toString(env, back);
}

// ---- JvmTest

void JvmTest::SetUp() {
    EngineTest::SetUp();
    // A failed ASSERT leaves SetUp at once, so the control reset below does not run without a JVM.
    ASSERT_NE(Jvm::start(jvmConfig()), nullptr) << "the JVM did not start";
    ASSERT_TRUE(Jvm::libraryBuiltIn()) << "the activity's library was not resolved in this program";
    ASSERT_EQ(engine::Jni::getJavaVM() != nullptr, true);
    ActivityControl::reset();
    // Cleared last, so that the log a test reads does not begin with lines from the start and the
    // reset.
    engine::Log::clear();
}

void JvmTest::TearDown() {
    // GoogleTest runs TearDown even after a fatal failure in SetUp, so there may be no JVM to talk
    // to.
    if (Jvm::env()) {
        ActivityControl::reset();  // also ends a held sound preload
        // This must come before the engine is torn down, since the activity's threads call into
        // the same engine.
        EXPECT_TRUE(ActivityControl::awaitIdle()) << "a Java thread of the activity did not end";
    }
    EngineTest::TearDown();
}

// The ASSERT leaves only this function; the calling test goes on unless it checks for a fatal
// failure itself.
void JvmTest::settle() { ASSERT_TRUE(ActivityControl::awaitIdle()); }

// Ending the prefix with the separator keeps longer names out: "show|" does not match
// "showAlert|". Only calls recorded so far are seen, so settle() first when threads may still be
// adding some.
std::vector<std::string> JvmTest::callsNamed(const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& c : ActivityControl::calls())
        if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
    return out;
}

} // namespace testsupport
