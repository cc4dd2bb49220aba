package android.opengl;

public class EGLSurface extends EGLObjectHandle {
    EGLSurface(long handle) { super(handle); }

    @Override
    public boolean equals(Object o) {
        return sameHandle(o);
    }
}
