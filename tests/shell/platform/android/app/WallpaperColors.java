package android.app;

import android.graphics.Bitmap;
import android.graphics.Color;
import com.vantoquell.platform.Levels;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * The colours a wallpaper gives the system's palette (API 27). The three-colour constructor
 * carries no hints; fromBitmap computes the dark hints from the pixels' mean HSL lightness, as
 * the platform does (the lower of its releases' dark-theme thresholds, 0.25, is taken).
 */
public final class WallpaperColors implements android.os.Parcelable {
    public static final int HINT_SUPPORTS_DARK_TEXT = 1;
    public static final int HINT_SUPPORTS_DARK_THEME = 2;
    private static final float DARK_THEME_MEAN_LUMINANCE = 0.25f;
    private static final float BRIGHT_IMAGE_MEAN_LUMINANCE = 0.75f;
    private static final float DARK_PIXEL_LUMINANCE = 0.45f;
    private static final float MAX_DARK_AREA = 0.05f;
    private static final float MIN_COLOR_OCCURRENCE = 0.05f;

    private final Color primary;
    private final Color secondary;
    private final Color tertiary;
    private final int hints;

    public WallpaperColors(Color primaryColor, Color secondaryColor, Color tertiaryColor) {
        this(primaryColor, secondaryColor, tertiaryColor, 0, 27);
    }

    public WallpaperColors(
        Color primaryColor, Color secondaryColor, Color tertiaryColor, int colorHints) {
        this(primaryColor, secondaryColor, tertiaryColor, colorHints, 31);
    }

    private WallpaperColors(Color primary, Color secondary, Color tertiary, int hints, int level) {
        Levels.require(level, "WallpaperColors.<init>");
        if (primary == null) {
            throw new IllegalArgumentException("Primary color should never be null.");
        }
        this.primary = primary;
        this.secondary = secondary;
        this.tertiary = tertiary;
        this.hints = hints;
    }

    /** The most common colours of the bitmap (those of at least 5 % of it) and its hints. */
    public static WallpaperColors fromBitmap(Bitmap bitmap) {
        Levels.require(27, "WallpaperColors.fromBitmap");
        int[] pixels = new int[bitmap.getWidth() * bitmap.getHeight()];
        bitmap.getPixels(pixels, 0, bitmap.getWidth(), 0, 0, bitmap.getWidth(), bitmap.getHeight());
        Map<Integer, Integer> counts = new HashMap<>();
        double totalLightness = 0;
        int darkPixels = 0;
        for (int argb : pixels) {
            counts.merge(argb, 1, Integer::sum);
            float lightness = lightness(argb);
            if (lightness < DARK_PIXEL_LUMINANCE && Color.alpha(argb) != 0) {
                ++darkPixels;
            }
            totalLightness += lightness;
        }
        List<Map.Entry<Integer, Integer>> common = new ArrayList<>(counts.entrySet());
        common.removeIf(e -> e.getValue() < pixels.length * MIN_COLOR_OCCURRENCE);
        common.sort((a, b) -> b.getValue() - a.getValue());
        double mean = totalLightness / pixels.length;
        int hints = 0;
        if (mean > BRIGHT_IMAGE_MEAN_LUMINANCE && darkPixels < pixels.length * MAX_DARK_AREA) {
            hints |= HINT_SUPPORTS_DARK_TEXT;
        }
        if (mean < DARK_THEME_MEAN_LUMINANCE) {
            hints |= HINT_SUPPORTS_DARK_THEME;
        }
        return new WallpaperColors(color(common, 0), color(common, 1), color(common, 2), hints, 27);
    }

    public Color getPrimaryColor() { return primary; }

    public Color getSecondaryColor() { return secondary; }

    public Color getTertiaryColor() { return tertiary; }

    /** Public from API 31; the system reads it on every release. */
    public int getColorHints() { return hints; }

    private static Color color(List<Map.Entry<Integer, Integer>> common, int i) {
        return i < common.size() ? Color.valueOf(common.get(i).getKey()) : null;
    }

    private static float lightness(int argb) {
        int r = argb >> 16 & 0xff;
        int g = argb >> 8 & 0xff;
        int b = argb & 0xff;
        return (Math.max(r, Math.max(g, b)) + Math.min(r, Math.min(g, b))) / 510.0f;
    }
}
