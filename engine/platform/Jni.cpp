/*
 * Connects native code to Java: it finds an env for the calling thread, looks up static methods of
 * one Java class and converts strings both ways. The VM and the class reference are kept in two
 * atomics that different threads can read. A VM has to be stored first, then the class set or
 * loaded, before findStaticMethod can succeed. Calls into Java get their env from env(), which
 * attaches a detached thread on demand. Strings cross over as UTF-16, and the two pure converters,
 * which need no VM, turn that into UTF-8 and back.
 */
#include "platform/Jni.h"

#include "base/Log.h"
#include "platform/Utf8.h"

#include <atomic>
#include <cstdint>

namespace engine {

namespace {

std::atomic<JavaVM*> g_vm{nullptr};
std::atomic<jclass> g_activityClass{nullptr};

// Detaches the thread at its exit when the helper attached it.
struct AttachGuard {
    JavaVM* vm = nullptr;
    ~AttachGuard() {
        if (vm) vm->DetachCurrentThread();
    }
};
// A thread that the VM already knew never gets vm set here, so its exit leaves that attachment
// alone.
thread_local AttachGuard t_attach;

constexpr char32_t kReplacement = 0xFFFD;

// Expects a valid code point: no surrogate, at most 0x10FFFF. For 0x1F600 the remainder is 0xF600;
// its upper ten bits give 0xD83D and its lower ten give 0xDE00.
void appendUtf16(char32_t cp, std::u16string& out) {
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

// Few JNI calls are allowed while a Java exception is pending, so a failed lookup or allocation
// has to be followed by this before the thread goes on.
void clearException(JNIEnv* e) {
    if (e->ExceptionCheck()) e->ExceptionClear();
}

} // namespace

void Jni::setJavaVM(JavaVM* vm) {
    JavaVM* old = g_vm.exchange(vm);
    // A class reference belongs to the VM that made it.
    if (old != vm) g_activityClass.store(nullptr);
}

JavaVM* Jni::getJavaVM() { return g_vm.load(); }

JNIEnv* Jni::env() {
    JavaVM* vm = g_vm.load();
    if (!vm) return nullptr;
    JNIEnv* e = nullptr;
    jint rc = vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6);
    if (rc == JNI_OK) return e;
    // Attaching helps only a detached thread; another code, such as an unsupported version, would
    // not be cured by it.
    if (rc != JNI_EDETACHED) return nullptr;
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&e), nullptr) != JNI_OK) {
        engineError("Jni: cannot attach the thread to the Java VM");
        return nullptr;
    }
    t_attach.vm = vm;
    return e;
}

void Jni::setActivityClass(jclass globalRef) { g_activityClass.store(globalRef); }

jclass Jni::getActivityClass() { return g_activityClass.load(); }

bool Jni::loadActivityClass() {
    if (g_activityClass.load()) return true;
    JNIEnv* e = env();
    if (!e) return false;
    jclass local = e->FindClass(kActivityClass);
    if (!local) {
        clearException(e);
        return false;
    }
    // FindClass returns a local reference, tied to this thread and native frame. Only a global one
    // may be kept and used from other threads.
    auto global = static_cast<jclass>(e->NewGlobalRef(local));
    e->DeleteLocalRef(local);
    if (!global) {
        clearException(e);
        return false;
    }
    jclass expected = nullptr;
    // Two threads can get this far together. The first one to store wins and the other deletes its
    // own reference; both report success because a class is then in place.
    if (!g_activityClass.compare_exchange_strong(expected, global)) e->DeleteGlobalRef(global);
    return true;
}

bool Jni::findStaticMethod(JniMethodInfo& info, const char* name, const char* signature) {
    // Reset first, so that after a false result the caller sees null fields and not those of an
    // earlier lookup.
    info = JniMethodInfo();
    if (!name || !signature || !g_vm.load()) return false;
    jclass cls = g_activityClass.load();
    if (!cls) return false;
    JNIEnv* e = env();
    if (!e) return false;
    jmethodID method = e->GetStaticMethodID(cls, name, signature);
    if (!method || e->ExceptionCheck()) {
        clearException(e);
        return false;
    }
    info.env = e;
    info.classID = cls;
    info.methodID = method;
    return true;
}

std::string Jni::toStdString(jstring text) {
    if (!text) return std::string();
    JNIEnv* e = env();
    if (!e) return std::string();
    jsize length = e->GetStringLength(text);
    if (length <= 0) return std::string();
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    e->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(&units[0]));
    if (e->ExceptionCheck()) {
        e->ExceptionClear();
        return std::string();
    }
    return utf16ToUtf8(units);
}

jstring Jni::newStringUTF(const std::string& text) {
    JNIEnv* e = env();
    if (!e) return nullptr;
    // JNI's own NewStringUTF expects modified UTF-8, which encodes characters such as U+1F600
    // differently from standard UTF-8. Going through UTF-16 avoids the mismatch.
    std::u16string units = utf8ToUtf16(text);
    jstring s = e->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (!s) clearException(e);
    return s;
}

jobjectArray Jni::newStringArray(const std::vector<std::string>& items) {
    JNIEnv* e = env();
    if (!e) return nullptr;
    jclass stringClass = e->FindClass("java/lang/String");
    if (!stringClass) {
        clearException(e);
        return nullptr;
    }
    jobjectArray array = e->NewObjectArray(static_cast<jsize>(items.size()), stringClass, nullptr);
    e->DeleteLocalRef(stringClass);
    if (!array) {
        clearException(e);
        return nullptr;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        jstring s = newStringUTF(items[i]);
        if (!s) {
            e->DeleteLocalRef(array);
            return nullptr;
        }
        e->SetObjectArrayElement(array, static_cast<jsize>(i), s);
        e->DeleteLocalRef(s);  // one local per element would overflow the frame on long lists
    }
    return array;
}

std::u16string Jni::utf8ToUtf16(const std::string& text) {
    std::u16string out;
    // Enough for the whole result: a sequence of one to three bytes gives one unit, and four bytes
    // give two.
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        unsigned char c = s[i];
        char32_t cp;
        std::size_t len;
        char32_t min;
        if (c < 0x80) { cp = c; len = 1; min = 0; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; len = 2; min = 0x80; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; len = 3; min = 0x800; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; len = 4; min = 0x10000; }
        else { out += static_cast<char16_t>(kReplacement); ++i; continue; }
        std::size_t j = 1;
        // Stops at the first byte that is not a continuation, without consuming it. E2 82 41 gives
        // one U+FFFD for the first two bytes, then 41 is read afresh as 'A'.
        for (; j < len && i + j < n && (s[i + j] & 0xC0) == 0x80; ++j) cp = (cp << 6) | (s[i + j] & 0x3F);
        if (j < len) {
            // Truncated sequence: one replacement for the bytes read so far.
            out += static_cast<char16_t>(kReplacement);
            i += j;
            continue;
        }
        i += len;
        // The minimum catches overlong forms: C0 AF decodes to 0x2F, which is below 0x80, so the
        // pair becomes a single U+FFFD.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
        appendUtf16(cp, out);
    }
    return out;
}

std::string Jni::utf16ToUtf8(const std::u16string& text) {
    std::string out;
    out.reserve(text.size());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        char32_t u = text[i];
        // A high surrogate counts only with a low one right after it. D83D DE00 gives 0x10000 +
        // 0xF400 + 0x200 = 0x1F600, and the extra step of i consumes the second unit.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            char32_t lo = text[++i];
            utf8::append(0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00), out);
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            utf8::append(kReplacement, out);
        } else {
            utf8::append(u, out);
        }
    }
    return out;
}

} // namespace engine
