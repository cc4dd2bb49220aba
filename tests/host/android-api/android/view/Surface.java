package android.view;

public class Surface implements android.os.Parcelable {
    public static final int FRAME_RATE_COMPATIBILITY_DEFAULT = 0;
    public static final int FRAME_RATE_COMPATIBILITY_FIXED_SOURCE = 1;
    public static final int CHANGE_FRAME_RATE_ONLY_IF_SEAMLESS = 0;
    public static final int CHANGE_FRAME_RATE_ALWAYS = 1;

    private Surface() { throw new RuntimeException("Stub!"); }

    public boolean isValid() { throw new RuntimeException("Stub!"); }

    public void setFrameRate(float frameRate, int compatibility) {
        throw new RuntimeException("Stub!");
    }

    public void setFrameRate(float frameRate, int compatibility, int changeFrameRateStrategy) {
        throw new RuntimeException("Stub!");
    }
}
