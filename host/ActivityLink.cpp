/*
 * Reaches the activity's control class over JNI so that the host can set what the activity answers
 * and read back what it recorded. start comes first: it fills the VM pointer and the global class
 * reference the other methods work through. Each later call fetches the thread's JNIEnv again and
 * looks its member up by name and signature. A failed lookup or a throwing Java method is printed
 * and cleared, and the caller gets an empty result or no effect.
 */
#include "ActivityLink.h"

#include "ActivityVm.h"
#include "platform/Jni.h"

#include <cstdio>

namespace host {

namespace {

// Few JNI calls are allowed while an exception is pending, so it has to be cleared before the
// caller goes on.
void clearException(JNIEnv* env, const char* what) {
    if (!env->ExceptionCheck()) return;
    env->ExceptionDescribe();
    env->ExceptionClear();
    std::fprintf(stderr, "game-host: Java threw in %s\n", what);
}

// Takes over the local reference it is given and deletes it after copying the characters, so a
// loop over a long array does not pile up references. Null gives an empty string.
std::string text(JNIEnv* env, jobject value) {
    if (!value) return std::string();
    const char* chars = env->GetStringUTFChars(static_cast<jstring>(value), nullptr);
    std::string out = chars ? chars : "";
    if (chars) env->ReleaseStringUTFChars(static_cast<jstring>(value), chars);
    env->DeleteLocalRef(value);
    return out;
}

} // namespace

bool ActivityLink::start(const std::string& activityJar, const std::string& gameLibrary) {
    ActivityVm started = startActivityVm(activityJar, gameLibrary);
    _vm = started.vm;
    _control = started.control;
    if (!_vm) return false;
    // The failed step left its exception pending on the starting thread, so it is cleared through
    // that thread's env.
    if (started.failed) {
        clearException(started.env, started.failed);
        return false;
    }
    // A running JVM is not enough: the engine must also have received the VM, which happens when
    // the game library loads.
    return engine::Jni::getJavaVM() != nullptr;
}

JNIEnv* ActivityLink::env() {
    JNIEnv* e = nullptr;
    // GetEnv succeeds only on a thread attached to the JVM, such as the one that started it;
    // elsewhere this returns null.
    if (!_vm || _vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_8) != JNI_OK) return nullptr;
    return e;
}

jfieldID ActivityLink::field(const char* name, const char* signature) {
    JNIEnv* e = env();
    if (!e || !_control) return nullptr;
    jfieldID id = e->GetStaticFieldID(_control, name, signature);
    if (!id) clearException(e, name);
    return id;
}

void ActivityLink::setBool(const char* name, bool value) {
    // A found field proves that env() worked a moment ago on this same thread, so its result is
    // used unchecked.
    if (jfieldID f = field(name, "Z")) env()->SetStaticBooleanField(_control, f, value ? JNI_TRUE : JNI_FALSE);
}

void ActivityLink::setInt(const char* name, int value) {
    if (jfieldID f = field(name, "I")) env()->SetStaticIntField(_control, f, value);
}

void ActivityLink::setString(const char* name, const std::string& value) {
    jfieldID f = field(name, "Ljava/lang/String;");
    if (!f) return;
    JNIEnv* e = env();
    jstring s = e->NewStringUTF(value.c_str());
    e->SetStaticObjectField(_control, f, s);
    // The host's thread does not return into Java, which would free local references, so they are
    // deleted by hand.
    e->DeleteLocalRef(s);
}

std::vector<std::string> ActivityLink::calls() {
    std::vector<std::string> out;
    JNIEnv* e = env();
    if (!e) return out;
    jmethodID m = e->GetStaticMethodID(_control, "calls", "()[Ljava/lang/String;");
    if (!m) {
        clearException(e, "calls");
        return out;
    }
    auto array = static_cast<jobjectArray>(e->CallStaticObjectMethod(_control, m));
    clearException(e, "calls");
    if (!array) return out;
    jsize n = e->GetArrayLength(array);
    for (jsize i = 0; i < n; ++i) out.push_back(text(e, e->GetObjectArrayElement(array, i)));
    e->DeleteLocalRef(array);
    return out;
}

std::vector<long long> ActivityLink::takeHeldHandles() {
    std::vector<long long> out;
    JNIEnv* e = env();
    if (!e) return out;
    jmethodID m = e->GetStaticMethodID(_control, "takeHeldHandles", "()[J");
    if (!m) {
        clearException(e, "takeHeldHandles");
        return out;
    }
    auto array = static_cast<jlongArray>(e->CallStaticObjectMethod(_control, m));
    clearException(e, "takeHeldHandles");
    if (!array) return out;
    std::vector<jlong> values(static_cast<std::size_t>(e->GetArrayLength(array)));
    // The region call copies the whole array into the vector, so there are no pinned elements to
    // release.
    if (!values.empty()) e->GetLongArrayRegion(array, 0, static_cast<jsize>(values.size()), values.data());
    e->DeleteLocalRef(array);
    return std::vector<long long>(values.begin(), values.end());
}

// Builds parallel arrays in which one index describes one native call. With run 7 and free 9,
// entries are execute and delete, numbers 7 and 9, texts both null and ints both 0.
void ActivityLink::runAndFree(long long run, long long free) {
    JNIEnv* e = env();
    if (!e) return;
    jmethodID m = e->GetStaticMethodID(_control, "callNatives", "([Ljava/lang/String;[J[Ljava/lang/String;[I)V");
    if (!m) {
        clearException(e, "callNatives");
        return;
    }
    jclass stringClass = e->FindClass("java/lang/String");
    jobjectArray entries = e->NewObjectArray(2, stringClass, nullptr);
    jobjectArray texts = e->NewObjectArray(2, stringClass, nullptr);
    e->DeleteLocalRef(stringClass);
    jstring execute = e->NewStringUTF("execute");
    jstring remove = e->NewStringUTF("delete");
    e->SetObjectArrayElement(entries, 0, execute);
    e->SetObjectArrayElement(entries, 1, remove);
    e->DeleteLocalRef(execute);
    e->DeleteLocalRef(remove);
    jlong handles[2] = {static_cast<jlong>(run), static_cast<jlong>(free)};
    jint values[2] = {0, 0};
    jlongArray numbers = e->NewLongArray(2);
    jintArray ints = e->NewIntArray(2);
    e->SetLongArrayRegion(numbers, 0, 2, handles);
    e->SetIntArrayRegion(ints, 0, 2, values);
    e->CallStaticVoidMethod(_control, m, entries, numbers, texts, ints);
    clearException(e, "callNatives");
    e->DeleteLocalRef(entries);
    e->DeleteLocalRef(texts);
    e->DeleteLocalRef(numbers);
    e->DeleteLocalRef(ints);
}

} // namespace host
