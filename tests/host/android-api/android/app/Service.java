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
}
