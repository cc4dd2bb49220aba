package com.vantoquell.platform;

import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.TimeUnit;

/**
 * The device's GPU as a test controls and watches it: faults that its EGL plays on demand, the
 * EGL objects made and destroyed with their threads, and the misuse it saw. Thread-safe; EGL
 * reports to it from every thread.
 */
public final class Gpu {
    private Gpu() {}

    /** One EGL object made or destroyed: the EGL call, the object, and the calling thread. */
    public static final class Event {
        public final String call;
        public final String object;
        public final Thread thread;

        Event(String call, String object, Thread thread) {
            this.call = call;
            this.object = object;
            this.thread = thread;
        }

        @Override
        public String toString() {
            return call + " " + object + " on " + thread.getName();
        }
    }

    /** A swap held inside eglSwapBuffers until the test lets it go. */
    public static final class SwapBlock {
        private boolean blocked;
        private boolean released;

        SwapBlock() {}

        /** True once a swap is held, false if none came within the timeout. */
        public synchronized boolean awaitBlocked(long timeoutMillis) throws InterruptedException {
            long end = System.nanoTime() + TimeUnit.MILLISECONDS.toNanos(timeoutMillis);
            while (!blocked) {
                long left = end - System.nanoTime();
                if (left <= 0) {
                    return false;
                }
                TimeUnit.NANOSECONDS.timedWait(this, left);
            }
            return true;
        }

        /** Lets the held swap, or the one still to come, carry on. */
        public synchronized void release() {
            released = true;
            notifyAll();
        }

        /**
         * EGL's side, on the swapping thread: waits until released. An interrupt ends the wait
         * early and is kept for the caller to see.
         */
        public synchronized void hold() {
            blocked = true;
            notifyAll();
            while (!released) {
                try {
                    wait();
                } catch (InterruptedException e) {
                    Thread.currentThread().interrupt();
                    return;
                }
            }
        }
    }

    /** A frame read back from the current draw surface: RGBA bytes, bottom row first. */
    public static final class Pixels {
        public final int width;
        public final int height;
        public final byte[] rgba;

        Pixels(int width, int height, byte[] rgba) {
            this.width = width;
            this.height = height;
            this.rgba = rgba;
        }

        /** How many pixels differ from the colour (0-255 each) in red, green or blue. */
        public int countOtherThan(int red, int green, int blue) {
            int count = 0;
            for (int i = 0; i < rgba.length; i += 4) {
                if ((rgba[i] & 0xff) != red || (rgba[i + 1] & 0xff) != green
                    || (rgba[i + 2] & 0xff) != blue) {
                    ++count;
                }
            }
            return count;
        }
    }

    /** What EGL gives up at reset(): a description of each object it still held. */
    public interface Device {
        List<String> reset();
    }

    private static final Object LOCK = new Object();
    private static Device device;
    private static final Countdown windowSurfaceFaults = new Countdown();
    private static final Countdown swapFaults = new Countdown();
    private static int swapFaultError;
    private static final List<SwapBlock> swapBlocks = new ArrayList<>();
    private static final Countdown displayFaults = new Countdown();
    private static final Countdown initializeFaults = new Countdown();
    private static final Countdown chooseConfigFaults = new Countdown();
    private static boolean noUsableConfig;
    private static int deepConfigs;
    private static final List<Event> events = new ArrayList<>();
    private static final List<String> violations = new ArrayList<>();
    private static final Map<Long, String> liveContexts = new LinkedHashMap<>();
    private static final Map<Long, String> liveSurfaces = new LinkedHashMap<>();
    private static final Map<Thread, String> currentContexts = new LinkedHashMap<>();

    /**
     * A new device: EGL lets go of every object it still has (handles made before are invalid
     * from now on), and the faults and records are forgotten. Returns the objects that were
     * still alive, for the test to report.
     */
    public static List<String> reset() {
        Device d;
        synchronized (LOCK) {
            d = device;
        }
        List<String> alive = d != null ? d.reset() : new ArrayList<>();
        synchronized (LOCK) {
            windowSurfaceFaults.left = 0;
            swapFaults.left = 0;
            for (SwapBlock block : swapBlocks) {
                block.release();
            }
            swapBlocks.clear();
            displayFaults.left = 0;
            initializeFaults.left = 0;
            chooseConfigFaults.left = 0;
            noUsableConfig = false;
            deepConfigs = 0;
            events.clear();
            violations.clear();
            liveContexts.clear();
            liveSurfaces.clear();
            currentContexts.clear();
        }
        return alive;
    }

    // Faults.

    /**
     * The next count calls of eglCreateWindowSurface throw IllegalArgumentException, as for a
     * window torn down before the app was told.
     */
    public static void failWindowSurfaces(int count) {
        synchronized (LOCK) {
            windowSurfaceFaults.left = count;
        }
    }

    /**
     * The next count swaps of a window surface fail with the error: EGL_BAD_SURFACE, or
     * EGL_CONTEXT_LOST, after which the context is lost: every later use of it fails with
     * EGL_CONTEXT_LOST until it is destroyed.
     */
    public static void failSwaps(int count, int error) {
        synchronized (LOCK) {
            swapFaults.left = count;
            swapFaultError = error;
        }
    }

    /** The next swap of a window surface is held until the block is released. */
    public static SwapBlock blockNextSwap() {
        SwapBlock block = new SwapBlock();
        synchronized (LOCK) {
            swapBlocks.add(block);
        }
        return block;
    }

    /** The next count calls of eglGetDisplay give EGL_NO_DISPLAY. */
    public static void failGetDisplay(int count) {
        synchronized (LOCK) {
            displayFaults.left = count;
        }
    }

    /** The next count calls of eglInitialize fail with EGL_NOT_INITIALIZED. */
    public static void failInitialize(int count) {
        synchronized (LOCK) {
            initializeFaults.left = count;
        }
    }

    /** The next count calls of eglChooseConfig fail with EGL_BAD_ATTRIBUTE. */
    public static void failChooseConfig(int count) {
        synchronized (LOCK) {
            chooseConfigFaults.left = count;
        }
    }

    /** A driver with no config at all: eglChooseConfig succeeds with none. */
    public static void noUsableConfig() {
        synchronized (LOCK) {
            noUsableConfig = true;
        }
    }

    /**
     * A driver that lists count configs of 10-bit red, green and blue and 2-bit alpha, ES 2
     * renderable, for windows, before its real ones, as EGL's sort order puts deeper colour
     * first.
     */
    public static void listDeepConfigsFirst(int count) {
        synchronized (LOCK) {
            deepConfigs = count;
        }
    }

    // Records.

    /** Every context and surface made and destroyed, in order. */
    public static List<Event> events() {
        synchronized (LOCK) {
            return new ArrayList<>(events);
        }
    }

    /**
     * Each EGL object destroyed, or context made current, on a thread other than the one that
     * had it current while it was still current there.
     */
    public static List<String> violations() {
        synchronized (LOCK) {
            return new ArrayList<>(violations);
        }
    }

    /** The contexts made and not yet gone (destroyed and no longer current). */
    public static List<String> liveContexts() {
        synchronized (LOCK) {
            return new ArrayList<>(liveContexts.values());
        }
    }

    /** The surfaces made and not yet gone. */
    public static List<String> liveSurfaces() {
        synchronized (LOCK) {
            return new ArrayList<>(liveSurfaces.values());
        }
    }

    /** The threads that have a context current. */
    public static List<Thread> threadsWithContextCurrent() {
        synchronized (LOCK) {
            return new ArrayList<>(currentContexts.keySet());
        }
    }

    /** The calling thread's current draw surface, read back; null when none is current. */
    public static Pixels readPixels() {
        Native.load();
        int[] size = new int[2];
        byte[] rgba = nReadPixels(size);
        return rgba != null ? new Pixels(size[0], size[1], rgba) : null;
    }

    // EGL's side.

    /** EGL, once loaded, so that reset() reaches it. */
    public static void attach(Device egl) {
        synchronized (LOCK) {
            device = egl;
        }
    }

    public static boolean takeWindowSurfaceFault() {
        synchronized (LOCK) {
            return windowSurfaceFaults.take();
        }
    }

    /** The error the next swap fails with, or 0. */
    public static int takeSwapFault() {
        synchronized (LOCK) {
            return swapFaults.take() ? swapFaultError : 0;
        }
    }

    /** The block for the swap now starting, or null. */
    public static SwapBlock takeSwapBlock() {
        synchronized (LOCK) {
            return swapBlocks.isEmpty() ? null : swapBlocks.remove(0);
        }
    }

    public static boolean takeDisplayFault() {
        synchronized (LOCK) {
            return displayFaults.take();
        }
    }

    public static boolean takeInitializeFault() {
        synchronized (LOCK) {
            return initializeFaults.take();
        }
    }

    public static boolean takeChooseConfigFault() {
        synchronized (LOCK) {
            return chooseConfigFaults.take();
        }
    }

    public static boolean hasNoUsableConfig() {
        synchronized (LOCK) {
            return noUsableConfig;
        }
    }

    public static int deepConfigCount() {
        synchronized (LOCK) {
            return deepConfigs;
        }
    }

    /** A context or surface made: its handle and a description for the records. */
    public static void made(String call, boolean context, long handle, String object) {
        synchronized (LOCK) {
            events.add(new Event(call, object, Thread.currentThread()));
            (context ? liveContexts : liveSurfaces).put(handle, object);
        }
    }

    /** eglDestroyContext or eglDestroySurface (or a terminate) called for the object. */
    public static void destroyed(String call, String object) {
        synchronized (LOCK) {
            events.add(new Event(call, object, Thread.currentThread()));
        }
    }

    /** The object is gone: destroyed and no longer current anywhere. */
    public static void gone(boolean context, long handle) {
        synchronized (LOCK) {
            (context ? liveContexts : liveSurfaces).remove(handle);
        }
    }

    /** The thread's current context is now this one, or none (null). */
    public static void current(Thread thread, String context) {
        synchronized (LOCK) {
            if (context != null) {
                currentContexts.put(thread, context);
            } else {
                currentContexts.remove(thread);
            }
        }
    }

    public static void violation(String text) {
        synchronized (LOCK) {
            violations.add(text);
        }
    }

    // A fault played the next so many times.
    private static final class Countdown {
        int left;

        boolean take() {
            if (left <= 0) {
                return false;
            }
            --left;
            return true;
        }
    }

    private static native byte[] nReadPixels(int[] size);

    /** The native library, loaded once by whichever of EGL and the GPU is used first. */
    public static final class Native {
        private Native() {}

        private static boolean loaded;

        public static synchronized void load() {
            if (loaded) {
                return;
            }
            String path = System.getProperty("vantoquell.egl");
            if (path == null) {
                throw new IllegalStateException(
                    "the system property vantoquell.egl must give the EGL stand-in library's path");
            }
            System.load(path);
            loaded = true;
        }
    }
}
