package android.os;

/** The device's release, set by each test before the platform starts. */
public class Build {
    public Build() {}

    public static class VERSION {
        // Final on a device, where it is read once at boot; here each test picks its release.
        public static int SDK_INT = 35;

        public VERSION() {}
    }

    public static class VERSION_CODES {
        public static final int O_MR1 = 27;
        public static final int P = 28;
        public static final int Q = 29;
        public static final int R = 30;
        public static final int S = 31;
        public static final int S_V2 = 32;
        public static final int TIRAMISU = 33;
        public static final int UPSIDE_DOWN_CAKE = 34;

        public VERSION_CODES() {}
    }
}
