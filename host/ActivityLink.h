#pragma once
// The JVM with the stand-in activity, started as the platform would before the app launches, and
// the host's hold on what the activity answers (com.brenmoorinteractive.ActivityControl).
#include <jni.h>

#include <string>
#include <vector>

namespace host {

class ActivityLink {
public:
    // Starts the JVM with the activity jar; the activity loads the game library from that path.
    bool start(const std::string& activityJar, const std::string& gameLibrary);

    void setBool(const char* field, bool value);
    void setInt(const char* field, int value);
    void setString(const char* field, const std::string& value);

    // Every call the activity recorded, "name|argument|...", in order.
    std::vector<std::string> calls();
    // Handles the activity kept without handing them back (alerts nobody has answered yet).
    std::vector<long long> takeHeldHandles();
    // Runs one callback handle and frees another, on a Java thread, as a pressed alert button does.
    void runAndFree(long long run, long long free);

private:
    JNIEnv* env();
    jfieldID field(const char* name, const char* signature);

    JavaVM* _vm = nullptr;
    jclass _control = nullptr;
};

} // namespace host
