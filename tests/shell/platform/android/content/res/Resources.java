package android.content.res;

public class Resources {
    Resources() {}

    @SuppressWarnings("serial")
    public static class NotFoundException extends RuntimeException {
        public NotFoundException(String name) { super(name); }
    }
}
