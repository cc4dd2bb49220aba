package android.opengl;

public abstract class EGLObjectHandle {
    protected EGLObjectHandle(long handle) { throw new RuntimeException("Stub!"); }

    public long getNativeHandle() { throw new RuntimeException("Stub!"); }

    @Override
    public int hashCode() {
        throw new RuntimeException("Stub!");
    }
}
