package com.brenmoorinteractive;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/**
 * What the stand-in activity answers, and what it was asked. The host or a test sets the fields;
 * reset() puts every one back to its default. Callbacks are handed back on Java threads started
 * here, so that the native side's hand-over to its main thread is exercised; awaitIdle() waits
 * for all of them.
 */
public final class ActivityControl {
    /** How FBLogin, FBLogout, FBRequestDialog, testMethod and purchase hand their callback back. */
    public static final int HOLD = 0;  // kept in heldHandles, never handed back by itself
    public static final int RUN = 1;   // nativeExecute / nativeExecuteWithString
    public static final int FREE = 2;  // nativeDeleteFunction

    /** Which alert button the player presses; the other handle is freed. NONE holds both. */
    public static final int ALERT_NONE = 0;
    public static final int ALERT_FIRST = 1;
    public static final int ALERT_SECOND = 2;

    public static volatile boolean fbSessionOpened;
    public static volatile String facebookToken;
    public static volatile String deviceId;
    public static volatile String osVersion;
    public static volatile String deviceModel;
    public static volatile String language;
    public static volatile String bundleId;
    public static volatile String appVersion;
    public static volatile String gcmToken;
    public static volatile String platform;
    public static volatile boolean tablet;
    public static volatile boolean runApplicationResult;

    public static volatile int handBackMode;
    public static volatile String testAnswer;
    public static volatile int alertButton;

    /** The purchase's one answer: "error" or the server's JSON text (null hands back a null string). */
    public static volatile String purchaseAnswer;
    /** When set, the purchase log is saved to the native cache before the answer. */
    public static volatile String purchaseLog;
    /** When true (and a log is set), the log is removed from the cache again before the answer. */
    public static volatile boolean purchaseLogTaken;
    /** The purchase throws: 0 never, 1 before handing its callback back (held), 2 after answering. */
    public static volatile int purchaseThrows;
    /** The store's server leg ("http://host:port/_test/store"); null: the preset answer above. */
    public static volatile String storeAddress;

    /** Written through nativeSetIntegerValue before isNetworkReachable returns. */
    public static volatile int reachable;
    /** The sound preload answers preloadAnswer after this many milliseconds ... */
    public static volatile long preloadDelayMillis;
    /** ... or, while true, only once releasePreload() is called. */
    public static volatile boolean preloadHeld;
    public static volatile int preloadAnswer;

    public static volatile boolean gcmRegistered;
    public static volatile boolean endRequested;
    public static volatile String[] preloadedSounds;
    public static final List<String> notifications = Collections.synchronizedList(new ArrayList<String>());
    public static final List<String> openedLinks = Collections.synchronizedList(new ArrayList<String>());

    private static final List<String> calls = Collections.synchronizedList(new ArrayList<String>());
    private static final List<Long> heldHandles = Collections.synchronizedList(new ArrayList<Long>());
    private static final Object lock = new Object();
    private static int runningThreads;
    private static boolean preloadReleased;
    // Bumped by reset(): a held preload of an earlier test ends without answering.
    private static long preloadGeneration;

    static {
        reset();
    }

    private ActivityControl() {}

    public static void reset() {
        fbSessionOpened = false;
        facebookToken = "";
        deviceId = "stand-in-device";
        osVersion = "14";
        deviceModel = "Stand-in Phone";
        language = "en";
        bundleId = "com.brenmoorinteractive.quendiro";
        appVersion = BuildInfo.APP_VERSION;
        gcmToken = "";
        platform = "google";
        tablet = false;
        runApplicationResult = false;
        handBackMode = RUN;
        testAnswer = "test";
        alertButton = ALERT_FIRST;
        purchaseAnswer = "error";
        purchaseLog = null;
        purchaseLogTaken = false;
        purchaseThrows = 0;
        storeAddress = null;
        reachable = 1;
        preloadDelayMillis = 0;
        preloadHeld = false;
        preloadAnswer = 1;
        gcmRegistered = false;
        endRequested = false;
        preloadedSounds = new String[0];
        notifications.clear();
        openedLinks.clear();
        calls.clear();
        heldHandles.clear();
        synchronized (lock) {
            ++preloadGeneration;
            preloadReleased = false;
            lock.notifyAll();
        }
    }

    // ---- What was asked

    static void record(String line) {
        calls.add(line);
    }

    public static String[] calls() {
        synchronized (calls) {
            return calls.toArray(new String[0]);
        }
    }

    /** The handles kept while handBackMode is HOLD or no alert button is pressed, in order; forgets them. */
    public static long[] takeHeldHandles() {
        synchronized (heldHandles) {
            long[] out = new long[heldHandles.size()];
            for (int i = 0; i < out.length; ++i) out[i] = heldHandles.get(i);
            heldHandles.clear();
            return out;
        }
    }

    // ---- Threads of the activity

    static void spawn(final Runnable work) {
        synchronized (lock) {
            ++runningThreads;
        }
        Thread thread = new Thread(new Runnable() {
            public void run() {
                try {
                    work.run();
                } finally {
                    synchronized (lock) {
                        --runningThreads;
                        lock.notifyAll();
                    }
                }
            }
        }, "activity-callback");
        thread.setDaemon(true);
        thread.start();
    }

    /** Waits until every thread the activity started has ended; false after the time-out. */
    public static boolean awaitIdle(long timeoutMillis) throws InterruptedException {
        long deadline = System.currentTimeMillis() + timeoutMillis;
        synchronized (lock) {
            while (runningThreads > 0) {
                long left = deadline - System.currentTimeMillis();
                if (left <= 0) return false;
                lock.wait(left);
            }
        }
        return true;
    }

    public static void releasePreload() {
        synchronized (lock) {
            preloadReleased = true;
            lock.notifyAll();
        }
    }

    // ---- Answers

    static void handBackCallback(final long handle) {
        handBack(handle, new Runnable() {
            public void run() {
                AppActivity.nativeExecute(handle);
            }
        });
    }

    /** Keeps a handle as HOLD would, for takeHeldHandles. */
    static void holdHandle(long handle) {
        heldHandles.add(handle);
    }

    static void handBackStringCallback(final long handle, final String text) {
        handBack(handle, new Runnable() {
            public void run() {
                AppActivity.nativeExecuteWithString(handle, text);
            }
        });
    }

    // Runs the callback, frees it uncalled, or holds it for the test, by the hand-back mode.
    private static void handBack(final long handle, Runnable execute) {
        switch (handBackMode) {
            case RUN:
                spawn(execute);
                break;
            case FREE:
                spawn(new Runnable() {
                    public void run() {
                        AppActivity.nativeDeleteFunction(handle);
                    }
                });
                break;
            default:
                heldHandles.add(handle);
        }
    }

    private static final java.util.concurrent.atomic.AtomicLong orderCounter = new java.util.concurrent.atomic.AtomicLong();

    /**
     * The store's leg: a new order id, its log in the native cache (written before anything is
     * posted), the log posted to the store address, the cached copy dropped only after an answer
     * 200 with status 0, which is handed back; anything else hands back "error" and keeps the log
     * for the next start's re-send.
     */
    static void purchaseThroughStore(String productId, int userId, final long handle, final String address) {
        final String orderId = "GPA." + System.nanoTime() + "." + orderCounter.incrementAndGet();
        final String log = "user_id=" + userId + "&product_id=" + productId + "&order_id=" + orderId;
        AppActivity.nativeSavePaylogCache(log);
        spawn(new Runnable() {
            public void run() {
                String answer = "error";
                try {
                    java.net.HttpURLConnection connection =
                        (java.net.HttpURLConnection) new java.net.URL(address).openConnection();
                    connection.setConnectTimeout(15000);
                    connection.setReadTimeout(30000);
                    connection.setDoOutput(true);
                    connection.setRequestMethod("POST");
                    connection.setRequestProperty("Content-Type", "application/x-www-form-urlencoded");
                    byte[] body = log.getBytes("UTF-8");
                    connection.setFixedLengthStreamingMode(body.length);
                    java.io.OutputStream out = connection.getOutputStream();
                    out.write(body);
                    out.close();
                    if (connection.getResponseCode() == 200) {
                        java.io.InputStream in = connection.getInputStream();
                        java.io.ByteArrayOutputStream bytes = new java.io.ByteArrayOutputStream();
                        byte[] buffer = new byte[4096];
                        for (int n; (n = in.read(buffer)) > 0;) bytes.write(buffer, 0, n);
                        in.close();
                        // A connection dropped part-way through the answer is no answer.
                        long announced = connection.getContentLengthLong();
                        String text = bytes.toString("UTF-8");
                        if ((announced < 0 || announced == bytes.size()) && statusZero(text)) answer = text;
                    }
                    connection.disconnect();
                } catch (Exception e) {
                    answer = "error";
                }
                if (!answer.equals("error")) AppActivity.nativeRemovePaylogCache(log);
                AppActivity.nativeExecuteWithString(handle, answer);
            }
        });
    }

    /** Whether a store answer's result packet has status 0. */
    static boolean statusZero(String text) {
        int result = text.indexOf("\"result_packet\"");
        if (result < 0) return false;
        java.util.regex.Matcher m =
            java.util.regex.Pattern.compile("\"status\"\\s*:\\s*\"?(-?\\d+)\"?").matcher(text);
        return m.find(result) && m.group(1).equals("0");
    }

    static void answerPurchase(final long handle) {
        if (handBackMode != RUN) {
            handBackStringCallback(handle, null);
            return;
        }
        final String log = purchaseLog;
        final boolean taken = purchaseLogTaken;
        final String answer = purchaseAnswer;
        spawn(new Runnable() {
            public void run() {
                if (log != null) {
                    AppActivity.nativeSavePaylogCache(log);
                    if (taken) AppActivity.nativeRemovePaylogCache(log);
                }
                AppActivity.nativeExecuteWithString(handle, answer);
            }
        });
    }

    static void answerAlert(final long first, final long second) {
        final int button = alertButton;
        if (button != ALERT_FIRST && button != ALERT_SECOND) {
            heldHandles.add(first);
            heldHandles.add(second);
            return;
        }
        spawn(new Runnable() {
            public void run() {
                AppActivity.nativeExecute(button == ALERT_FIRST ? first : second);
                AppActivity.nativeDeleteFunction(button == ALERT_FIRST ? second : first);
            }
        });
    }

    static void answerPreload(final long answer) {
        final boolean held = preloadHeld;
        final long delay = preloadDelayMillis;
        final int value = preloadAnswer;
        final long generation;
        synchronized (lock) {
            generation = preloadGeneration;
        }
        spawn(new Runnable() {
            public void run() {
                try {
                    if (held) {
                        synchronized (lock) {
                            while (!preloadReleased && preloadGeneration == generation) lock.wait();
                            if (preloadGeneration != generation) return;
                        }
                    } else if (delay > 0) {
                        Thread.sleep(delay);
                    }
                } catch (InterruptedException e) {
                    return;
                }
                AppActivity.nativeSetIntegerValue(answer, value);
            }
        });
    }

    // ---- Direct access to the entry points, for tests

    /**
     * Calls the native entry points on one Java thread of its own, in array order. entries[i] is
     * "execute", "executeWithString", "delete", "release", "setInteger", "setBool", "savePaylog"
     * or "removePaylog"; numbers[i] is the handle or address, texts[i] the string (may be null),
     * values[i] the integer or boolean (non-zero is true).
     */
    public static void callNatives(final String[] entries, final long[] numbers, final String[] texts,
                                   final int[] values) {
        spawn(new Runnable() {
            public void run() {
                for (int i = 0; i < entries.length; ++i) {
                    String entry = entries[i];
                    if (entry.equals("execute")) AppActivity.nativeExecute(numbers[i]);
                    else if (entry.equals("executeWithString")) AppActivity.nativeExecuteWithString(numbers[i], texts[i]);
                    else if (entry.equals("delete")) AppActivity.nativeDeleteFunction(numbers[i]);
                    else if (entry.equals("release")) AppActivity.nativeRelease(numbers[i]);
                    else if (entry.equals("setInteger")) AppActivity.nativeSetIntegerValue(numbers[i], values[i]);
                    else if (entry.equals("setBool")) AppActivity.nativeSetUserDefaultBoolForKey(texts[i], values[i] != 0);
                    else if (entry.equals("savePaylog")) AppActivity.nativeSavePaylogCache(texts[i]);
                    else if (entry.equals("removePaylog")) AppActivity.nativeRemovePaylogCache(texts[i]);
                    else throw new IllegalArgumentException("unknown entry point " + entry);
                }
            }
        });
    }

    /** Java's own view of a string: its length in UTF-16 units, to check what crossed. */
    public static int lengthOf(String text) {
        return text == null ? -1 : text.length();
    }

    public static String echo(String text) {
        return text;
    }
}
