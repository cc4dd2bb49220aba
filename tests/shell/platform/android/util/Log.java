package android.util;

import com.vantoquell.platform.LogBuffer;

/** The platform's log, captured for the test (and echoed to standard error). */
public final class Log {
    public static final int VERBOSE = 2;
    public static final int DEBUG = 3;
    public static final int INFO = 4;
    public static final int WARN = 5;
    public static final int ERROR = 6;
    public static final int ASSERT = 7;

    private Log() {}

    public static int v(String tag, String msg) { return LogBuffer.write(VERBOSE, tag, msg, null); }

    public static int d(String tag, String msg) { return LogBuffer.write(DEBUG, tag, msg, null); }

    public static int i(String tag, String msg) { return LogBuffer.write(INFO, tag, msg, null); }

    public static int w(String tag, String msg) { return LogBuffer.write(WARN, tag, msg, null); }

    public static int w(String tag, String msg, Throwable tr) {
        return LogBuffer.write(WARN, tag, msg, tr);
    }

    public static int w(String tag, Throwable tr) { return LogBuffer.write(WARN, tag, null, tr); }

    public static int e(String tag, String msg) { return LogBuffer.write(ERROR, tag, msg, null); }

    public static int e(String tag, String msg, Throwable tr) {
        return LogBuffer.write(ERROR, tag, msg, tr);
    }

    /** "The default level of any tag is set to INFO"; before API 24 a tag is at most 23 long. */
    public static boolean isLoggable(String tag, int level) {
        if (android.os.Build.VERSION.SDK_INT < 24 && tag.length() > 23) {
            throw new IllegalArgumentException(
                "Log tag \"" + tag + "\" exceeds limit of 23 characters");
        }
        return level >= INFO;
    }
}
