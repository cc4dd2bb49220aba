package android.os;

import android.util.Log;
import com.vantoquell.platform.Scheduler;

/**
 * A looper's queue on the device's virtual uptime. Its thread waits in next() until a message is
 * due; the scheduler moves time on only while every queue waits with nothing due.
 */
public final class MessageQueue {
    private final String name;
    private Message head; // in due order; equal times keep posting order
    private boolean quitting;
    private boolean waiting;

    MessageQueue(String name) { this.name = name; }

    /** The next message, once due; null once the queue has quit and has nothing left to run. */
    Message next() {
        synchronized (Scheduler.LOCK) {
            for (;;) {
                long now = Scheduler.uptimeNanos();
                if (head != null && head.whenNanos <= now) {
                    Message m = head;
                    head = m.next;
                    m.next = null;
                    waiting = false;
                    return m;
                }
                if (quitting && head == null) {
                    waiting = false;
                    return null;
                }
                // Only a queue that starts to wait tells the others: a wake with nothing to do
                // must not wake everyone again.
                if (!waiting) {
                    waiting = true;
                    Scheduler.LOCK.notifyAll();
                }
                Scheduler.waitLocked(Long.MAX_VALUE / 4);
            }
        }
    }

    boolean enqueue(Message m) {
        synchronized (Scheduler.LOCK) {
            if (quitting) {
                IllegalStateException e = new IllegalStateException(
                    m.target + " sending message to a Handler on a dead thread");
                Log.w("MessageQueue", e.getMessage(), e);
                return false;
            }
            Message before = null;
            Message after = head;
            while (after != null && after.whenNanos <= m.whenNanos) {
                before = after;
                after = after.next;
            }
            m.next = after;
            if (before == null) {
                head = m;
            } else {
                before.next = m;
            }
            Scheduler.LOCK.notifyAll();
            return true;
        }
    }

    /** Removes the handler's messages of this runnable (any runnable if null) and token. */
    void remove(Handler target, Runnable callback, Object token) {
        synchronized (Scheduler.LOCK) {
            Message before = null;
            Message m = head;
            while (m != null) {
                Message next = m.next;
                if (m.target == target && (callback == null || m.callback == callback)
                    && (token == null || m.token == token)) {
                    if (before == null) {
                        head = next;
                    } else {
                        before.next = next;
                    }
                } else {
                    before = m;
                }
                m = next;
            }
        }
    }

    /** quit() drops every message; quitSafely() only those not yet due. */
    void quit(boolean safe) {
        synchronized (Scheduler.LOCK) {
            if (quitting) {
                return;
            }
            quitting = true;
            if (!safe) {
                head = null;
            } else {
                long now = Scheduler.uptimeNanos();
                Message before = null;
                Message m = head;
                while (m != null && m.whenNanos <= now) {
                    before = m;
                    m = m.next;
                }
                if (before == null) {
                    head = null;
                } else {
                    before.next = null;
                }
            }
            Scheduler.LOCK.notifyAll();
        }
    }

    /** Whether it waits with nothing due: called with the scheduler's lock held. */
    public boolean idle(long nowNanos) {
        return waiting && (head == null || head.whenNanos > nowNanos);
    }

    /** When its first message is due, or Long.MAX_VALUE: called with the scheduler's lock held. */
    public long nextDueNanos() { return head == null ? Long.MAX_VALUE : head.whenNanos; }

    @Override
    public String toString() {
        return "MessageQueue(" + name + ")";
    }
}
