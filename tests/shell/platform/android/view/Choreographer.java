package android.view;

import android.os.Build;
import android.os.Handler;
import android.os.Looper;
import android.util.Log;
import com.vantoquell.platform.Scheduler;
import com.vantoquell.platform.Vsync;
import java.util.ArrayList;
import java.util.List;

/**
 * A looper thread's frame callbacks, run at the display's vsyncs. A callback runs once, at the
 * first vsync after it is due; a frame that runs late reports the last vsync boundary, as the
 * platform does, so a callback that posts itself again runs at most once per vsync.
 */
public final class Choreographer {
    private static final int SKIPPED_FRAME_WARNING_LIMIT = 30;
    private static final ThreadLocal<Choreographer> instances = new ThreadLocal<>();

    public interface FrameCallback {
        void doFrame(long frameTimeNanos);
    }

    private static final class Entry {
        final FrameCallback callback;
        final long dueNanos;

        Entry(FrameCallback callback, long dueNanos) {
            this.callback = callback;
            this.dueNanos = dueNanos;
        }
    }

    private final Handler handler;
    // API 21-30 fix the interval when the thread's choreographer is made.
    private final long fixedIntervalNanos = Vsync.intervalNanos();
    private final List<Entry> callbacks = new ArrayList<>();
    private final Object token = new Object();
    private long scheduledVsync = -1;
    private long lastVsync = Long.MIN_VALUE;

    private Choreographer(Looper looper) { handler = new Handler(looper); }

    public static Choreographer getInstance() {
        Choreographer c = instances.get();
        if (c == null) {
            Looper looper = Looper.myLooper();
            if (looper == null) {
                throw new IllegalStateException("The current thread must have a looper!");
            }
            c = new Choreographer(looper);
            instances.set(c);
        }
        return c;
    }

    public void postFrameCallback(FrameCallback callback) { postFrameCallbackDelayed(callback, 0); }

    public void postFrameCallbackDelayed(FrameCallback callback, long delayMillis) {
        if (callback == null) {
            throw new IllegalArgumentException("callback must not be null");
        }
        requireOwnThread();
        long dueMillis = android.os.SystemClock.uptimeMillis() + Math.max(0L, delayMillis);
        callbacks.add(new Entry(callback, dueMillis * 1_000_000L));
        schedule();
    }

    public void removeFrameCallback(FrameCallback callback) {
        if (callback == null) {
            throw new IllegalArgumentException("callback must not be null");
        }
        requireOwnThread();
        callbacks.removeIf(e -> e.callback == callback);
        schedule();
    }

    // The stand-in keeps each choreographer to its own thread, as the shell uses it.
    private void requireOwnThread() {
        if (!handler.getLooper().isCurrentThread()) {
            throw new IllegalStateException("a Choreographer used off its own thread");
        }
    }

    private void schedule() {
        if (callbacks.isEmpty()) {
            handler.removeCallbacksAndMessages(token);
            scheduledVsync = -1;
            return;
        }
        long due = Long.MAX_VALUE;
        for (Entry e : callbacks) {
            due = Math.min(due, e.dueNanos);
        }
        long vsync = Vsync.next(Math.max(Scheduler.uptimeNanos(), lastVsync), due);
        if (vsync == scheduledVsync) {
            return;
        }
        handler.removeCallbacksAndMessages(token);
        scheduledVsync = vsync;
        handler.enqueueAt(this::doFrame, token, vsync);
    }

    private void doFrame() {
        long vsync = scheduledVsync;
        scheduledVsync = -1;
        long now = Scheduler.uptimeNanos();
        long frameTime = vsync;
        long interval = Build.VERSION.SDK_INT <= 30 ? fixedIntervalNanos : Vsync.intervalNanos();
        long jitter = now - vsync;
        if (jitter >= interval) {
            long skipped = jitter / interval;
            if (skipped >= SKIPPED_FRAME_WARNING_LIMIT) {
                Log.i("Choreographer",
                    "Skipped " + skipped
                        + " frames!  The application may be doing too much work on its main thread.");
            }
            frameTime = now - jitter % interval;
        }
        lastVsync = Math.max(vsync, now);
        List<Entry> due = new ArrayList<>();
        for (Entry e : callbacks) {
            if (e.dueNanos <= now) {
                due.add(e);
            }
        }
        callbacks.removeAll(due);
        for (Entry e : due) {
            e.callback.doFrame(frameTime);
        }
        schedule();
    }
}
