#pragma once
// The process's JVM with the stand-in activity, started as the platform would before the app
// launches. The host and the Java bridge tests start it the same way.
#include <jni.h>

#include <string>

namespace host {

struct ActivityVm {
    JavaVM* vm = nullptr;         // null when the JVM did not start
    JNIEnv* env = nullptr;        // the starting thread's
    jclass control = nullptr;     // global reference to com.brenmoorinteractive.ActivityControl
    const char* failed = nullptr; // the step that threw, its Java exception still pending
};

// Creates the JVM with the activity jar on its class path, then initialises the activity class,
// which loads the game library from that path (its JNI_OnLoad takes the VM). A process can create
// one JVM only.
ActivityVm startActivityVm(const std::string& activityJar, const std::string& gameLibrary);

} // namespace host
