package android.opengl;

public class EGLDisplay extends EGLObjectHandle {
    private EGLDisplay() { super(0L); }

    @Override
    public boolean equals(Object o) {
        throw new RuntimeException("Stub!");
    }
}
