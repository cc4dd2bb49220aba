package android.content;

public final class ComponentName
    implements android.os.Parcelable, Cloneable, Comparable<ComponentName> {
    private final String pkg;
    private final String cls;

    public ComponentName(String pkg, String cls) {
        this.pkg = pkg;
        this.cls = cls;
    }

    public ComponentName(Context pkg, String cls) { this(pkg.getPackageName(), cls); }

    public ComponentName(Context pkg, Class<?> cls) { this(pkg.getPackageName(), cls.getName()); }

    public String getPackageName() { return pkg; }

    public String getClassName() { return cls; }

    @Override
    public int compareTo(ComponentName that) {
        int c = pkg.compareTo(that.pkg);
        return c != 0 ? c : cls.compareTo(that.cls);
    }

    @Override
    public boolean equals(Object o) {
        return o instanceof ComponentName && compareTo((ComponentName) o) == 0;
    }

    @Override
    public int hashCode() {
        return pkg.hashCode() * 31 + cls.hashCode();
    }

    @Override
    public String toString() {
        return "ComponentInfo{" + pkg + "/" + cls + "}";
    }
}
