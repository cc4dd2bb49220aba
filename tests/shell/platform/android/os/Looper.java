package android.os;

import com.vantoquell.platform.Scheduler;
import com.vantoquell.platform.Watchdog;

/** A thread's message loop, on the device's virtual uptime. */
public final class Looper {
    private static final ThreadLocal<Looper> current = new ThreadLocal<>();
    private static volatile Looper main;

    private final Thread thread;
    private final MessageQueue queue;

    private Looper() {
        thread = Thread.currentThread();
        queue = new MessageQueue(thread.getName());
    }

    public static void prepare() {
        if (current.get() != null) {
            throw new RuntimeException("Only one Looper may be created per thread");
        }
        Looper looper = new Looper();
        current.set(looper);
        Scheduler.threadStarted(looper.queue);
    }

    /** The device's main thread calls this once, as the process starts. */
    public static void prepareMainLooper() {
        prepare();
        main = myLooper();
    }

    public static Looper myLooper() { return current.get(); }

    public static Looper getMainLooper() { return main; }

    /** Runs the messages as they fall due, until the queue quits. */
    public static void loop() {
        Looper me = myLooper();
        if (me == null) {
            throw new RuntimeException("No Looper; Looper.prepare() wasn't called on this thread.");
        }
        try {
            for (;;) {
                Message m = me.queue.next();
                if (m == null) {
                    return;
                }
                if (me == main) {
                    Watchdog.run(m.callback);
                } else {
                    m.callback.run();
                }
            }
        } finally {
            Scheduler.queueEnded(me.queue);
            current.remove();
        }
    }

    public void quit() {
        requireNotMain();
        queue.quit(false);
    }

    public void quitSafely() {
        requireNotMain();
        queue.quit(true);
    }

    public Thread getThread() { return thread; }

    public MessageQueue getQueue() { return queue; }

    public boolean isCurrentThread() { return Thread.currentThread() == thread; }

    @Override
    public String toString() {
        return "Looper (" + thread.getName() + ")";
    }

    private void requireNotMain() {
        if (this == main) {
            throw new IllegalStateException("Main thread not allowed to quit.");
        }
    }

    /** Ends the main thread's loop, when the device is switched off. */
    public static void quitMain() {
        if (main != null) {
            main.queue.quit(false);
            main = null;
        }
    }
}
