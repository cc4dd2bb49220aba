package com.vantoquell.wallpaper;

/**
 * When the render thread draws a frame, and how far each frame steps the pond. One frame time
 * feeds both: the pacing (a frame at every display frame while the user scrolls or touches, at
 * the idle cap otherwise) and the step, which is the time since the last step, 0 for the first
 * frame after a pause and never more than {@link PondHost#LONGEST_STEP}. Render thread only.
 */
final class FrameClock {
    /** What {@link #nextFrameAt()} returns for the display's next frame. */
    static final long NEXT_FRAME = Long.MIN_VALUE;

    private final long quietNanos;
    private long idlePeriodNanos;
    private boolean drawnSinceRestart;
    private long lastDrawNanos;
    private boolean stepping;
    private long lastStepNanos;
    // Input arrived that the next frame answers; until activeUntilNanos every frame is drawn.
    private boolean inputArrived;
    private long activeUntilNanos = Long.MIN_VALUE;

    /** idleFps caps the frame rate while nothing arrives; quietNanos is how long that takes. */
    FrameClock(int idleFps, long quietNanos) {
        this.quietNanos = quietNanos;
        setIdleFps(idleFps);
    }

    void setIdleFps(int idleFps) {
        if (idleFps <= 0) {
            throw new IllegalArgumentException("the idle frame rate must be positive: " + idleFps);
        }
        // A frame is due a whole frame interval after the last, less an eighth for the jitter
        // of the display's frame times: at 30 fps that draws at every second frame of a 60 Hz
        // display and at every fourth of a 120 Hz one.
        long frameNanos = 1_000_000_000L / idleFps;
        idlePeriodNanos = frameNanos - frameNanos / 8;
    }

    /** Nothing was drawn for a while: the next frame is drawn at once and steps by 0. */
    void restart() {
        drawnSinceRestart = false;
        stepping = false;
    }

    /** Offsets, a touch or a motion arrived: draw every display frame until it has been quiet. */
    void input() { inputArrived = true; }

    /** Whether frames come at the display's rate now, rather than at the idle cap. */
    boolean followsDisplay() { return inputArrived || lastDrawNanos < activeUntilNanos; }

    /** Whether a frame at this time is drawn. */
    boolean due(long frameTimeNanos) {
        if (!drawnSinceRestart) {
            return true;
        }
        if (frameTimeNanos <= lastDrawNanos) {
            return false; // this display frame was drawn already
        }
        return inputArrived || frameTimeNanos < activeUntilNanos
            || frameTimeNanos - lastDrawNanos >= idlePeriodNanos;
    }

    /** A frame is drawn at this time (also one that GL fails to draw). */
    void drawn(long frameTimeNanos) {
        if (inputArrived) {
            inputArrived = false;
            activeUntilNanos = frameTimeNanos + quietNanos;
        }
        drawnSinceRestart = true;
        lastDrawNanos = frameTimeNanos;
    }

    /** The time to ask the next frame for, or NEXT_FRAME. */
    long nextFrameAt() {
        if (!drawnSinceRestart || followsDisplay()) {
            return NEXT_FRAME;
        }
        return lastDrawNanos + idlePeriodNanos;
    }

    /** The step of a frame drawn at this time, seconds. */
    float step(long frameTimeNanos) {
        double seconds = 0.0;
        if (stepping && frameTimeNanos > lastStepNanos) {
            seconds = Math.min((frameTimeNanos - lastStepNanos) / 1e9, PondHost.LONGEST_STEP);
        }
        stepping = true;
        lastStepNanos = frameTimeNanos;
        return (float) seconds;
    }
}
