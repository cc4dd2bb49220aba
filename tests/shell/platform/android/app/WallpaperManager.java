package android.app;

public class WallpaperManager {
    public static final String ACTION_CHANGE_LIVE_WALLPAPER =
        "android.service.wallpaper.CHANGE_LIVE_WALLPAPER";
    public static final String ACTION_LIVE_WALLPAPER_CHOOSER =
        "android.service.wallpaper.LIVE_WALLPAPER_CHOOSER";
    public static final String EXTRA_LIVE_WALLPAPER_COMPONENT =
        "android.service.wallpaper.extra.LIVE_WALLPAPER_COMPONENT";
    public static final String COMMAND_TAP = "android.wallpaper.tap";
    public static final String COMMAND_SECONDARY_TAP = "android.wallpaper.secondaryTap";
    public static final String COMMAND_DROP = "android.home.drop";
    public static final String COMMAND_REAPPLY = "android.wallpaper.reapply";
    public static final int FLAG_SYSTEM = 1;
    public static final int FLAG_LOCK = 2;

    WallpaperManager() {}
}
