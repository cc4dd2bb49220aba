package com.vantoquell.platform;

/**
 * What EGL sees of a window: its buffer size, whether it still exists, the one EGL surface that
 * may be connected to it, and each frame presented into it.
 */
public interface NativeWindow {
    int width();

    int height();

    /** False once the window is released: no new EGL surface can be made for it. */
    boolean isValid();

    /** The EGL surface connected to the window, or null; EGL sets and clears it. */
    Object eglConnection();

    void setEglConnection(Object surface);

    /**
     * A frame is about to be swapped into the window, on the swapping thread with the frame's
     * context current, so its pixels can still be read.
     */
    void presented();
}
