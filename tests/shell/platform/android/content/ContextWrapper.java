package android.content;

public class ContextWrapper extends Context {
    private Context base;

    public ContextWrapper(Context base) { this.base = base; }

    protected void attachBaseContext(Context newBase) {
        if (base != null) {
            throw new IllegalStateException("Base context already set");
        }
        base = newBase;
    }

    public Context getBaseContext() { return base; }

    @Override
    public Object getSystemService(String name) {
        return base.getSystemService(name);
    }

    @Override
    public void startActivity(Intent intent) {
        base.startActivity(intent);
    }

    @Override
    public void startActivity(Intent intent, android.os.Bundle options) {
        base.startActivity(intent, options);
    }

    @Override
    public Intent registerReceiver(BroadcastReceiver receiver, IntentFilter filter) {
        return base.registerReceiver(receiver, filter);
    }

    @Override
    public void unregisterReceiver(BroadcastReceiver receiver) {
        base.unregisterReceiver(receiver);
    }

    @Override
    public String getPackageName() {
        return base.getPackageName();
    }

    @Override
    public android.os.Looper getMainLooper() {
        return base.getMainLooper();
    }

    @Override
    public CharSequence getText(int resId) {
        return base.getText(resId);
    }
}
