package android.view;

public interface SurfaceHolder {
    public abstract Surface getSurface();

    public abstract android.graphics.Rect getSurfaceFrame();
}
