#pragma once
// The only code that crosses into the app's Java activity (com/brenmoorinteractive/AppActivity).
//
// One call function per static Java method: each looks the method up by name and JNI signature,
// converts the arguments, calls it synchronously and converts the result. A missing method is no
// error: the call answers nothing, false or "", frees the callback copies it made, and writes no
// integer answer. Call functions run on the main thread only. WqLib's typed wrappers reach them
// through the table (WqJavaCalls) that this bridge installs when the library loads.
//
// Callbacks cross as callback handles: a heap copy of the callable whose address Java gets as a
// long and hands back exactly once, through nativeExecute / nativeExecuteWithString (to run it on
// the main thread) or nativeDeleteFunction (to free it). Both the run and the freeing happen on
// the main thread, since a callable may hold references to engine objects (only an empty
// callable, which holds nothing, is freed at once on the Java thread).
//
// Integer answers: Java writes through an address it got as a long (nativeSetIntegerValue). The
// reachability answer is written before the Java method returns, into the caller's int. The sound
// preload answers later, so its integer lives in a slot shared by the caller and the bridge: a
// late answer lands in live memory even when the caller has gone.
#include <jni.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using JavaCallback = std::function<void()>;
using JavaStringCallback = std::function<void(const std::string&)>;
// Written atomically by a Java thread, polled by the main thread.
using JavaIntAnswer = std::shared_ptr<std::atomic<int>>;

void java_endApplication();
bool java_isFBSessionOpened();
void java_FBLogin(const JavaCallback& callback, bool flag);
void java_FBLogout(const JavaCallback& callback);
// friendIds: each id followed by ",".
void java_FBRequestDialog(const std::string& message, const std::string& friendIds, const JavaCallback& callback);
void java_FBPublishFeed(const std::string& link, const std::string& picture, const std::string& title,
                        const std::string& caption, const std::string& description);
std::string java_getFacebookToken();
std::string java_getDeviceID();
std::string java_getOSVersion();
std::string java_getDeviceModel();
std::string java_getDeviceLanguage();
std::string java_getBundleID();
std::string java_getAppVersion();
std::string java_getGCMToken();
std::string java_getPlatform();
bool java_runApplication(const std::string& name);
bool java_isTablet();
// The background timer: measured on the monotonic clock between the two calls.
void java_startTimer();
double java_stopTimer();
void java_addLocalNotification(const std::string& text, float delaySeconds);
void java_cancelAllLocalNotifications();
void java_openURL(const std::string& url, bool flag);
void java_testMethod(const JavaStringCallback& callback);
// False when "purchase" is missing (the copy of the callback is then freed uncalled).
bool java_purchase(const std::string& productId, int userId, const JavaStringCallback& callback);
// The pressed button's callback runs; the other is freed.
void java_showAlert(const std::string& title, const std::string& message, const std::string& firstText,
                    const JavaCallback& first, const std::string& secondText, const JavaCallback& second);
// Java writes a non-zero value into the answer once the sounds are loaded.
void java_preloadMultiSound(const std::vector<std::string>& paths, const JavaIntAnswer& answer);
// Java writes 1 (reachable) or another value into *answer before this returns.
void java_isNetworkReachable(int* answer);
void java_registGCMNotification(bool on);

// Exported for the JVM, which resolves them by their JNI names.
extern "C" {
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
JNIEXPORT void JNICALL Java_com_brenmoorinteractive_AppActivity_nativeExecute(JNIEnv* env, jclass cls, jlong handle);
JNIEXPORT void JNICALL Java_com_brenmoorinteractive_AppActivity_nativeExecuteWithString(JNIEnv* env, jclass cls,
                                                                                       jlong handle, jstring text);
JNIEXPORT void JNICALL Java_com_brenmoorinteractive_AppActivity_nativeDeleteFunction(JNIEnv* env, jclass cls,
                                                                                    jlong handle);
JNIEXPORT void JNICALL Java_com_brenmoorinteractive_AppActivity_nativeRelease(JNIEnv* env, jclass cls, jlong address);
JNIEXPORT void JNICALL Java_com_brenmoorinteractive_AppActivity_nativeSetIntegerValue(JNIEnv* env, jclass cls,
                                                                                     jlong address, jint value);
JNIEXPORT void JNICALL Java_com_brenmoorinteractive_AppActivity_nativeSetUserDefaultBoolForKey(JNIEnv* env, jclass cls,
                                                                                              jstring key,
                                                                                              jboolean value);
JNIEXPORT void JNICALL Java_com_brenmoorinteractive_AppActivity_nativeSavePaylogCache(JNIEnv* env, jclass cls,
                                                                                     jstring log);
JNIEXPORT void JNICALL Java_com_brenmoorinteractive_AppActivity_nativeRemovePaylogCache(JNIEnv* env, jclass cls,
                                                                                       jstring log);
}
