package com.vantoquell.platform;

import android.os.HandlerThread;
import java.util.ArrayList;
import java.util.List;

/** Every looper thread started on the device, so that a test can see which still run. */
public final class HandlerThreads {
    private static final List<HandlerThread> started = new ArrayList<>();

    private HandlerThreads() {}

    public static synchronized void add(HandlerThread thread) { started.add(thread); }

    public static synchronized List<HandlerThread> started() { return new ArrayList<>(started); }

    public static synchronized void forget() { started.clear(); }
}
