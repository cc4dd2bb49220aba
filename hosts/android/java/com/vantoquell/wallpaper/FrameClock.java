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

    /**
     * How much earlier than its slot an idle frame may come: more than the jitter of the
     * display's frame times, less than a vsync interval of the fastest displays (165 Hz: 6 ms).
     */
    static final long JITTER_NANOS = 2_000_000L;

    private final long quietNanos;
    private long idlePeriodNanos;
    private boolean drawnSinceRestart;
    private long lastDrawNanos;
    // The idle frames keep to a grid of the idle period, so that however the display's vsyncs
    // fall, no more than the cap's frames are drawn in any second.
    private long nextSlotNanos;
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
        // At 30 fps that draws at every second frame of a 60 Hz display, at every fourth of a
        // 120 Hz one, and at every fifth or sixth of a 165 Hz one, 30 a second on average.
        idlePeriodNanos = 1_000_000_000L / idleFps;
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
            || frameTimeNanos >= nextSlotNanos - JITTER_NANOS;
    }

    /** A frame is drawn at this time (also one that GL fails to draw). */
    void drawn(long frameTimeNanos) {
        if (inputArrived) {
            inputArrived = false;
            activeUntilNanos = frameTimeNanos + quietNanos;
        }
        // A frame a whole period late (the first, or one after frames that followed the
        // display) starts the grid afresh; otherwise the next slot is one period on.
        if (!drawnSinceRestart || frameTimeNanos - nextSlotNanos >= idlePeriodNanos
            || nextSlotNanos - frameTimeNanos > idlePeriodNanos) {
            nextSlotNanos = frameTimeNanos + idlePeriodNanos;
        } else {
            nextSlotNanos += idlePeriodNanos;
        }
        drawnSinceRestart = true;
        lastDrawNanos = frameTimeNanos;
    }

    /** The time to ask the next frame for, or NEXT_FRAME. */
    long nextFrameAt() {
        if (!drawnSinceRestart || followsDisplay()) {
            return NEXT_FRAME;
        }
        return nextSlotNanos - JITTER_NANOS;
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
