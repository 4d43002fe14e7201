#pragma once
#include <jni.h>

#include <string>
#include <vector>

namespace engine {

// A static method handle. classID is the helper's global reference to the activity class:
// callers must not delete it. env is the calling thread's env.
struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};

// The JNI helper. With no Java VM set, every lookup finds nothing and every conversion that needs
// the VM gives an empty answer.
class Jni {
public:
    static constexpr const char* kActivityClass = "com/brenmoorinteractive/AppActivity";

    // From JNI_OnLoad, the host or a test fixture. nullptr forgets the VM and the class.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    // The calling thread's env; attaches the thread when needed (it is detached at thread exit).
    // nullptr with no VM or when attaching fails.
    static JNIEnv* env();

    // The activity class as a global reference (the helper takes ownership of the reference).
    static void setActivityClass(jclass globalRef);
    static jclass getActivityClass();
    // Looks the activity class up once and keeps a global reference. Call it on the main thread:
    // a natively attached thread cannot see the app's classes.
    static bool loadActivityClass();

    // A static method of the activity class. A missing method is no error: any pending Java
    // exception is cleared and false is returned. False with no VM or no class.
    static bool findStaticMethod(JniMethodInfo& info, const char* name, const char* signature);

    // Java string to UTF-8 through UTF-16 (characters outside the basic plane survive); null is "".
    static std::string toStdString(jstring text);
    // A new local reference, built from UTF-16; nullptr with no VM.
    static jstring newStringUTF(const std::string& text);
    // A String[] in list order; element references are deleted as the array is filled.
    static jobjectArray newStringArray(const std::vector<std::string>& items);

    // Pure conversions. Invalid input (bad UTF-8 bytes, lone surrogates) becomes U+FFFD.
    static std::u16string utf8ToUtf16(const std::string& text);
    static std::string utf16ToUtf8(const std::u16string& text);
};

} // namespace engine
