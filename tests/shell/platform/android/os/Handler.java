package android.os;

/** Posts runnables to a looper's queue, on the virtual uptime. */
public class Handler {
    private final Looper looper;

    public Handler() {
        looper = Looper.myLooper();
        if (looper == null) {
            throw new RuntimeException("Can't create handler inside thread "
                + Thread.currentThread() + " that has not called Looper.prepare()");
        }
    }

    public Handler(Looper looper) {
        if (looper == null) {
            throw new NullPointerException("looper must not be null");
        }
        this.looper = looper;
    }

    public final Looper getLooper() { return looper; }

    public final boolean post(Runnable r) {
        return postAtTime(r, null, SystemClock.uptimeMillis());
    }

    public final boolean postDelayed(Runnable r, long delayMillis) {
        return postAtTime(r, null, SystemClock.uptimeMillis() + Math.max(0L, delayMillis));
    }

    public final boolean postDelayed(Runnable r, Object token, long delayMillis) {
        return postAtTime(r, token, SystemClock.uptimeMillis() + Math.max(0L, delayMillis));
    }

    public final boolean postAtTime(Runnable r, long uptimeMillis) {
        return postAtTime(r, null, uptimeMillis);
    }

    public final boolean postAtTime(Runnable r, Object token, long uptimeMillis) {
        return enqueueAt(r, token, uptimeMillis * 1_000_000L);
    }

    public final void removeCallbacks(Runnable r) {
        if (r != null) {
            looper.getQueue().remove(this, r, null);
        }
    }

    public final void removeCallbacksAndMessages(Object token) {
        looper.getQueue().remove(this, null, token);
    }

    /** The platform's own posts at a time finer than a millisecond (display frames). */
    public final boolean enqueueAt(Runnable r, Object token, long uptimeNanos) {
        if (r == null) {
            throw new NullPointerException("the runnable must not be null");
        }
        Message m = new Message();
        m.target = this;
        m.callback = r;
        m.token = token;
        m.whenNanos = uptimeNanos;
        return looper.getQueue().enqueue(m);
    }

    @Override
    public String toString() {
        return "Handler (" + getClass().getName() + ") {" + Integer.toHexString(hashCode()) + "}";
    }
}
