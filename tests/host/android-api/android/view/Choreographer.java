package android.view;

public final class Choreographer {
    private Choreographer() { throw new RuntimeException("Stub!"); }

    public static Choreographer getInstance() { throw new RuntimeException("Stub!"); }

    public void postFrameCallback(Choreographer.FrameCallback callback) {
        throw new RuntimeException("Stub!");
    }

    public void postFrameCallbackDelayed(Choreographer.FrameCallback callback, long delayMillis) {
        throw new RuntimeException("Stub!");
    }

    public void removeFrameCallback(Choreographer.FrameCallback callback) {
        throw new RuntimeException("Stub!");
    }

    public static interface FrameCallback { public abstract void doFrame(long frameTimeNanos); }
}
