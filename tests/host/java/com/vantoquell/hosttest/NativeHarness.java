package com.vantoquell.hosttest;

/**
 * The tests' native helper: a Mesa EGL pbuffer context in place of the Android surface, and a
 * look at the library's exported globals.
 */
public final class NativeHarness {
    static { System.load(System.getProperty("vantoquell.harness")); }

    private NativeHarness() {}

    /**
     * Creates a context with a surface of the given size and makes it current on this thread,
     * in place of any earlier one; null on success, else why not.
     */
    public static native String open(int width, int height);

    /** Gives the context a new surface of the given size; the context and its programs stay. */
    public static native boolean resize(int width, int height);

    public static native boolean makeCurrent();

    public static native int width();

    public static native int height();

    /** Clears the surface to an opaque colour, channels 0 to 255. */
    public static native void clear(int red, int green, int blue);

    /** The surface as RGBA bytes, rows from the bottom up. */
    public static native byte[] readPixels();

    public static native void close();

    /** srand48: the library draws from lrand48 and never seeds it. */
    public static native void seed(int seed);

    /**
     * Finds the exported globals of the library, once the JVM has loaded it from the file;
     * null on success, else why not.
     */
    public static native String bindLibrary(String file);

    /** A copy of the scene block, or null when there is no scene. */
    public static native byte[] sceneBytes();

    /** Live microbes and live food particles; both -1 when there is no scene. */
    public static native int[] liveRecords();

    /** worldWidth, worldHeight, viewWidth, viewHeight, viewOffsetX. */
    public static native int[] scrollInfo();

    /** The simulation clock t, seconds. */
    public static native float clock();
}
