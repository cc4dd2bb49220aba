package android.graphics;

public class Color {
    public Color() { throw new RuntimeException("Stub!"); }

    public static Color valueOf(int color) { throw new RuntimeException("Stub!"); }

    public static Color valueOf(long color) { throw new RuntimeException("Stub!"); }

    public static Color valueOf(float red, float green, float blue) {
        throw new RuntimeException("Stub!");
    }

    public static Color valueOf(float red, float green, float blue, float alpha) {
        throw new RuntimeException("Stub!");
    }

    public static Color valueOf(
        float red, float green, float blue, float alpha, ColorSpace colorSpace) {
        throw new RuntimeException("Stub!");
    }

    public static Color valueOf(float[] components, ColorSpace colorSpace) {
        throw new RuntimeException("Stub!");
    }

    public int toArgb() { throw new RuntimeException("Stub!"); }

    public static int rgb(int red, int green, int blue) { throw new RuntimeException("Stub!"); }

    public static int rgb(float red, float green, float blue) {
        throw new RuntimeException("Stub!");
    }

    public static int argb(int alpha, int red, int green, int blue) {
        throw new RuntimeException("Stub!");
    }

    public static int argb(float alpha, float red, float green, float blue) {
        throw new RuntimeException("Stub!");
    }
}
