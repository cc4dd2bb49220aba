package android.os;

public final class PowerManager {
    public static final String ACTION_POWER_SAVE_MODE_CHANGED =
        "android.os.action.POWER_SAVE_MODE_CHANGED";

    PowerManager() { throw new RuntimeException("Stub!"); }

    public boolean isPowerSaveMode() { throw new RuntimeException("Stub!"); }
}
