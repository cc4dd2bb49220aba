package android.opengl;

public class EGLContext extends EGLObjectHandle {
    EGLContext(long handle) { super(handle); }

    @Override
    public boolean equals(Object o) {
        return sameHandle(o);
    }
}
