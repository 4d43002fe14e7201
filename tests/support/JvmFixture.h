#pragma once
// A real JVM for the Java bridge tests: one per test program, started with the stand-in activity
// on its class path. The program links the game library itself and exports its symbols; the
// activity's System.load is then answered by this program's copy (JNI_OnLoad_game), so the JVM
// resolves the native methods here by their JNI names and test and JVM share one engine.
#include "EngineTest.h"

#include <jni.h>

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct JvmConfig {
    std::string classPath;    // the activity jar
    std::string libraryPath;  // handed to the activity as the library to load
};

class Jvm {
public:
    // Starts the JVM on the first call (a later call must pass the same config: a second JVM
    // cannot be created in one process). Null when it cannot start.
    static JavaVM* start(const JvmConfig& config);
    // The calling thread's env; the thread that started the JVM is attached.
    static JNIEnv* env();
    // True when the activity's library load was answered by this program (see above).
    static bool libraryBuiltIn();
};

// The static fields and methods of com.brenmoorinteractive.ActivityControl. Every call fails the
// running test when Java throws.
class ActivityControl {
public:
    enum HandBack { Hold = 0, Run = 1, Free = 2 };
    enum AlertButton { AlertNone = 0, AlertFirst = 1, AlertSecond = 2 };

    static void reset();
    static void setBool(const char* field, bool value);
    static void setInt(const char* field, int value);
    static void setLong(const char* field, long long value);
    static void setString(const char* field, const std::string& value);
    static void setNullString(const char* field);
    static bool getBool(const char* field);
    static std::vector<std::string> getStringArray(const char* field);
    // A java.util.List<String> field ("notifications", "openedLinks").
    static std::vector<std::string> getList(const char* field);
    // Every call the activity recorded, "name|argument|...", in order.
    static std::vector<std::string> calls();
    static std::vector<long long> takeHeldHandles();

    // One native entry point called from Java; see ActivityControl.callNatives.
    struct NativeCall {
        NativeCall(std::string entryName, long long handleOrAddress = 0, std::string string = std::string(),
                   int integer = 0)
            : entry(std::move(entryName)), number(handleOrAddress), text(std::move(string)), value(integer) {}
        // The same call with a null Java string.
        static NativeCall withNullText(std::string entryName, long long handleOrAddress = 0, int integer = 0) {
            NativeCall call(std::move(entryName), handleOrAddress, std::string(), integer);
            call.nullText = true;
            return call;
        }
        std::string entry;
        long long number;
        std::string text;
        bool nullText = false;
        int value;
    };
    // Calls them on one Java thread of its own, in order, without waiting for it.
    static void callNatives(const std::vector<NativeCall>& calls);
    // Waits for every Java thread the activity started; false after the time-out.
    static bool awaitIdle(long long timeoutMillis = 10000);
    static void releasePreload();
    // Java's length of the string (UTF-16 units) after it crossed, and the string as it comes back.
    static int lengthOf(const std::string& text);
    static std::string echo(const std::string& text);
};

// Engine fixture plus the JVM; the activity's control settings are reset around every test and
// no Java thread of a test outlives it.
class JvmTest : public EngineTest {
protected:
    virtual JvmConfig jvmConfig() const = 0;
    void SetUp() override;
    void TearDown() override;

    // Waits until the activity's threads have called every entry point they were going to.
    static void settle();
    // The recorded calls that start with the prefix ("showAlert|"), in order.
    static std::vector<std::string> callsNamed(const std::string& prefix);
};

} // namespace testsupport
