package android.app;

/** An activity as far as a no-display launcher uses one: created, then finished. */
public class Activity extends android.view.ContextThemeWrapper {
    private boolean finished;

    public Activity() {}

    /** The system gives the activity its context before onCreate. */
    public final void attach(android.content.Context context) { attachBaseContext(context); }

    /** The system's call; the stand-in's own entry to onCreate. */
    public final void performCreate(android.os.Bundle savedInstanceState) {
        onCreate(savedInstanceState);
    }

    protected void onCreate(android.os.Bundle savedInstanceState) {}

    public void finish() { finished = true; }

    public boolean isFinishing() { return finished; }

    @Override
    public void startActivity(android.content.Intent intent) {
        startActivity(intent, null);
    }

    @Override
    public void startActivity(android.content.Intent intent, android.os.Bundle options) {
        super.startActivity(intent, options);
    }
}
