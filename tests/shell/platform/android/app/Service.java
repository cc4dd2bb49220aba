package android.app;

public abstract class Service
    extends android.content.ContextWrapper implements android.content.ComponentCallbacks2 {
    public Service() { super(null); }

    /** The system gives the service its context before onCreate. */
    public final void attach(android.content.Context context) { attachBaseContext(context); }

    public abstract android.os.IBinder onBind(android.content.Intent intent);

    public void onCreate() {}

    public void onDestroy() {}

    @Override
    public void onConfigurationChanged(android.content.res.Configuration newConfig) {}

    @Override
    @Deprecated
    public void onLowMemory() {}

    @Override
    public void onTrimMemory(int level) {}
}
