package android.app;

public abstract class Service
    extends android.content.ContextWrapper implements android.content.ComponentCallbacks2 {
    public Service() {
        super(null);
        throw new RuntimeException("Stub!");
    }

    public abstract android.os.IBinder onBind(android.content.Intent intent);

    public void onCreate() { throw new RuntimeException("Stub!"); }

    public void onDestroy() { throw new RuntimeException("Stub!"); }

    @Override
    public void onConfigurationChanged(android.content.res.Configuration newConfig) {
        throw new RuntimeException("Stub!");
    }

    @Override
    @Deprecated
    public void onLowMemory() {
        throw new RuntimeException("Stub!");
    }

    @Override
    public void onTrimMemory(int level) {
        throw new RuntimeException("Stub!");
    }
}
