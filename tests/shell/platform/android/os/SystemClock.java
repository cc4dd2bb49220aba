package android.os;

import com.vantoquell.platform.Scheduler;

/** The device's clocks, which move only when the test's scheduler moves them. */
public final class SystemClock {
    private SystemClock() {}

    /** Milliseconds since boot, not counting deep sleep. */
    public static long uptimeMillis() { return Scheduler.uptimeNanos() / 1_000_000L; }

    public static long elapsedRealtime() { return Scheduler.elapsedNanos() / 1_000_000L; }

    public static long elapsedRealtimeNanos() { return Scheduler.elapsedNanos(); }
}
