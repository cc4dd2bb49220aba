package android.graphics;

public final class Bitmap implements android.os.Parcelable {
    Bitmap() { throw new RuntimeException("Stub!"); }

    public static Bitmap createBitmap(int[] colors, int width, int height, Bitmap.Config config) {
        throw new RuntimeException("Stub!");
    }

    public static enum Config { ALPHA_8, RGB_565, ARGB_4444, ARGB_8888 }
}
