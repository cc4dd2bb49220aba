package android.os;

import com.vantoquell.platform.Phone;

/** Battery saver's state, which the phone turns on and off. */
public final class PowerManager {
    public static final String ACTION_POWER_SAVE_MODE_CHANGED =
        "android.os.action.POWER_SAVE_MODE_CHANGED";

    PowerManager() {}

    /** The device's one power manager. */
    public static final PowerManager INSTANCE = new PowerManager();

    public boolean isPowerSaveMode() { return Phone.current().powerSave(); }
}
