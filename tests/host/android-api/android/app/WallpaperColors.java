package android.app;

public final class WallpaperColors implements android.os.Parcelable {
    public static final int HINT_SUPPORTS_DARK_TEXT = 1;
    public static final int HINT_SUPPORTS_DARK_THEME = 2;

    public WallpaperColors(android.graphics.Color primaryColor,
        android.graphics.Color secondaryColor, android.graphics.Color tertiaryColor) {
        throw new RuntimeException("Stub!");
    }

    public WallpaperColors(android.graphics.Color primaryColor,
        android.graphics.Color secondaryColor, android.graphics.Color tertiaryColor,
        int colorHints) {
        throw new RuntimeException("Stub!");
    }

    public static WallpaperColors fromBitmap(android.graphics.Bitmap bitmap) {
        throw new RuntimeException("Stub!");
    }

    public android.graphics.Color getPrimaryColor() { throw new RuntimeException("Stub!"); }

    public android.graphics.Color getSecondaryColor() { throw new RuntimeException("Stub!"); }

    public android.graphics.Color getTertiaryColor() { throw new RuntimeException("Stub!"); }

    public int getColorHints() { throw new RuntimeException("Stub!"); }
}
