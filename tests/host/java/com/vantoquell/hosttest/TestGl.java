package com.vantoquell.hosttest;

/** A Mesa EGL pbuffer context for the test, in place of the Android surface. */
final class TestGl {
    static { System.load(System.getProperty("vantoquell.testgl")); }

    private TestGl() {}

    /** Creates the context and makes it current on this thread; null on success, else why not. */
    static native String open(int width, int height);

    /** Clears the surface to an opaque colour, channels 0 to 255. */
    static native void clear(int red, int green, int blue);

    /** The surface as RGBA bytes, rows from the bottom up. */
    static native byte[] readPixels();

    static native void close();
}
