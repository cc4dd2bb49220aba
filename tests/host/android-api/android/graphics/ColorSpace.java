package android.graphics;

public abstract class ColorSpace {
    ColorSpace() { throw new RuntimeException("Stub!"); }
}
