package android.graphics;

/** Pixels in memory, as far as the colours of a wallpaper are computed from them. */
public final class Bitmap {
    public enum Config { ALPHA_8, RGB_565, ARGB_4444, ARGB_8888 }

    private final int[] pixels;
    private final int width;
    private final int height;

    private Bitmap(int[] pixels, int width, int height) {
        this.pixels = pixels;
        this.width = width;
        this.height = height;
    }

    public static Bitmap createBitmap(int[] colors, int width, int height, Config config) {
        if (width <= 0 || height <= 0) {
            throw new IllegalArgumentException("width and height must be > 0");
        }
        if (colors.length < width * height) {
            throw new ArrayIndexOutOfBoundsException("colors holds fewer than width * height");
        }
        return new Bitmap(java.util.Arrays.copyOf(colors, width * height), width, height);
    }

    public int getWidth() { return width; }

    public int getHeight() { return height; }

    public void getPixels(int[] out, int offset, int stride, int x, int y, int w, int h) {
        for (int row = 0; row < h; ++row) {
            System.arraycopy(pixels, (y + row) * width + x, out, offset + row * stride, w);
        }
    }
}
