package android.app;

public class Activity extends android.view.ContextThemeWrapper {
    public Activity() { throw new RuntimeException("Stub!"); }

    protected void onCreate(android.os.Bundle savedInstanceState) {
        throw new RuntimeException("Stub!");
    }

    public void finish() { throw new RuntimeException("Stub!"); }

    @Override
    public void startActivity(android.content.Intent intent) {
        throw new RuntimeException("Stub!");
    }

    @Override
    public void startActivity(android.content.Intent intent, android.os.Bundle options) {
        throw new RuntimeException("Stub!");
    }
}
