package android.widget;

import com.vantoquell.platform.Phone;

/** A short message over whatever is on the screen; the phone records what is shown. */
public class Toast {
    public static final int LENGTH_SHORT = 0;
    public static final int LENGTH_LONG = 1;

    private final CharSequence text;
    private final int duration;

    private Toast(CharSequence text, int duration) {
        this.text = text;
        this.duration = duration;
    }

    public static Toast makeText(android.content.Context context, CharSequence text, int duration) {
        return new Toast(text, duration);
    }

    public static Toast makeText(android.content.Context context, int resId, int duration) {
        return new Toast(context.getText(resId), duration);
    }

    public void show() {
        if (android.os.Looper.myLooper() == null) {
            throw new RuntimeException(
                "Can't toast on a thread that has not called Looper.prepare()");
        }
        Phone.current().toastShown(text.toString(), duration);
    }
}
