package com.vantoquell.wallpaper;

import android.os.Handler;
import android.os.HandlerThread;
import android.view.Choreographer;

/**
 * The host's render thread: a looper thread that applies events as they are posted and draws
 * frames on the display's frame callbacks. It is started by the first wake and ended by quit;
 * the next wake starts another.
 */
final class RenderThread implements PondHost.Pacer {
    // Written under this lock, read without it: the main thread may hold the lock while it
    // waits for the ending thread, which still runs what was posted to it before it ends, and
    // must not wait for the lock in turn.
    private volatile HandlerThread thread;
    private volatile HandlerThread ending;
    private volatile Handler handler;
    // The host served, so that a new thread first applies what an ending one left queued.
    private volatile PondHost host;
    // The one frame callback and the one idle call, so that each request replaces the last.
    // Render thread only.
    private Choreographer.FrameCallback frame;
    private Runnable idle;

    @Override
    public void wake(PondHost host) {
        this.host = host;
        Handler h = handler();
        if (h != null) {
            h.post(host::runEvents);
        }
    }

    @Override
    public void requestFrame(PondHost host) {
        Choreographer choreographer = Choreographer.getInstance();
        choreographer.removeFrameCallback(frame(host));
        choreographer.postFrameCallback(frame(host));
    }

    // Frame times are on the System.nanoTime clock.
    @Override
    public void requestFrameAt(PondHost host, long frameTimeNanos) {
        long delayMillis = (frameTimeNanos - System.nanoTime()) / 1_000_000L;
        Choreographer choreographer = Choreographer.getInstance();
        choreographer.removeFrameCallback(frame(host));
        choreographer.postFrameCallbackDelayed(frame(host), Math.max(delayMillis, 0L));
    }

    @Override
    public void requestIdle(PondHost host, long delayMillis) {
        if (idle == null) {
            idle = host::idle;
        }
        Handler h = handler();
        if (h != null) {
            h.removeCallbacks(idle);
            h.postDelayed(idle, delayMillis);
        }
    }

    @Override
    public boolean onRenderThread() {
        Thread current = Thread.currentThread();
        return current == thread || current == ending;
    }

    /** Ends the thread once what was posted so far has run; frames and idle calls are dropped. */
    synchronized void quit() {
        if (thread != null) {
            thread.quitSafely();
            ending = thread;
            thread = null;
            handler = null;
        }
    }

    /**
     * The running thread's handler, started if there is none; null on an ending thread while
     * there is none: what it wanted to wake for stays queued, and the next thread applies it
     * first.
     */
    private Handler handler() {
        Handler h = handler;
        if (h != null || Thread.currentThread() == ending) {
            return h;
        }
        return startedHandler();
    }

    private synchronized Handler startedHandler() {
        if (thread == null) {
            // One thread at a time calls the pond: the last one first runs what it has.
            if (ending != null) {
                joinUninterruptibly(ending);
                ending = null;
            }
            thread = new HandlerThread("pond-render");
            thread.start();
            handler = new Handler(thread.getLooper());
            PondHost served = host;
            if (served != null) {
                handler.post(served::runEvents);
            }
        }
        return handler;
    }

    private static void joinUninterruptibly(Thread other) {
        boolean interrupted = false;
        while (other.isAlive()) {
            try {
                other.join();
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
            frame = host::frame;
        }
        return frame;
    }
}
