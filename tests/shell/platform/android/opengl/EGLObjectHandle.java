package android.opengl;

/** An EGL object as Java sees it: a handle, equal to any other object of its kind with it. */
public abstract class EGLObjectHandle {
    private final long handle;

    protected EGLObjectHandle(long handle) { this.handle = handle; }

    public long getNativeHandle() { return handle; }

    @Override
    public int hashCode() {
        return Long.hashCode(handle);
    }

    @Override
    public String toString() {
        return getClass().getSimpleName() + "(0x" + Long.toHexString(handle) + ")";
    }

    /** True for another object of the same kind with the same handle. */
    boolean sameHandle(Object o) {
        return o != null && o.getClass() == getClass() && ((EGLObjectHandle) o).handle == handle;
    }
}
