package com.vantoquell.platform;

/**
 * Times every message the main thread runs, in real time. Touches queued behind a main thread
 * that is blocked longer than the input dispatch limit give an ANR (API 30+ tracks every window
 * with events waiting, the wallpaper's included); the harsher reading applies it at every level
 * and to every main-thread callback, since a touch may arrive at any time.
 */
public final class Watchdog {
    /** The input dispatch timeout, milliseconds. */
    public static final long LIMIT_MILLIS = 5_000L;

    private static final Object lock = new Object();
    private static String running;
    private static long startedNanos;
    private static String violation;
    private static Thread thread;

    private Watchdog() {}

    /** Starts watching; the first violation stays until reset. */
    public static void start() {
        synchronized (lock) {
            violation = null;
            running = null;
            if (thread == null) {
                thread = new Thread(Watchdog::watch, "watchdog");
                thread.setDaemon(true);
                thread.start();
            }
        }
    }

    /** Runs one main-thread message, timed. */
    public static void run(Runnable message) {
        synchronized (lock) {
            running = String.valueOf(message);
            startedNanos = System.nanoTime();
        }
        try {
            message.run();
        } finally {
            synchronized (lock) {
                long millis = (System.nanoTime() - startedNanos) / 1_000_000L;
                if (millis > LIMIT_MILLIS) {
                    record(running, millis);
                }
                running = null;
            }
        }
    }

    /** The first main-thread callback that blocked too long, or null. */
    public static String violation() {
        synchronized (lock) {
            return violation;
        }
    }

    private static void record(String what, long millis) {
        if (violation == null) {
            violation = "ANR: the main thread was blocked " + millis + " ms (limit " + LIMIT_MILLIS
                + " ms) in " + what;
        }
    }

    // Catches a callback that never returns, while it is still blocked.
    private static void watch() {
        for (;;) {
            synchronized (lock) {
                if (running != null) {
                    long millis = (System.nanoTime() - startedNanos) / 1_000_000L;
                    if (millis > LIMIT_MILLIS) {
                        record(running, millis);
                    }
                }
            }
            try {
                Thread.sleep(50);
            } catch (InterruptedException e) {
                return;
            }
        }
    }
}
