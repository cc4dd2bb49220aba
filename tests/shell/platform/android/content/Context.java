package android.content;

public abstract class Context {
    public static final String POWER_SERVICE = "power";
    public static final String WINDOW_SERVICE = "window";

    public Context() {}

    public abstract Object getSystemService(String name);

    public abstract void startActivity(Intent intent);

    public abstract void startActivity(Intent intent, android.os.Bundle options);

    public abstract Intent registerReceiver(BroadcastReceiver receiver, IntentFilter filter);

    public abstract void unregisterReceiver(BroadcastReceiver receiver);

    public abstract String getPackageName();

    public abstract android.os.Looper getMainLooper();

    public abstract CharSequence getText(int resId);

    public final String getString(int resId) { return getText(resId).toString(); }
}
