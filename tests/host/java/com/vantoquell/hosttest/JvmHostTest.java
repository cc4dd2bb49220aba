package com.vantoquell.hosttest;

import static org.junit.Assert.assertTrue;

import com.vantoquell.wallpaper.Native;
import org.junit.Test;

/** Drives the library from a real JVM the way a wallpaper service does, and checks what it drew. */
public final class JvmHostTest {
    private static final int WIDTH = 360;
    private static final int HEIGHT = 640;

    private static void check(boolean condition, String what) { assertTrue(what, condition); }

    /** Whether a pixel counts, from its red, green and blue, 0 to 255. */
    private interface PixelTest {
        boolean passes(int red, int green, int blue);
    }

    /** Pixels of the frame within the box (surface pixels, y down) that pass the test. */
    private static int countPixels(
        byte[] rgba, int left, int top, int right, int bottom, PixelTest test) {
        int count = 0;
        for (int y = Math.max(top, 0); y < Math.min(bottom, HEIGHT); ++y) {
            int row = HEIGHT - 1 - y;
            for (int x = Math.max(left, 0); x < Math.min(right, WIDTH); ++x) {
                int i = 4 * (row * WIDTH + x);
                if (test.passes(rgba[i] & 0xff, rgba[i + 1] & 0xff, rgba[i + 2] & 0xff)) {
                    ++count;
                }
            }
        }
        return count;
    }

    /** Bright pixels of the frame: microbes and food, not the faint decorations behind them. */
    private static int litPixels(byte[] rgba) {
        return countPixels(
            rgba, 0, 0, WIDTH, HEIGHT, (r, g, b) -> Math.max(r, Math.max(g, b)) >= 128);
    }

    /** White pixels of the frame within the box: food, which microbes are not. */
    private static int whitePixels(byte[] rgba, int left, int top, int right, int bottom) {
        return countPixels(
            rgba, left, top, right, bottom, (r, g, b) -> Math.min(r, Math.min(g, b)) >= 160);
    }

    private static void frames(int count) {
        for (int i = 0; i < count; ++i) {
            Native.step(1.0f / 30.0f);
            Native.render();
        }
    }

    @Test
    public void drivesTheLibraryAsAWallpaperServiceDoes() {
        String error = NativeHarness.open(WIDTH, HEIGHT);
        check(error == null, "no EGL context: " + error);

        // No scene and no renderer yet: render draws nothing at all.
        NativeHarness.clear(255, 0, 255);
        Native.render();
        byte[] untouched = NativeHarness.readPixels();
        check((untouched[0] & 0xff) == 255 && untouched[1] == 0, "render without a scene drew");

        // Start-up as a wallpaper service does it: scroll info, scene, renderer.
        Native.setScrollInfo(2 * WIDTH, HEIGHT, WIDTH, HEIGHT, 0);
        Native.initScene();
        Native.initRenderer();
        frames(60);
        byte[] pond = NativeHarness.readPixels();
        int lit = litPixels(pond);
        check(lit > 200, "the pond was not drawn: " + lit + " lit pixels");
        check((pond[3] & 0xff) == 255, "the frame is not opaque");

        // A tap scatters food around the finger; a drag follows it.
        int before = whitePixels(pond, 140, 280, 220, 360);
        Native.touch(180.0f, 320.0f);
        for (int i = 1; i <= 3; ++i) {
            Native.motion(180.0f + 10 * i, 320.0f + 5 * i);
        }
        frames(2);
        int after = whitePixels(NativeHarness.readPixels(), 140, 280, 220, 360);
        check(
            after > before + 20, "no food where the pond was touched: " + before + " -> " + after);

        // The second page of the world shows other microbes.
        Native.setScrollInfo(2 * WIDTH, HEIGHT, WIDTH, HEIGHT, -WIDTH);
        frames(1);
        byte[] secondPage = NativeHarness.readPixels();
        check(litPixels(secondPage) > 200, "the second page was not drawn");
        check(!java.util.Arrays.equals(secondPage, pond), "the view did not move");

        // Without a scene, render leaves the surface alone.
        Native.clearScene();
        NativeHarness.clear(255, 0, 255);
        frames(1);
        byte[] cleared = NativeHarness.readPixels();
        check((cleared[0] & 0xff) == 255 && cleared[1] == 0 && (cleared[2] & 0xff) == 255,
            "render drew after clearScene");

        // A new scene and a new renderer in the same context draw again.
        Native.initScene();
        Native.initRenderer();
        frames(2);
        check(litPixels(NativeHarness.readPixels()) > 200, "the new scene was not drawn");
        Native.clearScene();
        NativeHarness.close();
    }
}
