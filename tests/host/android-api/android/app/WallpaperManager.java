package android.app;

public class WallpaperManager {
    public static final String COMMAND_TAP = "android.wallpaper.tap";
    public static final String COMMAND_SECONDARY_TAP = "android.wallpaper.secondaryTap";
    public static final String COMMAND_DROP = "android.home.drop";

    WallpaperManager() { throw new RuntimeException("Stub!"); }
}
