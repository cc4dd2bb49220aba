package android.content;

import java.util.HashMap;
import java.util.Map;

public class Intent implements android.os.Parcelable, Cloneable {
    private final String action;
    private final Map<String, Object> extras = new HashMap<>();

    public Intent() { this(null); }

    public Intent(String action) { this.action = action; }

    public String getAction() { return action; }

    public Intent putExtra(String name, android.os.Parcelable value) {
        extras.put(name, value);
        return this;
    }

    /** The stand-in's own view of the extras. */
    public Object extra(String name) { return extras.get(name); }

    @Override
    public String toString() {
        return "Intent { act=" + action + " extras=" + extras + " }";
    }
}
