/*
 * Creates the JVM, takes a global reference to the control class and then forces the activity
 * class to initialise. The first step that throws is named in the result and its exception stays
 * pending for the caller to clear.
 */
#include "ActivityVm.h"

#include "platform/Jni.h"

#include <vector>

namespace host {

ActivityVm startActivityVm(const std::string& activityJar, const std::string& gameLibrary) {
    std::vector<std::string> texts = {"-Djava.class.path=" + activityJar, "-Dquendiro.game.library=" + gameLibrary,
                                      "-Xrs", "-XX:-UsePerfData", "-XX:+UseSerialGC", "-Xmx128m",
                                      "-XX:TieredStopAtLevel=1", "-Djava.awt.headless=true"};
    // The options point into the strings of texts, so that vector must stay unchanged until the
    // JVM is created.
    std::vector<JavaVMOption> options(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        options[i].optionString = &texts[i][0];
        options[i].extraInfo = nullptr;
    }
    JavaVMInitArgs args;
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    // An option this JVM does not know makes the creation fail instead of being skipped.
    args.ignoreUnrecognized = JNI_FALSE;
    ActivityVm started;
    if (JNI_CreateJavaVM(&started.vm, reinterpret_cast<void**>(&started.env), &args) != JNI_OK) return ActivityVm();
    JNIEnv* e = started.env;

    jclass control = e->FindClass("com/brenmoorinteractive/ActivityControl");
    if (!control) {
        started.failed = "FindClass ActivityControl";
        return started;
    }
    started.control = static_cast<jclass>(e->NewGlobalRef(control));
    e->DeleteLocalRef(control);

    // Initialising the activity class runs its System.load of the game library.
    jclass activity = e->FindClass(engine::Jni::kActivityClass);
    if (!activity) {
        started.failed = "FindClass AppActivity";
        return started;
    }
    // Looking up a static field initialises the class, so a throwing static initialiser shows here
    // at the latest. The field id itself is not needed.
    if (!e->GetStaticFieldID(activity, "LIBRARY_PROPERTY", "Ljava/lang/String;"))
        started.failed = "initialising AppActivity";
    e->DeleteLocalRef(activity);
    return started;
}

} // namespace host
