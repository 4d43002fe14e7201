package com.brenmoorinteractive;

/**
 * The desktop stand-in of the game's Java activity. It loads the game's shared library, declares
 * the library's native entry points and offers every static method the native side calls, with
 * the exact signatures of the device. Its answers come from {@link ActivityControl}, which the
 * host or a test sets; callbacks are handed back on Java threads of their own, as on the device.
 *
 * Methods between "// @method NAME" and "// @end NAME" are left out of the reduced form of the
 * activity (see strip_methods.py), which plays an older Java side.
 */
public class AppActivity {
    /** System property naming the absolute path of the game's shared library. */
    public static final String LIBRARY_PROPERTY = "quendiro.game.library";

    static {
        String path = System.getProperty(LIBRARY_PROPERTY);
        if (path != null && !path.isEmpty()) {
            System.load(path);
        }
    }

    // ---- Native entry points of the game library

    public static native void nativeExecute(long handle);
    public static native void nativeExecuteWithString(long handle, String text);
    public static native void nativeDeleteFunction(long handle);
    public static native void nativeRelease(long address);
    public static native void nativeSetIntegerValue(long address, int value);
    public static native void nativeSetUserDefaultBoolForKey(String key, boolean value);
    public static native void nativeSavePaylogCache(String log);
    public static native void nativeRemovePaylogCache(String log);

    // ---- Static methods the native side calls

    // @method endApplication
    public static void endApplication() {
        ActivityControl.record("endApplication");
        ActivityControl.endRequested = true;
    }
    // @end endApplication

    // @method isFBSessionOpened
    public static boolean isFBSessionOpened() {
        ActivityControl.record("isFBSessionOpened");
        return ActivityControl.fbSessionOpened;
    }
    // @end isFBSessionOpened

    // @method FBLogin
    public static void FBLogin(long handle, boolean allowUI) {
        ActivityControl.record("FBLogin|" + allowUI);
        ActivityControl.handBackCallback(handle);
    }
    // @end FBLogin

    // @method FBLogout
    public static void FBLogout(long handle) {
        ActivityControl.record("FBLogout");
        ActivityControl.handBackCallback(handle);
    }
    // @end FBLogout

    // @method FBRequestDialog
    public static void FBRequestDialog(String message, String friendIds, long handle) {
        ActivityControl.record("FBRequestDialog|" + message + "|" + friendIds);
        ActivityControl.handBackCallback(handle);
    }
    // @end FBRequestDialog

    // @method FBPublishFeed
    public static void FBPublishFeed(String link, String picture, String title, String caption, String description) {
        ActivityControl.record("FBPublishFeed|" + link + "|" + picture + "|" + title + "|" + caption + "|" + description);
    }
    // @end FBPublishFeed

    // @method getFacebookToken
    public static String getFacebookToken() {
        return ActivityControl.facebookToken;
    }
    // @end getFacebookToken

    // @method getDeviceID
    public static String getDeviceID() {
        return ActivityControl.deviceId;
    }
    // @end getDeviceID

    // @method getOSVersion
    public static String getOSVersion() {
        return ActivityControl.osVersion;
    }
    // @end getOSVersion

    // @method getDeviceModel
    public static String getDeviceModel() {
        return ActivityControl.deviceModel;
    }
    // @end getDeviceModel

    // @method getLanguage
    public static String getLanguage() {
        return ActivityControl.language;
    }
    // @end getLanguage

    // @method getBundleID
    public static String getBundleID() {
        return ActivityControl.bundleId;
    }
    // @end getBundleID

    // @method getAppVersion
    public static String getAppVersion() {
        return ActivityControl.appVersion;
    }
    // @end getAppVersion

    // @method getGcmToken
    public static String getGcmToken() {
        return ActivityControl.gcmToken;
    }
    // @end getGcmToken

    // @method getPlatform
    public static String getPlatform() {
        return ActivityControl.platform;
    }
    // @end getPlatform

    // @method isTablet
    public static boolean isTablet() {
        return ActivityControl.tablet;
    }
    // @end isTablet

    // @method runApplication
    public static boolean runApplication(String name) {
        ActivityControl.record("runApplication|" + name);
        return ActivityControl.runApplicationResult;
    }
    // @end runApplication

    // @method startTimer
    public static void startTimer() {
        ActivityControl.record("startTimer");
    }
    // @end startTimer

    // @method addLocalNotification
    public static void addLocalNotification(String text, float delaySeconds) {
        ActivityControl.record("addLocalNotification|" + text + "|" + delaySeconds);
        ActivityControl.notifications.add(text + "|" + delaySeconds);
    }
    // @end addLocalNotification

    // @method cancelAllLocalNotifications
    public static void cancelAllLocalNotifications() {
        ActivityControl.record("cancelAllLocalNotifications");
        ActivityControl.notifications.clear();
    }
    // @end cancelAllLocalNotifications

    // @method openUrl
    public static void openUrl(String url, boolean forceUpdate) {
        ActivityControl.record("openUrl|" + url + "|" + forceUpdate);
        ActivityControl.openedLinks.add(url);
    }
    // @end openUrl

    // @method testMethod
    public static void testMethod(long handle) {
        ActivityControl.record("testMethod");
        ActivityControl.handBackStringCallback(handle, ActivityControl.testAnswer);
    }
    // @end testMethod

    // @method purchase
    public static void purchase(String productId, int userId, long handle) {
        ActivityControl.record("purchase|" + productId + "|" + userId);
        if (ActivityControl.purchaseThrows == 1) {
            ActivityControl.holdHandle(handle);
            throw new IllegalStateException("store not ready");
        }
        final String store = ActivityControl.storeAddress;
        if (store != null)
            ActivityControl.purchaseThroughStore(productId, userId, handle, store);
        else
            ActivityControl.answerPurchase(handle);
        if (ActivityControl.purchaseThrows == 2) throw new IllegalStateException("store failed after answering");
    }
    // @end purchase

    // @method showAlert
    public static void showAlert(String title, String message, String firstText, long firstHandle, String secondText,
                                 long secondHandle) {
        ActivityControl.record("showAlert|" + title + "|" + message + "|" + firstText + "|" + secondText);
        ActivityControl.answerAlert(firstHandle, secondHandle);
    }
    // @end showAlert

    // @method preloadMultiSound
    public static void preloadMultiSound(String[] paths, long answer) {
        ActivityControl.record("preloadMultiSound|" + paths.length);
        ActivityControl.preloadedSounds = paths.clone();
        ActivityControl.answerPreload(answer);
    }
    // @end preloadMultiSound

    // @method isNetworkReachable
    public static void isNetworkReachable(long answer) {
        ActivityControl.record("isNetworkReachable");
        nativeSetIntegerValue(answer, ActivityControl.reachable);
    }
    // @end isNetworkReachable

    // @method registGcmNotification
    public static void registGcmNotification(boolean on) {
        ActivityControl.record("registGcmNotification|" + on);
        ActivityControl.gcmRegistered = on;
    }
    // @end registGcmNotification
}
