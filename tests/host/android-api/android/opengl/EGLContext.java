package android.opengl;

public class EGLContext extends EGLObjectHandle {
    private EGLContext() { super(0L); }

    @Override
    public boolean equals(Object o) {
        throw new RuntimeException("Stub!");
    }
}
