package com.vantoquell.wallpaper;

import android.os.Handler;
import android.os.HandlerThread;
import android.os.SystemClock;
import android.util.Log;
import android.view.Choreographer;

/**
 * The host's render thread: a looper thread that applies events as they are posted and draws
 * frames on the display's frame callbacks. It is started by the first wake after the service is
 * created, and ended once the service is destroyed and its last engine has gone; after that no
 * wake starts one until a new service opens it again. What a wake asked for meanwhile stays
 * queued in the host, and the next thread applies it first.
 */
final class RenderThread implements PondHost.Pacer {
    // How long a new thread's start waits for the one that ended to finish what it had.
    private static final long JOIN_TIMEOUT_MILLIS = PondHost.RELEASE_TIMEOUT_MILLIS;

    // Written under this lock, read without it: the main thread may hold the lock while it
    // waits for the ending thread, which still runs what was posted to it before it ends, and
    // must not wait for the lock in turn.
    private volatile HandlerThread thread;
    private volatile HandlerThread ending;
    private volatile Handler handler;
    // The host served, so that a new thread first applies what an ending one left queued.
    private volatile PondHost host;
    // Whether a service is alive, which new threads may be started for. Guarded by this.
    private boolean open;
    // One thread at a time calls the pond: a new thread whose start gave up waiting for the
    // last one takes its turn here, off the main thread.
    private final Object turn = new Object();
    // The one frame callback, so that each request replaces the last. Render thread only.
    private Choreographer.FrameCallback frame;

    /** A service was created: wakes may start a thread again. */
    synchronized void open() { open = true; }

    /**
     * The service is destroyed and has no engine left: what was posted so far runs, then the
     * host's events once more (the last engine's going lets go of GL and of the thread's EGL
     * state), and the thread ends. Frames asked for are dropped.
     */
    synchronized void end() {
        open = false;
        HandlerThread t = thread;
        if (t == null) {
            return;
        }
        PondHost served = host;
        if (served != null) {
            handler.post(() -> runEvents(served));
        }
        t.quitSafely();
        ending = t;
        thread = null;
        handler = null;
    }

    @Override
    public void wake(PondHost host) {
        this.host = host;
        Handler h = handler();
        if (h != null) {
            h.post(() -> runEvents(host));
        }
    }

    @Override
    public void requestFrame(PondHost host) {
        Choreographer choreographer = Choreographer.getInstance();
        choreographer.removeFrameCallback(frame(host));
        choreographer.postFrameCallback(frame(host));
    }

    // Frame times are on the System.nanoTime clock, whose milliseconds are uptimeMillis'.
    @Override
    public void requestFrameAt(PondHost host, long frameTimeNanos) {
        long delayMillis = frameTimeNanos / 1_000_000L - SystemClock.uptimeMillis();
        Choreographer choreographer = Choreographer.getInstance();
        choreographer.removeFrameCallback(frame(host));
        choreographer.postFrameCallbackDelayed(frame(host), Math.max(delayMillis, 0L));
    }

    @Override
    public boolean onRenderThread() {
        Thread current = Thread.currentThread();
        return current == thread || current == ending;
    }

    private void runEvents(PondHost served) {
        synchronized (turn) {
            served.runEvents();
        }
    }

    /**
     * The running thread's handler, started if there is none and a service is open; null on an
     * ending thread, or while no service is open.
     */
    private Handler handler() {
        Handler h = handler;
        if (h != null || Thread.currentThread() == ending) {
            return h;
        }
        return startedHandler();
    }

    private synchronized Handler startedHandler() {
        if (thread == null && open) {
            if (ending != null) {
                joinBriefly(ending);
                ending = null;
            }
            thread = new HandlerThread("pond-render");
            thread.start();
            handler = new Handler(thread.getLooper());
            PondHost served = host;
            if (served != null) {
                handler.post(() -> runEvents(served));
            }
        }
        return handler;
    }

    // Waits for the last thread to end, but not for long: one stuck (in a swap on a window
    // being removed) must not hold the main thread; the new thread then waits for its turn.
    private static void joinBriefly(Thread other) {
        long deadline = System.nanoTime() + JOIN_TIMEOUT_MILLIS * 1_000_000L;
        boolean interrupted = false;
        while (other.isAlive()) {
            long left = (deadline - System.nanoTime()) / 1_000_000L;
            if (left <= 0) {
                Log.w(PondWallpaperService.TAG,
                    "the last render thread did not end within " + JOIN_TIMEOUT_MILLIS + " ms");
                break;
            }
            try {
                other.join(left);
            } catch (InterruptedException e) {
                interrupted = true;
            }
        }
        if (interrupted) {
            Thread.currentThread().interrupt();
        }
    }

    private Choreographer.FrameCallback frame(PondHost host) {
        if (frame == null) {
            frame = frameTimeNanos -> drawFrame(host, frameTimeNanos);
        }
        return frame;
    }

    private void drawFrame(PondHost served, long frameTimeNanos) {
        synchronized (turn) {
            served.frame(frameTimeNanos);
        }
    }
}
