package android.content;

public abstract class Context {
    public Context() {}

    public abstract void startActivity(Intent intent);

    public abstract void startActivity(Intent intent, android.os.Bundle options);
}
