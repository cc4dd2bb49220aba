package android.opengl;

public class EGLSurface extends EGLObjectHandle {
    private EGLSurface() { super(0L); }

    @Override
    public boolean equals(Object o) {
        throw new RuntimeException("Stub!");
    }
}
