package com.vantoquell.platform;

import android.os.MessageQueue;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;

/**
 * The device's time, which stands still until the test moves it, and the loopers that run on it.
 * Every looper thread is a real thread; time moves on only once every one of them waits with
 * nothing due (the device has settled), to the next time something is due, so a scenario plays
 * the same way however fast the machine is. A thread that blocks anywhere else (a wait for another
 * thread, a swap that does not return) keeps the device from settling: that is the point, for the
 * watchdog and the test to see.
 */
public final class Scheduler {
    /** Guards the clock and every message queue. */
    public static final Object LOCK = new Object();
    // How long, in real time, the device may take to settle before the test fails.
    private static final long SETTLE_LIMIT_NANOS = 20_000_000_000L;

    private static long uptimeNanos;
    private static long sleptNanos;
    private static final List<MessageQueue> queues = new ArrayList<>();
    // Looper threads started whose queue does not exist yet.
    private static int starting;

    private Scheduler() {}

    public static long uptimeNanos() {
        synchronized (LOCK) {
            return uptimeNanos;
        }
    }

    /** Time since boot, deep sleep included. */
    public static long elapsedNanos() {
        synchronized (LOCK) {
            return uptimeNanos + sleptNanos;
        }
    }

    /**
     * For a new device; no looper may be running. The clocks go on from where they were: the
     * app's classes keep their statics in this JVM, as in a process whose service is created
     * again, and there time never runs back.
     */
    public static void reset() {
        synchronized (LOCK) {
            if (!queues.isEmpty() || starting != 0) {
                throw new IllegalStateException("loopers still run: " + queues);
            }
        }
    }

    public static void threadStarting() {
        synchronized (LOCK) {
            ++starting;
        }
    }

    public static void threadStarted(MessageQueue queue) {
        synchronized (LOCK) {
            --starting;
            if (queue != null) {
                queues.add(queue);
            }
            LOCK.notifyAll();
        }
    }

    public static void queueEnded(MessageQueue queue) {
        synchronized (LOCK) {
            queues.remove(queue);
            LOCK.notifyAll();
        }
    }

    /** Waits, in real time, until every looper waits with nothing due. */
    public static void settle() {
        synchronized (LOCK) {
            long deadline = System.nanoTime() + SETTLE_LIMIT_NANOS;
            while (!settled()) {
                String anr = Watchdog.violation();
                if (anr != null) {
                    throw new AssertionError(anr);
                }
                long left = deadline - System.nanoTime();
                if (left <= 0) {
                    throw new AssertionError("the device did not settle: " + busy());
                }
                // Looks again at least every 50 ms, for the watchdog's verdict.
                waitLocked(Math.min(left, 50_000_000L));
            }
        }
    }

    /** Moves time on by this much, running everything that falls due on the way. */
    public static void advance(long nanos) {
        long target;
        synchronized (LOCK) {
            target = uptimeNanos + nanos;
        }
        for (;;) {
            settle();
            synchronized (LOCK) {
                long next = Long.MAX_VALUE;
                for (MessageQueue queue : queues) {
                    next = Math.min(next, queue.nextDueNanos());
                }
                if (next > target) {
                    uptimeNanos = target;
                    LOCK.notifyAll();
                    break;
                }
                uptimeNanos = Math.max(uptimeNanos, next);
                LOCK.notifyAll();
            }
        }
        settle();
    }

    /** Deep sleep: the elapsed clock moves on, uptime and every looper stand still. */
    public static void sleep(long nanos) {
        settle();
        synchronized (LOCK) {
            sleptNanos += nanos;
        }
    }

    /** Called with LOCK held: the queues wait in LOCK, and so does settle. */
    public static void waitLocked(long nanos) {
        try {
            LOCK.wait(Math.max(1L, nanos / 1_000_000L), (int) (nanos % 1_000_000L));
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new AssertionError("interrupted while the device ran", e);
        }
    }

    private static boolean settled() {
        if (starting != 0) {
            return false;
        }
        for (MessageQueue queue : queues) {
            if (!queue.idle(uptimeNanos)) {
                return false;
            }
        }
        return true;
    }

    private static String busy() {
        StringBuilder text = new StringBuilder();
        if (starting != 0) {
            text.append(starting).append(" looper threads starting; ");
        }
        for (MessageQueue queue : queues) {
            if (!queue.idle(uptimeNanos)) {
                text.append(queue).append(" busy; ");
            }
        }
        for (Map.Entry<Thread, StackTraceElement[]> e : Thread.getAllStackTraces().entrySet()) {
            text.append("\n").append(e.getKey().getName()).append(':');
            for (StackTraceElement frame : e.getValue()) {
                text.append("\n    at ").append(frame);
            }
        }
        return text.toString();
    }
}
