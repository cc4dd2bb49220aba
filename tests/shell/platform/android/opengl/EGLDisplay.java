package android.opengl;

public class EGLDisplay extends EGLObjectHandle {
    EGLDisplay(long handle) { super(handle); }

    @Override
    public boolean equals(Object o) {
        return sameHandle(o);
    }
}
