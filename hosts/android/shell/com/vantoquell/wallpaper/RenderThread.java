package com.vantoquell.wallpaper;

import android.os.Handler;
import android.os.HandlerThread;
import android.view.Choreographer;

/**
 * The host's render thread: a looper thread that applies events as they are posted and draws
 * frames on the display's frame callbacks.
 */
final class RenderThread implements PondHost.Pacer {
    private final HandlerThread thread = new HandlerThread("pond-render");
    private final Handler handler;
    private Choreographer choreographer; // render thread only

    RenderThread() {
        thread.start();
        handler = new Handler(thread.getLooper());
    }

    @Override
    public void wake(PondHost host) {
        handler.post(host::runEvents);
    }

    @Override
    public void requestFrame(PondHost host) {
        choreographer().postFrameCallback(host::frame);
    }

    // Frame times are on the System.nanoTime clock.
    @Override
    public void requestFrameAt(PondHost host, long frameTimeNanos) {
        long delayMillis = (frameTimeNanos - System.nanoTime()) / 1_000_000L;
        choreographer().postFrameCallbackDelayed(host::frame, Math.max(delayMillis, 0L));
    }

    // The choreographer of the render thread's looper, which calls back on the render thread.
    private Choreographer choreographer() {
        if (choreographer == null) {
            choreographer = Choreographer.getInstance();
        }
        return choreographer;
    }

    @Override
    public boolean onRenderThread() {
        return Thread.currentThread() == thread;
    }
}
