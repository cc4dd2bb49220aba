package com.vantoquell.platform;

/**
 * The display's vsync times on the device's uptime: at the panel's rate while the screen is on,
 * with timestamps that may jitter, and at a steady 60 Hz while it is off ("When the display is
 * off, keep feeding clients at 60 Hz").
 */
public final class Vsync {
    private static double hertz = 60.0;
    private static long jitterNanos;
    private static boolean screenOn = true;

    private Vsync() {}

    /** A new display: its rate, and how far each vsync's timestamp may stray either way. */
    public static synchronized void set(double newHertz, long newJitterNanos) {
        hertz = newHertz;
        jitterNanos = newJitterNanos;
        screenOn = true;
    }

    public static synchronized void setScreenOn(boolean on) { screenOn = on; }

    public static synchronized double hertz() { return screenOn ? hertz : 60.0; }

    /** The time between vsyncs, as each frame reports it (API 31+). */
    public static synchronized long intervalNanos() { return Math.round(period()); }

    /** The first vsync later than after and notBefore. */
    public static synchronized long next(long after, long notBefore) {
        long from = Math.max(after, notBefore);
        double period = period();
        long k = Math.max(0L, (long) (from / period) - 1);
        for (;; ++k) {
            long at = at(k, period);
            if (at > from) {
                return at;
            }
        }
    }

    private static double period() { return 1e9 / hertz(); }

    // Vsync k: on the period's grid, moved by a fixed pseudo-random jitter of its own.
    private static long at(long k, double period) {
        long onGrid = Math.round(k * period);
        if (!screenOn || jitterNanos == 0) {
            return onGrid;
        }
        long mixed = (k + 1) * 0x9E3779B97F4A7C15L;
        mixed ^= mixed >>> 29;
        mixed *= 0xBF58476D1CE4E5B9L;
        mixed ^= mixed >>> 32;
        long spread = Math.floorMod(mixed, 2 * jitterNanos + 1) - jitterNanos;
        return onGrid + spread;
    }
}
