#include "JavaBridge.h"

#include "WqJavaCalls.h"
#include "WqLib.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "platform/Clock.h"
#include "platform/Jni.h"
#include "platform/Settings.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

using engine::Jni;
using engine::JniMethodInfo;

namespace {

// ---- Callback handles

// The heap object behind a handle. The common base lets nativeDeleteFunction free either form.
struct JavaHandle {
    virtual ~JavaHandle() = default;
};
struct VoidHandle : JavaHandle {
    explicit VoidHandle(JavaCallback f) : fn(std::move(f)) {}
    JavaCallback fn;
};
struct StringHandle : JavaHandle {
    explicit StringHandle(JavaStringCallback f) : fn(std::move(f)) {}
    JavaStringCallback fn;
};

jlong toJava(const void* address) { return static_cast<jlong>(reinterpret_cast<std::intptr_t>(address)); }

template <typename T>
T* fromJava(jlong value) {
    return reinterpret_cast<T*>(static_cast<std::intptr_t>(value));
}

// Frees a handle on the main thread: destroying a callable may release engine objects.
void freeOnMainThread(JavaHandle* handle) {
    std::shared_ptr<JavaHandle> owned(handle);
    engine::Director::getInstance()->runOnMainThread([owned]() mutable { owned.reset(); });
}

// ---- Integer answers

// Slots whose address Java holds and may still write. The bridge keeps each slot alive until
// Java has written it (preload) or the call has returned (reachability); an address that is
// not listed here is never written.
std::mutex g_slotMutex;
std::unordered_map<const std::atomic<int>*, JavaIntAnswer> g_slots;

void listSlot(const JavaIntAnswer& slot) {
    std::lock_guard<std::mutex> lock(g_slotMutex);
    g_slots[slot.get()] = slot;
}

void unlistSlot(const std::atomic<int>* slot) {
    JavaIntAnswer last;  // freed outside the lock
    std::lock_guard<std::mutex> lock(g_slotMutex);
    auto it = g_slots.find(slot);
    if (it == g_slots.end()) return;
    last = std::move(it->second);
    g_slots.erase(it);
}

// ---- JNI helpers

// Deletes a local reference at the end of the scope; the main thread has no Java frame that
// would drop them for us.
class LocalRef {
public:
    LocalRef(JNIEnv* env, jobject ref) : _env(env), _ref(ref) {}
    ~LocalRef() {
        if (_ref) _env->DeleteLocalRef(_ref);
    }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    jobject get() const { return _ref; }

private:
    JNIEnv* _env;
    jobject _ref;
};

struct JavaString : LocalRef {
    JavaString(JNIEnv* env, const std::string& text) : LocalRef(env, Jni::newStringUTF(text)) {}
    jstring get() const { return static_cast<jstring>(LocalRef::get()); }
};

// A Java string's characters copied through UTF-16; null reads as "".
std::string copyString(JNIEnv* env, jstring text) {
    if (!env || !text) return std::string();
    jsize length = env->GetStringLength(text);
    if (length <= 0) return std::string();
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(&units[0]));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return std::string();
    }
    return Jni::utf16ToUtf8(units);
}

// The activity class is looked up once (from JNI_OnLoad, else here on the main thread) and kept.
bool findMethod(JniMethodInfo& info, const char* name, const char* signature) {
    Jni::loadActivityClass();
    return Jni::findStaticMethod(info, name, signature);
}

// A Java exception thrown by the method is cleared so that the env stays usable; the call then
// answers its default.
bool threw(JNIEnv* env, const char* name) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    engine::log("java: %s threw an exception", name);
    return true;
}

jvalue jv(jlong v) {
    jvalue value;
    value.j = v;
    return value;
}
jvalue jv(jboolean v) {
    jvalue value;
    value.z = v;
    return value;
}
jvalue jv(jint v) {
    jvalue value;
    value.i = v;
    return value;
}
jvalue jv(jfloat v) {
    jvalue value;
    value.f = v;
    return value;
}
jvalue jv(jobject v) {
    jvalue value;
    value.l = v;
    return value;
}
jboolean jbool(bool flag) { return flag ? JNI_TRUE : JNI_FALSE; }

// Calls a method without arguments or with the given ones; false when it is missing.
bool callVoid(const char* name, const char* signature, const jvalue* args = nullptr) {
    JniMethodInfo m;
    if (!findMethod(m, name, signature)) return false;
    m.env->CallStaticVoidMethodA(m.classID, m.methodID, args);
    threw(m.env, name);
    return true;
}

bool callBool(const char* name, const char* signature, const jvalue* args = nullptr) {
    JniMethodInfo m;
    if (!findMethod(m, name, signature)) return false;
    jboolean result = m.env->CallStaticBooleanMethodA(m.classID, m.methodID, args);
    if (threw(m.env, name)) return false;
    return result != JNI_FALSE;
}

std::string callString(const char* name) {
    JniMethodInfo m;
    if (!findMethod(m, name, "()Ljava/lang/String;")) return std::string();
    LocalRef result(m.env, m.env->CallStaticObjectMethodA(m.classID, m.methodID, nullptr));
    if (threw(m.env, name)) return std::string();
    return copyString(m.env, static_cast<jstring>(result.get()));
}

// The background timer's start on the monotonic clock; negative before the first start.
// Microseconds, so that a span is exact: 300 s away is 300 s, not 300 plus a rounding error.
int64_t g_timerStartUs = -1;

} // namespace

// ---- Call functions

void java_endApplication() { callVoid("endApplication", "()V"); }

bool java_isFBSessionOpened() {
    engine::log("java_isFBSessionOpened");
    return callBool("isFBSessionOpened", "()Z");
}

void java_FBLogin(const JavaCallback& callback, bool flag) {
    engine::log("java_FBLogin");
    std::unique_ptr<VoidHandle> handle(new VoidHandle(callback));
    JniMethodInfo m;
    if (!findMethod(m, "FBLogin", "(JZ)V")) return;
    jvalue args[] = {jv(toJava(handle.release())), jv(jbool(flag))};
    m.env->CallStaticVoidMethodA(m.classID, m.methodID, args);
    threw(m.env, "FBLogin");
}

void java_FBLogout(const JavaCallback& callback) {
    engine::log("java_FBLogout");
    std::unique_ptr<VoidHandle> handle(new VoidHandle(callback));
    JniMethodInfo m;
    if (!findMethod(m, "FBLogout", "(J)V")) return;
    jvalue args[] = {jv(toJava(handle.release()))};
    m.env->CallStaticVoidMethodA(m.classID, m.methodID, args);
    threw(m.env, "FBLogout");
}

void java_FBRequestDialog(const std::string& message, const std::string& friendIds, const JavaCallback& callback) {
    engine::log("java_FBRequestDialog");
    std::unique_ptr<VoidHandle> handle(new VoidHandle(callback));
    JniMethodInfo m;
    if (!findMethod(m, "FBRequestDialog", "(Ljava/lang/String;Ljava/lang/String;J)V")) return;
    JavaString jmessage(m.env, message), jids(m.env, friendIds);
    jvalue args[] = {jv(jmessage.get()), jv(jids.get()), jv(toJava(handle.release()))};
    m.env->CallStaticVoidMethodA(m.classID, m.methodID, args);
    threw(m.env, "FBRequestDialog");
}

void java_FBPublishFeed(const std::string& link, const std::string& picture, const std::string& title,
                        const std::string& caption, const std::string& description) {
    engine::log("java_FBPublishFeed");
    JniMethodInfo m;
    if (!findMethod(m, "FBPublishFeed",
                    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"))
        return;
    JavaString a(m.env, link), b(m.env, picture), c(m.env, title), d(m.env, caption), e(m.env, description);
    jvalue args[] = {jv(a.get()), jv(b.get()), jv(c.get()), jv(d.get()), jv(e.get())};
    m.env->CallStaticVoidMethodA(m.classID, m.methodID, args);
    threw(m.env, "FBPublishFeed");
}

std::string java_getFacebookToken() {
    engine::log("java_getFacebookToken");
    return callString("getFacebookToken");
}

std::string java_getDeviceID() {
    engine::log("java_getDeviceID");
    return callString("getDeviceID");
}

std::string java_getOSVersion() {
    engine::log("java_getOSVersion");
    return callString("getOSVersion");
}

std::string java_getDeviceModel() {
    engine::log("java_getDeviceModel");
    return callString("getDeviceModel");
}

std::string java_getDeviceLanguage() {
    engine::log("java_getDeviceLanguage");
    return callString("getLanguage");
}

std::string java_getBundleID() {
    engine::log("java_getBundleID");
    return callString("getBundleID");
}

std::string java_getAppVersion() {
    engine::log("java_getAppVersion");
    return callString("getAppVersion");
}

std::string java_getGCMToken() {
    engine::log("java_getGCMToken");
    return callString("getGcmToken");
}

std::string java_getPlatform() {
    engine::log("java_getPlatform");
    return callString("getPlatform");
}

bool java_runApplication(const std::string& name) {
    engine::log("java_runApplication");
    JniMethodInfo m;
    if (!findMethod(m, "runApplication", "(Ljava/lang/String;)Z")) return false;
    JavaString jname(m.env, name);
    jvalue args[] = {jv(jname.get())};
    jboolean result = m.env->CallStaticBooleanMethodA(m.classID, m.methodID, args);
    if (threw(m.env, "runApplication")) return false;
    return result != JNI_FALSE;
}

bool java_isTablet() {
    engine::log("java_isTablet");
    return callBool("isTablet", "()Z");
}

void java_startTimer() {
    engine::log("java_startTimer");
    // Measured here, so the time away is known even when the Java side lacks the method.
    g_timerStartUs = engine::Clock::monotonicMicros();
    callVoid("startTimer", "()V");
}

double java_stopTimer() {
    engine::log("java_stopTimer");
    if (g_timerStartUs < 0) return 0.0;
    return static_cast<double>(engine::Clock::monotonicMicros() - g_timerStartUs) / 1e6;
}

void java_addLocalNotification(const std::string& text, float delaySeconds) {
    engine::log("java_addLocalNotification");
    JniMethodInfo m;
    if (!findMethod(m, "addLocalNotification", "(Ljava/lang/String;F)V")) return;
    JavaString jtext(m.env, text);
    jvalue args[] = {jv(jtext.get()), jv(static_cast<jfloat>(delaySeconds))};
    m.env->CallStaticVoidMethodA(m.classID, m.methodID, args);
    threw(m.env, "addLocalNotification");
}

void java_cancelAllLocalNotifications() {
    engine::log("java_cancelAllLocalNotifications");
    callVoid("cancelAllLocalNotifications", "()V");
}

void java_openURL(const std::string& url, bool flag) {
    engine::log("java_openUrl");
    JniMethodInfo m;
    if (!findMethod(m, "openUrl", "(Ljava/lang/String;Z)V")) return;
    JavaString jurl(m.env, url);
    jvalue args[] = {jv(jurl.get()), jv(jbool(flag))};
    m.env->CallStaticVoidMethodA(m.classID, m.methodID, args);
    threw(m.env, "openUrl");
}

void java_testMethod(const JavaStringCallback& callback) {
    engine::log("java_testMethod");
    std::unique_ptr<StringHandle> handle(new StringHandle(callback));
    JniMethodInfo m;
    if (!findMethod(m, "testMethod", "(J)V")) return;
    jvalue args[] = {jv(toJava(handle.release()))};
    m.env->CallStaticVoidMethodA(m.classID, m.methodID, args);
    threw(m.env, "testMethod");
}

bool java_purchase(const std::string& productId, int userId, const JavaStringCallback& callback) {
    engine::log("java_purchase");
    // The shop waits for exactly one answer: a purchase that throws answers "error" itself, and
    // whatever Java might still hand back for it afterwards is dropped.
    auto answered = std::make_shared<bool>(false);
    JavaStringCallback once = [answered, callback](const std::string& answer) {
        if (*answered) return;
        *answered = true;
        if (callback) callback(answer);
    };
    std::unique_ptr<StringHandle> handle(new StringHandle(once));
    JniMethodInfo m;
    if (!findMethod(m, "purchase", "(Ljava/lang/String;IJ)V")) return false;
    JavaString jproduct(m.env, productId);
    jvalue args[] = {jv(jproduct.get()), jv(static_cast<jint>(userId)), jv(toJava(handle.release()))};
    m.env->CallStaticVoidMethodA(m.classID, m.methodID, args);
    if (threw(m.env, "purchase"))
        engine::Director::getInstance()->runOnMainThread([once] { once("error"); });
    return true;
}

void java_showAlert(const std::string& title, const std::string& message, const std::string& firstText,
                    const JavaCallback& first, const std::string& secondText, const JavaCallback& second) {
    engine::log("java_showAlert");
    std::unique_ptr<VoidHandle> firstHandle(new VoidHandle(first));
    std::unique_ptr<VoidHandle> secondHandle(new VoidHandle(second));
    JniMethodInfo m;
    if (!findMethod(m, "showAlert",
                    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;JLjava/lang/String;J)V"))
        return;
    JavaString jtitle(m.env, title), jmessage(m.env, message), jfirst(m.env, firstText), jsecond(m.env, secondText);
    jvalue args[] = {jv(jtitle.get()),  jv(jmessage.get()), jv(jfirst.get()), jv(toJava(firstHandle.release())),
                     jv(jsecond.get()), jv(toJava(secondHandle.release()))};
    m.env->CallStaticVoidMethodA(m.classID, m.methodID, args);
    threw(m.env, "showAlert");
}

void java_preloadMultiSound(const std::vector<std::string>& paths, const JavaIntAnswer& answer) {
    engine::log("java_preloadMultiSound");
    JniMethodInfo m;
    if (!findMethod(m, "preloadMultiSound", "([Ljava/lang/String;J)V")) return;
    LocalRef array(m.env, Jni::newStringArray(paths));
    if (!array.get()) return;
    // Without a slot of the caller's, Java still gets a live address to write.
    JavaIntAnswer slot = answer ? answer : std::make_shared<std::atomic<int>>(0);
    listSlot(slot);
    jvalue args[] = {jv(array.get()), jv(toJava(slot.get()))};
    m.env->CallStaticVoidMethodA(m.classID, m.methodID, args);
    threw(m.env, "preloadMultiSound");
}

void java_isNetworkReachable(int* answer) {
    engine::log("java_isNetworkReachable");
    if (!answer) return;
    JniMethodInfo m;
    if (!findMethod(m, "isNetworkReachable", "(J)V")) return;
    // Java writes during the call; the slot starts with the caller's value so that an unanswered
    // call leaves it unchanged.
    auto slot = std::make_shared<std::atomic<int>>(*answer);
    listSlot(slot);
    jvalue args[] = {jv(toJava(slot.get()))};
    m.env->CallStaticVoidMethodA(m.classID, m.methodID, args);
    threw(m.env, "isNetworkReachable");
    unlistSlot(slot.get());
    *answer = slot->load();
}

void java_registGCMNotification(bool on) {
    engine::log("java_registGCMNotification");
    jvalue args[] = {jv(jbool(on))};
    callVoid("registGcmNotification", "(Z)V", args);
}

// ---- The bridge's place in WqLib

namespace {

// Installs the call functions into WqLib's wrappers as the library loads, so that every program
// holding the bridge (the app, the host, the tests) reaches Java through them.
struct BridgeInstaller {
    BridgeInstaller() {
        WqJavaCalls calls{};
        calls.endApplication = java_endApplication;
        calls.isFBSessionOpened = java_isFBSessionOpened;
        calls.FBLogin = java_FBLogin;
        calls.FBLogout = java_FBLogout;
        calls.FBRequestDialog = java_FBRequestDialog;
        calls.FBPublishFeed = java_FBPublishFeed;
        calls.getFacebookToken = java_getFacebookToken;
        calls.getDeviceID = java_getDeviceID;
        calls.getOSVersion = java_getOSVersion;
        calls.getDeviceModel = java_getDeviceModel;
        calls.getDeviceLanguage = java_getDeviceLanguage;
        calls.getBundleID = java_getBundleID;
        calls.getAppVersion = java_getAppVersion;
        calls.getGCMToken = java_getGCMToken;
        calls.runApplication = java_runApplication;
        calls.isTablet = java_isTablet;
        calls.startTimer = java_startTimer;
        calls.stopTimer = java_stopTimer;
        calls.addLocalNotification = java_addLocalNotification;
        calls.cancelAllLocalNotifications = java_cancelAllLocalNotifications;
        calls.openURL = java_openURL;
        calls.testMethod = java_testMethod;
        calls.purchase = java_purchase;
        calls.showAlert = java_showAlert;
        calls.preloadMultiSound = java_preloadMultiSound;
        calls.isNetworkReachable = java_isNetworkReachable;
        calls.registGCMNotification = java_registGCMNotification;
        WqJavaCalls::install(calls);
    }
} g_bridgeInstaller;

} // namespace

// ---- Entry points called by the Java side

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    Jni::setJavaVM(vm);
    // Called on the thread that loads the library, which sees the app's classes: the class found
    // here serves every later lookup, from any thread.
    Jni::loadActivityClass();
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL Java_com_brenmoorinteractive_AppActivity_nativeExecute(JNIEnv*, jclass, jlong handle) {
    engine::log("Java_com_brenmoorinteractive_AppActivity_nativeExecute");
    if (handle == 0) return;
    auto* base = fromJava<JavaHandle>(handle);
    auto* callable = dynamic_cast<VoidHandle*>(base);
    if (!callable) {  // a string callback handed back here: freed uncalled
        freeOnMainThread(base);
        return;
    }
    if (!callable->fn) {  // an empty callable holds nothing: freed at once
        delete callable;
        return;
    }
    // The handle itself travels to the main thread: it runs there and is destroyed there.
    std::shared_ptr<VoidHandle> owned(callable);
    engine::Director::getInstance()->runOnMainThread([owned]() mutable {
        owned->fn();
        owned.reset();
    });
}

JNIEXPORT void JNICALL Java_com_brenmoorinteractive_AppActivity_nativeExecuteWithString(JNIEnv* env, jclass,
                                                                                       jlong handle, jstring text) {
    engine::log("Java_com_brenmoorinteractive_AppActivity_nativeExecuteWithString");
    if (handle == 0) return;
    auto* base = fromJava<JavaHandle>(handle);
    auto* callable = dynamic_cast<StringHandle*>(base);
    if (!callable) {
        freeOnMainThread(base);
        return;
    }
    if (!callable->fn) {
        delete callable;
        return;
    }
    std::string copy = copyString(env, text);
    std::shared_ptr<StringHandle> owned(callable);
    engine::Director::getInstance()->runOnMainThread([owned, copy]() mutable {
        owned->fn(copy);
        owned.reset();
    });
}

JNIEXPORT void JNICALL Java_com_brenmoorinteractive_AppActivity_nativeDeleteFunction(JNIEnv*, jclass, jlong handle) {
    if (handle == 0) return;
    freeOnMainThread(fromJava<JavaHandle>(handle));
}

JNIEXPORT void JNICALL Java_com_brenmoorinteractive_AppActivity_nativeRelease(JNIEnv*, jclass, jlong address) {
    if (address == 0) return;
    auto* object = fromJava<engine::Ref>(address);
    engine::Director::getInstance()->runOnMainThread([object] {
        if (object->getReferenceCount() != 0) object->release();
    });
}

JNIEXPORT void JNICALL Java_com_brenmoorinteractive_AppActivity_nativeSetIntegerValue(JNIEnv*, jclass, jlong address,
                                                                                     jint value) {
    const auto* key = fromJava<const std::atomic<int>>(address);
    JavaIntAnswer slot;
    {
        std::lock_guard<std::mutex> lock(g_slotMutex);
        auto it = g_slots.find(key);
        if (it != g_slots.end()) slot = it->second;
    }
    if (!slot) {
        engine::log("nativeSetIntegerValue: no answer is waiting at that address");
        return;
    }
    slot->store(value);
    // The preload's one answer has arrived: the caller's reference keeps the slot from now on.
    unlistSlot(key);
}

JNIEXPORT void JNICALL Java_com_brenmoorinteractive_AppActivity_nativeSetUserDefaultBoolForKey(JNIEnv* env, jclass,
                                                                                              jstring key,
                                                                                              jboolean value) {
    std::string copy = copyString(env, key);
    bool on = value != JNI_FALSE;
    engine::Director::getInstance()->runOnMainThread([copy, on] {
        engine::Settings* settings = engine::Settings::getInstance();
        settings->setBoolForKey(copy, on);
        settings->flush();
    });
}

JNIEXPORT void JNICALL Java_com_brenmoorinteractive_AppActivity_nativeSavePaylogCache(JNIEnv* env, jclass,
                                                                                     jstring log) {
    std::string copy = copyString(env, log);
    // Called by a purchase on the main thread, the log is written before Java posts anything.
    if (engine::Director::getInstance()->isMainThread()) {
        WqLib::savePaylogCache(copy);
        return;
    }
    engine::Director::getInstance()->runOnMainThread([copy] { WqLib::savePaylogCache(copy); });
}

JNIEXPORT void JNICALL Java_com_brenmoorinteractive_AppActivity_nativeRemovePaylogCache(JNIEnv* env, jclass,
                                                                                       jstring log) {
    std::string copy = copyString(env, log);
    engine::Director::getInstance()->runOnMainThread([copy] { WqLib::removePaylogCache(copy); });
}

} // extern "C"
