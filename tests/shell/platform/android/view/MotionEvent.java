package android.view;

/** A touch event of one or more pointers, without history (the wallpaper gets none). */
public final class MotionEvent extends InputEvent implements android.os.Parcelable {
    public static final int ACTION_DOWN = 0;
    public static final int ACTION_UP = 1;
    public static final int ACTION_MOVE = 2;
    public static final int ACTION_CANCEL = 3;
    public static final int ACTION_POINTER_DOWN = 5;
    public static final int ACTION_POINTER_UP = 6;

    private final int action;
    private final float[] xs;
    private final float[] ys;

    private MotionEvent(int action, float[] xs, float[] ys) {
        this.action = action;
        this.xs = xs;
        this.ys = ys;
    }

    /** The input dispatcher's event; pointer i is at (xy[2i], xy[2i + 1]). */
    public static MotionEvent of(int action, float... xy) {
        float[] xs = new float[xy.length / 2];
        float[] ys = new float[xy.length / 2];
        for (int i = 0; i < xs.length; ++i) {
            xs[i] = xy[2 * i];
            ys[i] = xy[2 * i + 1];
        }
        return new MotionEvent(action, xs, ys);
    }

    public final int getAction() { return action; }

    public final int getActionMasked() { return action & 0xff; }

    public final int getActionIndex() { return (action >> 8) & 0xff; }

    public final float getX() { return xs[0]; }

    public final float getY() { return ys[0]; }

    public final float getX(int pointerIndex) { return xs[pointerIndex]; }

    public final float getY(int pointerIndex) { return ys[pointerIndex]; }

    public final int getPointerCount() { return xs.length; }

    public final int getHistorySize() { return 0; }
}
