package com.vantoquell.platform;

import android.os.Build;

/** A member newer than the device's release is missing there, as on a phone. */
public final class Levels {
    private Levels() {}

    public static void require(int level, String member) {
        if (Build.VERSION.SDK_INT < level) {
            throw new NoSuchMethodError(
                member + " is API " + level + ", the device is API " + Build.VERSION.SDK_INT);
        }
    }
}
