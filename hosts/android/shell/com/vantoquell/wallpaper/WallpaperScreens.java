package com.vantoquell.wallpaper;

import android.app.WallpaperManager;

/**
 * Which of the system's screens the app's launcher icon opens: the preview of this wallpaper,
 * with the system's own button that sets it, or, where the system has no such preview, its list
 * of live wallpapers. It names the Android classes for their constants only, which the compiler
 * copies in, so it runs on any JVM.
 */
final class WallpaperScreens {
    /** Starts the system's activities. */
    interface Starter {
        /**
         * Starts the activity for an intent of the action, with this wallpaper's component in
         * the extra componentExtra, or with no extra when it is null; false where the system has
         * no activity for it.
         */
        boolean start(String action, String componentExtra);
    }

    private WallpaperScreens() {}

    /** Opens the wallpaper's preview, else the list of live wallpapers; false if neither. */
    static boolean open(Starter starter) {
        String preview = WallpaperManager.ACTION_CHANGE_LIVE_WALLPAPER;
        return starter.start(preview, WallpaperManager.EXTRA_LIVE_WALLPAPER_COMPONENT)
            || starter.start(WallpaperManager.ACTION_LIVE_WALLPAPER_CHOOSER, null);
    }
}
