package com.vantoquell.wallpaper;

import java.util.ArrayDeque;

/**
 * What the engines tell the pond, from any thread, waiting for the render thread. Each event is
 * run there once, in the order it arrived; one that throws is reported and the rest still run.
 * Every event has a ticket, so that a caller can wait until its event has run.
 */
final class EventQueue {
    /** Has the render thread apply the queue soon; may throw. */
    interface Waker {
        void wake();
    }

    // How long a waiting caller sleeps before it wakes the render thread again, after the last
    // wake failed.
    private static final long REWAKE_NANOS = 50_000_000L;

    private final Waker waker;
    private final PondHost.Reporter reporter;
    private final Object lock = new Object();
    private final ArrayDeque<Runnable> events = new ArrayDeque<>();
    private long queued;
    private long applied;
    // A wake was asked for and the render thread has not yet taken the queue since.
    private boolean wakePending;

    EventQueue(Waker waker, PondHost.Reporter reporter) {
        this.waker = waker;
        this.reporter = reporter;
    }

    /** Queues the event and wakes the render thread if needed; returns its ticket. */
    long post(Runnable event) {
        long ticket;
        boolean wake;
        synchronized (lock) {
            events.add(event);
            ticket = ++queued;
            wake = !wakePending;
            wakePending = true;
        }
        if (wake) {
            wake();
        }
        return ticket;
    }

    /** On the render thread: runs the events queued so far; those queued meanwhile wait. */
    void apply() {
        long last;
        synchronized (lock) {
            wakePending = false;
            last = queued;
        }
        while (true) {
            Runnable event;
            synchronized (lock) {
                if (applied >= last) {
                    return;
                }
                event = events.poll();
            }
            // An error (a library that cannot be linked) goes on to the host, and the event
            // still counts as run for whoever waits for it.
            try {
                event.run();
            } catch (RuntimeException e) {
                reporter.report("an event for the pond failed", e);
            } finally {
                synchronized (lock) {
                    ++applied;
                    lock.notifyAll();
                }
            }
        }
    }

    boolean isEmpty() {
        synchronized (lock) {
            return events.isEmpty();
        }
    }

    /**
     * Off the render thread: waits until the event with this ticket has run, or for at most
     * timeoutNanos. Returns whether it has run.
     */
    boolean await(long ticket, long timeoutNanos) {
        long now = System.nanoTime();
        long deadline = now + timeoutNanos;
        long nextRewake = now;
        boolean interrupted = false;
        try {
            while (true) {
                synchronized (lock) {
                    if (applied >= ticket) {
                        return true;
                    }
                    now = System.nanoTime();
                    if (now - deadline >= 0) {
                        return false;
                    }
                    // After a failed wake nobody else wakes the render thread: try again now
                    // and then.
                    boolean rewake = !wakePending && now - nextRewake >= 0;
                    if (rewake) {
                        wakePending = true;
                    } else {
                        try {
                            long nanos = Math.min(deadline - now, REWAKE_NANOS);
                            lock.wait(nanos / 1_000_000L, (int) (nanos % 1_000_000L));
                        } catch (InterruptedException e) {
                            interrupted = true;
                        }
                        continue;
                    }
                }
                wake();
                nextRewake = System.nanoTime() + REWAKE_NANOS;
            }
        } finally {
            if (interrupted) {
                Thread.currentThread().interrupt();
            }
        }
    }

    private void wake() {
        try {
            waker.wake();
        } catch (RuntimeException e) {
            synchronized (lock) {
                wakePending = false;
            }
            reporter.report("cannot wake the render thread", e);
        }
    }
}
