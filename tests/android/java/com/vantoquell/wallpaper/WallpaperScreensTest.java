package com.vantoquell.wallpaper;

import static org.junit.Assert.assertEquals;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import org.junit.Test;

/** What the launcher icon asks the system for, on systems with and without each screen. */
public class WallpaperScreensTest {
    // The platform's values, written out: the declarations the shell compiles against must
    // hold these, since the compiler copies them into the app.
    private static final String PREVIEW = "android.service.wallpaper.CHANGE_LIVE_WALLPAPER";
    private static final String CHOOSER = "android.service.wallpaper.LIVE_WALLPAPER_CHOOSER";
    private static final String COMPONENT =
        "android.service.wallpaper.extra.LIVE_WALLPAPER_COMPONENT";

    /** A device with activities for some actions only, which notes every start asked of it. */
    private static final class Device implements WallpaperScreens.Starter {
        final List<String> handled;
        final List<String> asked = new ArrayList<>();

        Device(String... handled) { this.handled = Arrays.asList(handled); }

        @Override
        public boolean start(String action, String componentExtra) {
            asked.add(componentExtra == null ? action : action + " with " + componentExtra);
            return handled.contains(action);
        }
    }

    private static void check(String[] handled, boolean opened, String... asked) {
        Device device = new Device(handled);
        assertEquals(opened, WallpaperScreens.open(device));
        assertEquals(Arrays.asList(asked), device.asked);
    }

    @Test
    public void opensThePreviewOfThisWallpaperWhereTheSystemHasOne() {
        check(new String[] {PREVIEW, CHOOSER}, true, PREVIEW + " with " + COMPONENT);
        check(new String[] {PREVIEW}, true, PREVIEW + " with " + COMPONENT);
    }

    @Test
    public void fallsBackToTheListOfLiveWallpapers() {
        check(new String[] {CHOOSER}, true, PREVIEW + " with " + COMPONENT, CHOOSER);
    }

    @Test
    public void asksForNothingMoreWhereTheSystemHasNeither() {
        check(new String[] {}, false, PREVIEW + " with " + COMPONENT, CHOOSER);
    }
}
