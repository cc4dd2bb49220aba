package android.graphics;

import com.vantoquell.platform.Levels;

/** An sRGB colour; the instance members are API 26. */
public class Color {
    private final int argb;

    public Color() { this(0xff000000); }

    private Color(int argb) { this.argb = argb; }

    public static Color valueOf(int color) {
        Levels.require(26, "Color.valueOf(int)");
        return new Color(color);
    }

    public static Color valueOf(long color) {
        Levels.require(26, "Color.valueOf(long)");
        throw new UnsupportedOperationException("packed long colours are not modelled");
    }

    public static Color valueOf(float red, float green, float blue) {
        return valueOf(red, green, blue, 1.0f);
    }

    public static Color valueOf(float red, float green, float blue, float alpha) {
        Levels.require(26, "Color.valueOf(float...)");
        return new Color(argb(alpha, red, green, blue));
    }

    public static Color valueOf(
        float red, float green, float blue, float alpha, ColorSpace colorSpace) {
        throw new UnsupportedOperationException("colour spaces are not modelled");
    }

    public static Color valueOf(float[] components, ColorSpace colorSpace) {
        throw new UnsupportedOperationException("colour spaces are not modelled");
    }

    public int toArgb() {
        Levels.require(26, "Color.toArgb()");
        return argb;
    }

    public static int rgb(int red, int green, int blue) {
        return 0xff000000 | (red & 0xff) << 16 | (green & 0xff) << 8 | (blue & 0xff);
    }

    public static int rgb(float red, float green, float blue) {
        return argb(1.0f, red, green, blue);
    }

    public static int argb(int alpha, int red, int green, int blue) {
        return (alpha & 0xff) << 24 | (red & 0xff) << 16 | (green & 0xff) << 8 | (blue & 0xff);
    }

    public static int argb(float alpha, float red, float green, float blue) {
        return argb(channel(alpha), channel(red), channel(green), channel(blue));
    }

    public static int alpha(int color) { return color >>> 24; }

    @Override
    public boolean equals(Object o) {
        return o instanceof Color && ((Color) o).argb == argb;
    }

    @Override
    public int hashCode() {
        return argb;
    }

    @Override
    public String toString() {
        return String.format("Color(#%08x)", argb);
    }

    private static int channel(float value) { return (int) (value * 255.0f + 0.5f); }
}
