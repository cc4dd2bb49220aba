package android.os;

import com.vantoquell.platform.HandlerThreads;
import com.vantoquell.platform.Scheduler;

/** A thread with a looper. */
public class HandlerThread extends Thread {
    private Looper looper;
    private boolean prepared;

    public HandlerThread(String name) { super(name); }

    public HandlerThread(String name, int priority) { super(name); }

    @Override
    public synchronized void start() {
        Scheduler.threadStarting();
        HandlerThreads.add(this);
        try {
            super.start();
        } catch (RuntimeException e) {
            Scheduler.threadStarted(null);
            throw e;
        }
    }

    protected void onLooperPrepared() {}

    @Override
    public void run() {
        try {
            Looper.prepare();
        } catch (RuntimeException e) {
            Scheduler.threadStarted(null);
            throw e;
        }
        synchronized (this) {
            looper = Looper.myLooper();
            prepared = true;
            notifyAll();
        }
        onLooperPrepared();
        Looper.loop();
    }

    /** Null if the thread is not alive; otherwise waits for the looper. */
    public Looper getLooper() {
        if (!isAlive()) {
            return null;
        }
        boolean interrupted = false;
        synchronized (this) {
            while (isAlive() && !prepared) {
                try {
                    wait();
                } catch (InterruptedException e) {
                    interrupted = true;
                }
            }
        }
        if (interrupted && Build.VERSION.SDK_INT >= 31) {
            Thread.currentThread().interrupt();
        }
        return looper;
    }

    public boolean quit() {
        Looper l = getLooper();
        if (l == null) {
            return false;
        }
        l.quit();
        return true;
    }

    public boolean quitSafely() {
        Looper l = getLooper();
        if (l == null) {
            return false;
        }
        l.quitSafely();
        return true;
    }
}
