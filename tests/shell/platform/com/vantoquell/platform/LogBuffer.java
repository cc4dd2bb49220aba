package com.vantoquell.platform;

import java.util.ArrayList;
import java.util.List;

/** Every line logged on the device, for the test to read. */
public final class LogBuffer {
    /** One line: its level, tag, text and the throwable logged with it. */
    public static final class Line {
        public final int level;
        public final String tag;
        public final String message;
        public final Throwable throwable;
        public final String thread;

        Line(int level, String tag, String message, Throwable throwable) {
            this.level = level;
            this.tag = tag;
            this.message = message;
            this.throwable = throwable;
            this.thread = Thread.currentThread().getName();
        }

        @Override
        public String toString() {
            return "VDIWEA".charAt(Math.max(0, level - 2)) + "/" + tag + " [" + thread + "] "
                + message + (throwable == null ? "" : ": " + throwable);
        }
    }

    private static final List<Line> lines = new ArrayList<>();

    private LogBuffer() {}

    public static int write(int level, String tag, String message, Throwable throwable) {
        Line line = new Line(level, tag, message, throwable);
        synchronized (lines) {
            lines.add(line);
        }
        System.err.println(line);
        return 1;
    }

    public static List<Line> lines() {
        synchronized (lines) {
            return new ArrayList<>(lines);
        }
    }

    /** The lines of this tag. */
    public static List<Line> lines(String tag) {
        List<Line> tagged = new ArrayList<>();
        for (Line line : lines()) {
            if (line.tag.equals(tag)) {
                tagged.add(line);
            }
        }
        return tagged;
    }

    public static void clear() {
        synchronized (lines) {
            lines.clear();
        }
    }
}
