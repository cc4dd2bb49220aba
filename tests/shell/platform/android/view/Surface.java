package android.view;

import android.os.Build;
import android.os.SystemClock;
import android.util.Log;
import com.vantoquell.platform.Levels;
import com.vantoquell.platform.NativeWindow;
import java.util.ArrayList;
import java.util.List;

/**
 * A window's buffer queue as the app sees it. The window manager makes it, sizes it and releases
 * it; EGL connects to it. It records every frame-rate vote and every frame presented.
 */
public class Surface implements android.os.Parcelable, NativeWindow {
    public static final int FRAME_RATE_COMPATIBILITY_DEFAULT = 0;
    public static final int FRAME_RATE_COMPATIBILITY_FIXED_SOURCE = 1;
    public static final int CHANGE_FRAME_RATE_ONLY_IF_SEAMLESS = 0;
    public static final int CHANGE_FRAME_RATE_ALWAYS = 1;

    /** A call of setFrameRate: the rate, the compatibility and when, in uptime milliseconds. */
    public static final class Vote {
        public final float frameRate;
        public final int compatibility;
        public final long atMillis;

        Vote(float frameRate, int compatibility, long atMillis) {
            this.frameRate = frameRate;
            this.compatibility = compatibility;
            this.atMillis = atMillis;
        }
    }

    /** Told of each frame presented, on the presenting thread with the frame's context current. */
    public interface FrameListener {
        void presented(Surface surface);
    }

    private final String name;
    private volatile int width;
    private volatile int height;
    private volatile boolean valid = true;
    private Object eglConnection;
    private final List<Vote> votes = new ArrayList<>();
    private final List<Long> frames = new ArrayList<>();
    private int frameRateError;
    private volatile FrameListener frameListener;

    /** Made by the window manager only. */
    public Surface(String name, int width, int height) {
        this.name = name;
        this.width = width;
        this.height = height;
    }

    public boolean isValid() { return valid; }

    /** The window manager let go of the window: "This will make the surface invalid." */
    public void release() { valid = false; }

    public void setFrameRate(float frameRate, int compatibility) {
        Levels.require(30, "Surface.setFrameRate(float, int)");
        vote(frameRate, compatibility);
    }

    public void setFrameRate(float frameRate, int compatibility, int changeFrameRateStrategy) {
        Levels.require(31, "Surface.setFrameRate(float, int, int)");
        vote(frameRate, compatibility);
    }

    @Override
    public String toString() {
        return "Surface(" + name + ")";
    }

    // The window manager's side.

    public void setSize(int newWidth, int newHeight) {
        width = newWidth;
        height = newHeight;
    }

    /** The next setFrameRate fails in the native layer with this error (not BAD_VALUE). */
    public synchronized void failFrameRate(int nativeError) { frameRateError = nativeError; }

    public void setFrameListener(FrameListener listener) { frameListener = listener; }

    public synchronized List<Vote> votes() { return new ArrayList<>(votes); }

    /** The uptime milliseconds of every frame presented. */
    public synchronized List<Long> frames() { return new ArrayList<>(frames); }

    public synchronized int frameCount() { return frames.size(); }

    // What EGL sees.

    @Override
    public int width() {
        return width;
    }

    @Override
    public int height() {
        return height;
    }

    @Override
    public synchronized Object eglConnection() {
        return eglConnection;
    }

    @Override
    public synchronized void setEglConnection(Object surface) {
        eglConnection = surface;
    }

    @Override
    public void presented() {
        synchronized (this) {
            frames.add(SystemClock.uptimeMillis());
        }
        FrameListener listener = frameListener;
        if (listener != null) {
            listener.presented(this);
        }
    }

    private void vote(float frameRate, int compatibility) {
        if (!valid) {
            throw new IllegalStateException("Surface has already been released.");
        }
        if (frameRate < 0 || Float.isNaN(frameRate) || Float.isInfinite(frameRate)
            || (compatibility != FRAME_RATE_COMPATIBILITY_DEFAULT
                && compatibility != FRAME_RATE_COMPATIBILITY_FIXED_SOURCE)) {
            throw new IllegalArgumentException("Invalid argument to Surface.setFrameRate()");
        }
        int error;
        synchronized (this) {
            error = frameRateError;
            frameRateError = 0;
            if (error == 0) {
                votes.add(new Vote(frameRate, compatibility, SystemClock.uptimeMillis()));
                return;
            }
        }
        int sdk = Build.VERSION.SDK_INT;
        String message = sdk >= 34 ? "Failed to set frame rate on Surface. Native error: " + error
                                   : "Failed to set frame rate on Surface";
        if (sdk >= 35) {
            Log.e("Surface", message);
        } else {
            throw new RuntimeException(message);
        }
    }
}
