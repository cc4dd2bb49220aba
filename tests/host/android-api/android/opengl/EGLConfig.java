package android.opengl;

public class EGLConfig extends EGLObjectHandle {
    private EGLConfig() { super(0L); }

    @Override
    public boolean equals(Object o) {
        throw new RuntimeException("Stub!");
    }
}
