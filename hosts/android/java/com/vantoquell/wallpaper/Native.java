package com.vantoquell.wallpaper;

/**
 * The native half of the pond wallpaper. The wallpaper service calls these on its GL thread:
 * setScrollInfo before initScene and whenever the page or the surface size changes, initScene
 * once, initRenderer with its EGL context current (again after every new context), then step
 * and render each frame, and touch or motion for pointer events: y in surface pixels counted
 * down from the top edge, x as the scene x, which is the surface x minus viewOffsetX.
 */
public final class Native {
    /** The library's name, as System.loadLibrary takes it. */
    static final String LIBRARY = "vantoquell_jni";

    static { System.loadLibrary(LIBRARY); }

    private Native() {}

    public static native void initScene();

    public static native void clearScene();

    public static native void initRenderer();

    public static native void setScrollInfo(
        int worldWidth, int worldHeight, int viewWidth, int viewHeight, int viewOffsetX);

    public static native void step(float dt);

    public static native void render();

    public static native void touch(float x, float y);

    public static native void motion(float x, float y);
}
