package android.os;

/** One posted runnable, due at an uptime; the queue keeps them in due order. */
public final class Message {
    Handler target;
    Runnable callback;
    Object token;
    long whenNanos;
    Message next;

    Message() {}
}
