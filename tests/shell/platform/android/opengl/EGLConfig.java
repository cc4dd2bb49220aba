package android.opengl;

public class EGLConfig extends EGLObjectHandle {
    EGLConfig(long handle) { super(handle); }

    @Override
    public boolean equals(Object o) {
        return sameHandle(o);
    }
}
