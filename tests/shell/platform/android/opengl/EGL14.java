package android.opengl;

import android.os.Build;
import android.view.Surface;
import android.view.SurfaceHolder;
import com.vantoquell.platform.Gpu;
import com.vantoquell.platform.NativeWindow;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * EGL 1.4 as an app sees it on a phone, run on Mesa's surfaceless platform. The checks of the
 * Java binding, the reference-counted display, deferred deletion and the one EGL surface a
 * window may have are kept here as the platform keeps them; Mesa draws. Mesa has no windows
 * here, so a window surface is a pbuffer of its window's size, made again at the window's new
 * size when that changed, at eglMakeCurrent and after eglSwapBuffers, as a phone's buffers
 * follow the window. Configs that Mesa gives for pbuffers are offered for windows too.
 *
 * <p>Handles are this class's own numbers, never Mesa's pointers, so that a handle made before
 * the last eglTerminate, or before Gpu.reset(), is never valid again.
 */
public class EGL14 {
    public static EGLContext EGL_NO_CONTEXT;
    public static EGLDisplay EGL_NO_DISPLAY;
    public static EGLSurface EGL_NO_SURFACE;

    public static final int EGL_DEFAULT_DISPLAY = 0;
    public static final int EGL_SUCCESS = 0x3000;
    public static final int EGL_NOT_INITIALIZED = 0x3001;
    public static final int EGL_BAD_ACCESS = 0x3002;
    public static final int EGL_BAD_ALLOC = 0x3003;
    public static final int EGL_BAD_ATTRIBUTE = 0x3004;
    public static final int EGL_BAD_CONFIG = 0x3005;
    public static final int EGL_BAD_CONTEXT = 0x3006;
    public static final int EGL_BAD_DISPLAY = 0x3008;
    public static final int EGL_BAD_MATCH = 0x3009;
    public static final int EGL_BAD_NATIVE_WINDOW = 0x300B;
    public static final int EGL_BAD_PARAMETER = 0x300C;
    public static final int EGL_BAD_SURFACE = 0x300D;
    public static final int EGL_CONTEXT_LOST = 0x300E;
    public static final int EGL_BUFFER_SIZE = 0x3020;
    public static final int EGL_ALPHA_SIZE = 0x3021;
    public static final int EGL_BLUE_SIZE = 0x3022;
    public static final int EGL_GREEN_SIZE = 0x3023;
    public static final int EGL_RED_SIZE = 0x3024;
    public static final int EGL_DEPTH_SIZE = 0x3025;
    public static final int EGL_CONFIG_ID = 0x3028;
    public static final int EGL_SURFACE_TYPE = 0x3033;
    public static final int EGL_NONE = 0x3038;
    public static final int EGL_RENDERABLE_TYPE = 0x3040;
    public static final int EGL_HEIGHT = 0x3056;
    public static final int EGL_WIDTH = 0x3057;
    public static final int EGL_LARGEST_PBUFFER = 0x3058;
    public static final int EGL_DRAW = 0x3059;
    public static final int EGL_TEXTURE_FORMAT = 0x3080;
    public static final int EGL_TEXTURE_TARGET = 0x3081;
    public static final int EGL_MIPMAP_TEXTURE = 0x3082;
    public static final int EGL_RENDER_BUFFER = 0x3086;
    public static final int EGL_CONTEXT_CLIENT_VERSION = 0x3098;
    public static final int EGL_DONT_CARE = -1;
    public static final int EGL_PBUFFER_BIT = 0x0001;
    public static final int EGL_OPENGL_ES2_BIT = 0x0004;
    public static final int EGL_WINDOW_BIT = 0x0004;

    // The Java binding's texts, as an app sees them in its exceptions.
    private static final String NOT_A_WINDOW = "eglCreateWindowSurface() can only be called with "
        + "an instance of Surface, SurfaceView, SurfaceTexture or SurfaceHolder at the moment, "
        + "this will be fixed later.";
    private static final String NO_VALID_SURFACE =
        "Make sure the SurfaceView or associated SurfaceHolder has a valid Surface";

    // The 10-bit configs a test may have listed first: their sizes, and their ids, above any
    // of Mesa's.
    private static final int DEEP_COLOUR = 10;
    private static final int DEEP_ALPHA = 2;
    private static final int DEEP_CONFIG_ID = 0x10000;

    /** A config: Mesa's own, or one of the 10-bit ones, which uses a real config of Mesa's. */
    private static final class Config {
        final EGLConfig object;
        final long mesa;
        final int deepIndex; // -1 for Mesa's own

        Config(long handle, long mesa, int deepIndex) {
            this.object = new EGLConfig(handle);
            this.mesa = mesa;
            this.deepIndex = deepIndex;
        }
    }

    /**
     * A context or a surface: current to one thread at most, and gone once it is marked for
     * deletion and no thread has it current.
     */
    private abstract static class Resource {
        final long handle;
        final String name;
        Thread current;
        boolean destroyed;

        Resource(long handle, String name) {
            this.handle = handle;
            this.name = name;
        }

        /** Mesa's object goes, and EGL forgets it. */
        abstract void free();

        /** What eglDestroy* does at once, before the object goes. */
        void destroyCalled() {}
    }

    private static final class Context extends Resource {
        final EGLContext object;
        final long mesa;
        boolean lost;

        Context(long handle, long mesa) {
            super(handle, "context 0x" + Long.toHexString(handle));
            this.object = new EGLContext(handle);
            this.mesa = mesa;
        }

        @Override
        void free() {
            nDestroyContext(mesa);
            contexts.remove(handle);
            Gpu.gone(true, handle);
        }
    }

    /** A pbuffer, or a window surface: a pbuffer of its window's size. */
    private static final class Surf extends Resource {
        final EGLSurface object;
        final long mesaConfig;
        final NativeWindow window; // null for a pbuffer
        long mesa;
        int width;
        int height;

        Surf(long handle, long mesa, long mesaConfig, NativeWindow window) {
            super(handle,
                (window != null ? "window surface 0x" : "pbuffer surface 0x")
                    + Long.toHexString(handle) + (window != null ? " of " + window : ""));
            this.object = new EGLSurface(handle);
            this.mesa = mesa;
            this.mesaConfig = mesaConfig;
            this.window = window;
            if (window != null) {
                width = window.width();
                height = window.height();
            }
        }

        @Override
        void free() {
            nDestroySurface(mesa);
            surfaces.remove(handle);
            disconnect();
            Gpu.gone(false, handle);
        }

        // From API 24 the window is let go at once and may take a new EGL surface; before,
        // only when the surface itself goes.
        @Override
        void destroyCalled() {
            if (Build.VERSION.SDK_INT >= 24) {
                disconnect();
            }
        }

        void disconnect() {
            if (window != null && window.eglConnection() == this) {
                window.setEglConnection(null);
            }
        }
    }

    /** What a thread has current. */
    private static final class Binding {
        final Context context;
        final Surf draw;
        final Surf read;

        Binding(Context context, Surf draw, Surf read) {
            this.context = context;
            this.draw = draw;
            this.read = read;
        }
    }

    private static final Object LOCK = new Object();
    private static long lastHandle = 0x1000;
    private static EGLDisplay display;
    private static int initializations;
    private static final Map<Long, Config> configs = new HashMap<>();
    private static final Map<Long, Config> mesaConfigs = new HashMap<>();
    private static final List<Config> deepConfigs = new ArrayList<>();
    private static long deepBase;
    private static final Map<Long, Context> contexts = new LinkedHashMap<>();
    private static final Map<Long, Surf> surfaces = new LinkedHashMap<>();
    private static final Map<Thread, Binding> bindings = new HashMap<>();
    private static final ThreadLocal<int[]> error =
        ThreadLocal.withInitial(() -> new int[] {EGL_SUCCESS});

    static {
        Gpu.Native.load();
        EGL_NO_CONTEXT = new EGLContext(0);
        EGL_NO_DISPLAY = new EGLDisplay(0);
        EGL_NO_SURFACE = new EGLSurface(0);
        Gpu.attach(EGL14::resetDevice);
    }

    public EGL14() {}

    public static int eglGetError() {
        int[] slot = error.get();
        int code = slot[0];
        slot[0] = EGL_SUCCESS;
        return code;
    }

    /** Only the default display exists; the binding refuses any other id. */
    public static EGLDisplay eglGetDisplay(int display_id) {
        if (display_id != EGL_DEFAULT_DISPLAY) {
            throw new UnsupportedOperationException("eglGetDisplay");
        }
        synchronized (LOCK) {
            if (Gpu.takeDisplayFault() || nOpenDisplay() == 0) {
                fail(EGL_BAD_PARAMETER);
                return EGL_NO_DISPLAY;
            }
            if (display == null) {
                display = new EGLDisplay(++lastHandle);
            }
            succeed();
            return display;
        }
    }

    /** Each call adds one to the display's count of initialisations; it reports EGL 1.4. */
    public static boolean eglInitialize(
        EGLDisplay dpy, int[] major, int majorOffset, int[] minor, int minorOffset) {
        requireObject(dpy);
        requireArray(major, "major", majorOffset, "majorOffset", 1, "1");
        requireArray(minor, "minor", minorOffset, "minorOffset", 1, "1");
        synchronized (LOCK) {
            if (!isDisplay(dpy)) {
                return fail(EGL_BAD_DISPLAY);
            }
            if (Gpu.takeInitializeFault()) {
                return fail(EGL_NOT_INITIALIZED);
            }
            ++initializations;
            major[majorOffset] = 1;
            minor[minorOffset] = 4;
            return succeed();
        }
    }

    /**
     * Only the call that brings the count of initialisations to zero terminates: every context
     * and surface is marked for deletion, and goes at once unless it is current. A terminated
     * display takes further calls and returns true.
     */
    public static boolean eglTerminate(EGLDisplay dpy) {
        requireObject(dpy);
        synchronized (LOCK) {
            if (!isDisplay(dpy)) {
                return fail(EGL_BAD_DISPLAY);
            }
            if (initializations > 0 && --initializations == 0) {
                for (Resource r : resources()) {
                    if (!r.destroyed) {
                        destroy(r, "eglTerminate");
                    }
                }
            }
            return succeed();
        }
    }

    /**
     * The binding refuses a null configs array (the C call would count the matches) and one too
     * short for config_size; num_config gets the number of configs written.
     */
    public static boolean eglChooseConfig(EGLDisplay dpy, int[] attrib_list, int attrib_listOffset,
        EGLConfig[] configs, int configsOffset, int config_size, int[] num_config,
        int num_configOffset) {
        requireObject(dpy);
        requireList(attrib_list, attrib_listOffset, "attrib_listOffset");
        requireArray(
            configs, "configs", configsOffset, "configsOffset", config_size, "config_size");
        requireArray(num_config, "num_config", num_configOffset, "num_configOffset", 1, "1");
        synchronized (LOCK) {
            if (!isInitialized(dpy)) {
                return false;
            }
            if (Gpu.takeChooseConfigFault()) {
                return fail(EGL_BAD_ATTRIBUTE);
            }
            List<Config> found = new ArrayList<>();
            if (!Gpu.hasNoUsableConfig()) {
                long[] mesa = nChooseConfig(forMesa(attrib_list, attrib_listOffset, false));
                if (mesa == null) {
                    return fail(nGetError());
                }
                int deep = Gpu.deepConfigCount();
                if (deep > 0 && matchesDeep(attrib_list, attrib_listOffset)) {
                    for (int i = 0; i < deep; ++i) {
                        found.add(deepConfig(i));
                    }
                }
                for (long m : mesa) {
                    found.add(mesaConfig(m));
                }
            }
            int count = Math.min(found.size(), Math.max(config_size, 0));
            for (int i = 0; i < count; ++i) {
                configs[configsOffset + i] = found.get(i).object;
            }
            num_config[num_configOffset] = count;
            return succeed();
        }
    }

    public static boolean eglGetConfigAttrib(
        EGLDisplay dpy, EGLConfig config, int attribute, int[] value, int offset) {
        requireObject(dpy);
        requireObject(config);
        requireArray(value, "value", offset, "offset", 1, "1");
        synchronized (LOCK) {
            Config c = isInitialized(dpy) ? config(config) : null;
            if (c == null) {
                return false;
            }
            if (c.deepIndex >= 0) {
                int deep = deepAttribute(c, attribute);
                if (deep != EGL_NONE) {
                    value[offset] = deep;
                    return succeed();
                }
            }
            int[] read = new int[1];
            if (!nGetConfigAttrib(c.mesa, attribute, read)) {
                return fail(nGetError());
            }
            if (attribute == EGL_SURFACE_TYPE && (read[0] & EGL_PBUFFER_BIT) != 0) {
                read[0] |= EGL_WINDOW_BIT;
            }
            value[offset] = read[0];
            return succeed();
        }
    }

    public static EGLContext eglCreateContext(
        EGLDisplay dpy, EGLConfig config, EGLContext share_context, int[] attrib_list, int offset) {
        requireObject(dpy);
        requireObject(config);
        requireObject(share_context);
        requireList(attrib_list, offset, "offset");
        synchronized (LOCK) {
            Config c = isInitialized(dpy) ? config(config) : null;
            if (c == null) {
                return EGL_NO_CONTEXT;
            }
            long share = 0;
            if (share_context.getNativeHandle() != 0) {
                Context shared = context(share_context);
                if (shared == null) {
                    return EGL_NO_CONTEXT;
                }
                share = shared.mesa;
            }
            long mesa = nCreateContext(c.mesa, share, pairs(attrib_list, offset));
            if (mesa == 0) {
                fail(nGetError());
                return EGL_NO_CONTEXT;
            }
            Context made = new Context(++lastHandle, mesa);
            contexts.put(made.handle, made);
            Gpu.made("eglCreateContext", true, made.handle, made.name);
            succeed();
            return made.object;
        }
    }

    /**
     * Takes a Surface or a SurfaceHolder's Surface, checked as the binding checks it (the list
     * may be null from API 24), and connects the window: a window already connected to an EGL
     * surface gives EGL_BAD_ALLOC.
     */
    public static EGLSurface eglCreateWindowSurface(
        EGLDisplay dpy, EGLConfig config, Object win, int[] attrib_list, int offset) {
        // A null window, or a holder without a surface, has no native window to connect.
        if (win != null && !(win instanceof SurfaceHolder) && !(win instanceof Surface)) {
            throw new UnsupportedOperationException(NOT_A_WINDOW);
        }
        Surface window =
            win instanceof SurfaceHolder ? ((SurfaceHolder) win).getSurface() : (Surface) win;
        if (window == null) {
            throw new IllegalArgumentException(NO_VALID_SURFACE);
        }
        requireObject(dpy);
        requireObject(config);
        if (Build.VERSION.SDK_INT <= 23) {
            requireList(attrib_list, offset, "offset", () -> requireValid(window));
        } else {
            if (attrib_list != null) {
                requireList(attrib_list, offset, "offset");
            }
            requireValid(window);
        }
        synchronized (LOCK) {
            Config c = isInitialized(dpy) ? config(config) : null;
            if (c == null) {
                return EGL_NO_SURFACE;
            }
            if (window.eglConnection() != null) {
                fail(EGL_BAD_ALLOC);
                return EGL_NO_SURFACE;
            }
            int[] list = windowAttributes(attrib_list, offset, window);
            if (list == null) {
                fail(EGL_BAD_ATTRIBUTE);
                return EGL_NO_SURFACE;
            }
            return madeSurface("eglCreateWindowSurface", c, list, window);
        }
    }

    public static EGLSurface eglCreatePbufferSurface(
        EGLDisplay dpy, EGLConfig config, int[] attrib_list, int offset) {
        requireObject(dpy);
        requireObject(config);
        requireList(attrib_list, offset, "offset");
        synchronized (LOCK) {
            Config c = isInitialized(dpy) ? config(config) : null;
            if (c == null) {
                return EGL_NO_SURFACE;
            }
            return madeSurface("eglCreatePbufferSurface", c, pairs(attrib_list, offset), null);
        }
    }

    /**
     * Binds the context and surfaces to the calling thread, or with EGL_NO_CONTEXT releases
     * what it has. Objects current to another thread give EGL_BAD_ACCESS; a window surface whose
     * window was released gives EGL_BAD_NATIVE_WINDOW; a lost context EGL_CONTEXT_LOST.
     */
    public static boolean eglMakeCurrent(
        EGLDisplay dpy, EGLSurface draw, EGLSurface read, EGLContext ctx) {
        requireObject(dpy);
        requireObject(draw);
        requireObject(read);
        requireObject(ctx);
        Thread thread = Thread.currentThread();
        synchronized (LOCK) {
            if (!isInitialized(dpy)) {
                return false;
            }
            if (ctx.getNativeHandle() == 0) {
                if (draw.getNativeHandle() != 0 || read.getNativeHandle() != 0) {
                    return fail(EGL_BAD_MATCH);
                }
                if (!nMakeCurrent(0, 0, 0)) {
                    return fail(nGetError());
                }
                unbind(thread);
                return succeed();
            }
            Context c = context(ctx);
            if (c == null) {
                return false;
            }
            Surf d = draw.getNativeHandle() != 0 ? surface(draw) : null;
            Surf r = read.getNativeHandle() != 0 ? surface(read) : null;
            if ((d == null && draw.getNativeHandle() != 0)
                || (r == null && read.getNativeHandle() != 0)) {
                return false;
            }
            if ((d == null) != (r == null)) {
                return fail(EGL_BAD_MATCH);
            }
            if (c.lost) {
                return fail(EGL_CONTEXT_LOST);
            }
            if (c.current != null && c.current != thread) {
                Gpu.violation("eglMakeCurrent of " + c.name + " on " + thread.getName()
                    + " while it is current on " + c.current.getName());
                return fail(EGL_BAD_ACCESS);
            }
            for (Surf s : new Surf[] {d, r}) {
                if (s != null && s.current != null && s.current != thread) {
                    return fail(EGL_BAD_ACCESS);
                }
                if (s != null && s.window != null && !s.window.isValid()) {
                    return fail(EGL_BAD_NATIVE_WINDOW);
                }
                if (s != null && !followWindow(s)) {
                    return false;
                }
            }
            if (!nMakeCurrent(d != null ? d.mesa : 0, r != null ? r.mesa : 0, c.mesa)) {
                return fail(nGetError());
            }
            Binding before = bindings.put(thread, new Binding(c, d, r));
            c.current = thread;
            if (d != null) {
                d.current = thread;
                r.current = thread;
            }
            Gpu.current(thread, c.name);
            if (before != null) {
                release(before);
            }
            return succeed();
        }
    }

    /**
     * Presents the calling thread's current draw surface. A window surface is held first if the
     * test blocks its swap, then its window is told of the frame, with the context still
     * current, and its buffer follows the window's size afterwards.
     */
    public static boolean eglSwapBuffers(EGLDisplay dpy, EGLSurface surface) {
        requireObject(dpy);
        requireObject(surface);
        Gpu.SwapBlock block;
        synchronized (LOCK) {
            Surf s = swappable(dpy, surface);
            if (s == null) {
                return false;
            }
            block = s.window != null ? Gpu.takeSwapBlock() : null;
        }
        if (block != null) {
            block.hold();
        }
        NativeWindow window;
        synchronized (LOCK) {
            Surf s = swappable(dpy, surface);
            if (s == null) {
                return false;
            }
            int fault = s.window != null ? Gpu.takeSwapFault() : 0;
            if (fault == EGL_CONTEXT_LOST) {
                bindings.get(Thread.currentThread()).context.lost = true;
            }
            if (fault != 0) {
                return fail(fault);
            }
            window = s.window;
        }
        if (window != null) {
            window.presented();
        }
        synchronized (LOCK) {
            Surf s = swappable(dpy, surface);
            if (s == null) {
                return false;
            }
            if (!nSwapBuffers(s.mesa)) {
                return fail(nGetError());
            }
            long before = s.mesa;
            if (!followWindow(s)) {
                return false;
            }
            if (s.mesa != before) {
                Binding b = bindings.get(Thread.currentThread());
                if (!nMakeCurrent(b.draw.mesa, b.read.mesa, b.context.mesa)) {
                    return fail(nGetError());
                }
            }
            return succeed();
        }
    }

    /** Destroys the surface now, or once no thread has it current. */
    public static boolean eglDestroySurface(EGLDisplay dpy, EGLSurface surface) {
        requireObject(dpy);
        requireObject(surface);
        synchronized (LOCK) {
            return destroyCalled("eglDestroySurface", isInitialized(dpy) ? surface(surface) : null);
        }
    }

    /** Destroys the context now, or once no thread has it current. */
    public static boolean eglDestroyContext(EGLDisplay dpy, EGLContext ctx) {
        requireObject(dpy);
        requireObject(ctx);
        synchronized (LOCK) {
            return destroyCalled("eglDestroyContext", isInitialized(dpy) ? context(ctx) : null);
        }
    }

    /** The calling thread's current context, even one marked for deletion. */
    public static EGLContext eglGetCurrentContext() {
        synchronized (LOCK) {
            Binding b = bindings.get(Thread.currentThread());
            succeed();
            return b != null ? b.context.object : EGL_NO_CONTEXT;
        }
    }

    public static boolean eglQuerySurface(
        EGLDisplay dpy, EGLSurface surface, int attribute, int[] value, int offset) {
        requireObject(dpy);
        requireObject(surface);
        requireArray(value, "value", offset, "offset", 1, "1");
        synchronized (LOCK) {
            Surf s = isInitialized(dpy) ? surface(surface) : null;
            if (s == null) {
                return false;
            }
            int[] read = new int[1];
            if (!nQuerySurface(s.mesa, attribute, read)) {
                return fail(nGetError());
            }
            value[offset] = read[0];
            return succeed();
        }
    }

    public static boolean eglSwapInterval(EGLDisplay dpy, int interval) {
        requireObject(dpy);
        synchronized (LOCK) {
            if (!isInitialized(dpy)) {
                return false;
            }
            Binding b = bindings.get(Thread.currentThread());
            if (b == null) {
                return fail(EGL_BAD_CONTEXT);
            }
            if (b.draw == null) {
                return fail(EGL_BAD_SURFACE);
            }
            if (b.context.lost) {
                return fail(EGL_CONTEXT_LOST);
            }
            return nSwapInterval(interval) ? succeed() : fail(nGetError());
        }
    }

    /**
     * Releases the calling thread's current context and surfaces, as eglMakeCurrent with none
     * would, whether or not the display is still initialised.
     */
    public static boolean eglReleaseThread() {
        synchronized (LOCK) {
            nReleaseThread();
            unbind(Thread.currentThread());
            return succeed();
        }
    }

    // The checks of the Java binding, which throw before EGL is called.

    private static void requireObject(EGLObjectHandle object) {
        if (object == null) {
            throw new IllegalArgumentException("Object is set to null.");
        }
    }

    private static void requireArray(
        Object array, String name, int offset, String offsetName, int needed, String neededName) {
        if (array == null) {
            throw new IllegalArgumentException(name + " == null");
        }
        if (offset < 0) {
            throw new IllegalArgumentException(offsetName + " < 0");
        }
        int length = array instanceof int[] ? ((int[]) array).length : ((Object[]) array).length;
        if (length - offset < needed) {
            throw new IllegalArgumentException(
                "length - " + offsetName + " < " + neededName + " < needed");
        }
    }

    private static void requireList(int[] list, int offset, String offsetName) {
        requireList(list, offset, offsetName, () -> {});
    }

    // An attribute list must be given and hold EGL_NONE somewhere after its offset; between the
    // two checks the binding makes its checks of the window.
    private static void requireList(int[] list, int offset, String offsetName, Runnable between) {
        if (list == null) {
            throw new IllegalArgumentException("attrib_list == null");
        }
        if (offset < 0) {
            throw new IllegalArgumentException(offsetName + " < 0");
        }
        between.run();
        for (int i = offset; i < list.length; ++i) {
            if (list[i] == EGL_NONE) {
                return;
            }
        }
        throw new IllegalArgumentException("attrib_list must contain EGL_NONE!");
    }

    // A released window has no native window left for the binding to take; a test may also
    // have the window torn down at this moment.
    private static void requireValid(Surface window) {
        if (!window.isValid() || Gpu.takeWindowSurfaceFault()) {
            throw new IllegalArgumentException(NO_VALID_SURFACE);
        }
    }

    // EGL's own checks, which set the thread's error.

    private static boolean succeed() {
        error.get()[0] = EGL_SUCCESS;
        return true;
    }

    private static boolean fail(int code) {
        error.get()[0] = code;
        return false;
    }

    private static boolean isDisplay(EGLDisplay dpy) {
        return display != null && dpy.getNativeHandle() == display.getNativeHandle();
    }

    private static boolean isInitialized(EGLDisplay dpy) {
        if (!isDisplay(dpy)) {
            return fail(EGL_BAD_DISPLAY);
        }
        return initializations > 0 || fail(EGL_NOT_INITIALIZED);
    }

    private static Config config(EGLConfig config) {
        Config c = configs.get(config.getNativeHandle());
        if (c == null) {
            fail(EGL_BAD_CONFIG);
        }
        return c;
    }

    // A context not yet destroyed; a destroyed one's handle is no longer valid even while it
    // stays current.
    private static Context context(EGLContext ctx) {
        Context c = contexts.get(ctx.getNativeHandle());
        if (c == null || c.destroyed) {
            fail(EGL_BAD_CONTEXT);
            return null;
        }
        return c;
    }

    private static Surf surface(EGLSurface surface) {
        Surf s = surfaces.get(surface.getNativeHandle());
        if (s == null || s.destroyed) {
            fail(EGL_BAD_SURFACE);
            return null;
        }
        return s;
    }

    // The surface, if the calling thread may swap it now: its current draw surface, with a
    // context not lost and a window not released.
    private static Surf swappable(EGLDisplay dpy, EGLSurface surface) {
        Surf s = isInitialized(dpy) ? surface(surface) : null;
        if (s == null) {
            return null;
        }
        Binding b = bindings.get(Thread.currentThread());
        if (b == null || b.draw != s) {
            fail(EGL_BAD_SURFACE);
            return null;
        }
        if (b.context.lost) {
            fail(EGL_CONTEXT_LOST);
            return null;
        }
        if (s.window != null && !s.window.isValid()) {
            fail(EGL_BAD_NATIVE_WINDOW);
            return null;
        }
        return s;
    }

    // Configs.

    private static Config mesaConfig(long mesa) {
        return mesaConfigs.computeIfAbsent(mesa, m -> registered(new Config(++lastHandle, m, -1)));
    }

    // The 10-bit configs draw with an RGBA8888 config of Mesa's underneath.
    private static Config deepConfig(int index) {
        if (deepBase == 0) {
            long[] base = nChooseConfig(new int[] {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_NONE});
            deepBase = base != null && base.length > 0 ? base[0] : 0;
        }
        while (deepConfigs.size() <= index) {
            deepConfigs.add(registered(new Config(++lastHandle, deepBase, deepConfigs.size())));
        }
        return deepConfigs.get(index);
    }

    private static Config registered(Config c) {
        configs.put(c.object.getNativeHandle(), c);
        return c;
    }

    // A 10-bit config's own value of the attribute, or EGL_NONE for its base config's.
    private static int deepAttribute(Config c, int attribute) {
        switch (attribute) {
            case EGL_RED_SIZE:
            case EGL_GREEN_SIZE:
            case EGL_BLUE_SIZE:
                return DEEP_COLOUR;
            case EGL_ALPHA_SIZE:
                return DEEP_ALPHA;
            case EGL_BUFFER_SIZE:
                return 3 * DEEP_COLOUR + DEEP_ALPHA;
            case EGL_CONFIG_ID:
                return DEEP_CONFIG_ID + c.deepIndex;
            default:
                return EGL_NONE;
        }
    }

    // The 10-bit configs match a request whose colour sizes they meet and whose other
    // attributes their base config meets.
    private static boolean matchesDeep(int[] list, int offset) {
        int[] request = pairs(list, offset);
        for (int i = 0; i + 1 < request.length; i += 2) {
            int wanted = request[i + 1];
            int has = request[i] == EGL_BUFFER_SIZE ? 3 * DEEP_COLOUR + DEEP_ALPHA
                : request[i] == EGL_ALPHA_SIZE      ? DEEP_ALPHA
                : isColourSize(request[i])          ? DEEP_COLOUR
                                                    : Integer.MAX_VALUE;
            if (wanted != EGL_DONT_CARE && wanted > has) {
                return false;
            }
        }
        long base = deepConfig(0).mesa;
        long[] mesa = nChooseConfig(forMesa(list, offset, true));
        for (long m : mesa != null ? mesa : new long[0]) {
            if (m == base) {
                return true;
            }
        }
        return false;
    }

    private static boolean isColourSize(int attribute) {
        return attribute == EGL_RED_SIZE || attribute == EGL_GREEN_SIZE
            || attribute == EGL_BLUE_SIZE;
    }

    // The request as Mesa takes it: windows asked for as pbuffers (windows are EGL's default
    // surface type), and for the 10-bit configs' base without the colour sizes.
    private static int[] forMesa(int[] list, int offset, boolean withoutSizes) {
        int[] request = pairs(list, offset);
        List<Integer> out = new ArrayList<>();
        int surfaceType = EGL_WINDOW_BIT;
        for (int i = 0; i + 1 < request.length; i += 2) {
            if (request[i] == EGL_SURFACE_TYPE) {
                surfaceType = request[i + 1];
            } else if (!withoutSizes
                || !(isColourSize(request[i]) || request[i] == EGL_ALPHA_SIZE
                    || request[i] == EGL_BUFFER_SIZE)) {
                out.add(request[i]);
                out.add(request[i + 1]);
            }
        }
        if (surfaceType != EGL_DONT_CARE && (surfaceType & EGL_WINDOW_BIT) != 0) {
            surfaceType = (surfaceType & ~EGL_WINDOW_BIT) | EGL_PBUFFER_BIT;
        }
        out.add(EGL_SURFACE_TYPE);
        out.add(surfaceType);
        return ended(out);
    }

    // Surfaces.

    // A window surface's own attributes as a pbuffer's, at the window's size, or null for an
    // attribute that only pbuffers take.
    private static int[] windowAttributes(int[] list, int offset, NativeWindow window) {
        int[] given = list != null ? pairs(list, offset) : new int[0];
        List<Integer> out = new ArrayList<>();
        for (int i = 0; i + 1 < given.length; i += 2) {
            switch (given[i]) {
                case EGL_RENDER_BUFFER: // a pbuffer has its one buffer
                    break;
                case EGL_WIDTH:
                case EGL_HEIGHT:
                case EGL_LARGEST_PBUFFER:
                case EGL_TEXTURE_FORMAT:
                case EGL_TEXTURE_TARGET:
                case EGL_MIPMAP_TEXTURE:
                    return null;
                default:
                    out.add(given[i]);
                    out.add(given[i + 1]);
            }
        }
        out.add(EGL_WIDTH);
        out.add(window.width());
        out.add(EGL_HEIGHT);
        out.add(window.height());
        return ended(out);
    }

    private static EGLSurface madeSurface(String call, Config c, int[] list, NativeWindow window) {
        long mesa = nCreatePbufferSurface(c.mesa, list);
        if (mesa == 0) {
            fail(nGetError());
            return EGL_NO_SURFACE;
        }
        Surf made = new Surf(++lastHandle, mesa, c.mesa, window);
        surfaces.put(made.handle, made);
        if (window != null) {
            window.setEglConnection(made);
        }
        Gpu.made(call, false, made.handle, made.name);
        succeed();
        return made.object;
    }

    // A window surface whose window changed size gets a new buffer of the new size.
    private static boolean followWindow(Surf s) {
        if (s.window == null || (s.window.width() == s.width && s.window.height() == s.height)) {
            return true;
        }
        int width = s.window.width();
        int height = s.window.height();
        long mesa = nCreatePbufferSurface(
            s.mesaConfig, new int[] {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE});
        if (mesa == 0) {
            return fail(nGetError());
        }
        nDestroySurface(s.mesa);
        s.mesa = mesa;
        s.width = width;
        s.height = height;
        return true;
    }

    // Deletion.

    // An eglDestroy* call for a valid object (null for one that is not). Destroying an object
    // that another thread has current is allowed, but is a fault of the app's threading.
    private static boolean destroyCalled(String call, Resource r) {
        if (r == null) {
            return false;
        }
        Thread thread = Thread.currentThread();
        if (r.current != null && r.current != thread) {
            Gpu.violation(call + " of " + r.name + " on " + thread.getName()
                + " while it is current on " + r.current.getName());
        }
        destroy(r, call);
        return succeed();
    }

    private static void destroy(Resource r, String call) {
        r.destroyed = true;
        Gpu.destroyed(call, r.name);
        r.destroyCalled();
        reap(r);
    }

    private static void reap(Resource r) {
        if (r.destroyed && r.current == null) {
            r.free();
        }
    }

    private static List<Resource> resources() {
        List<Resource> all = new ArrayList<>(contexts.values());
        all.addAll(surfaces.values());
        return all;
    }

    private static void unbind(Thread thread) {
        Binding b = bindings.remove(thread);
        if (b != null) {
            Gpu.current(thread, null);
            release(b);
        }
    }

    // The objects of a binding the thread no longer has; those marked for deletion go.
    private static void release(Binding b) {
        Binding now = bindings.get(Thread.currentThread());
        if (now == null || now.context != b.context) {
            b.context.current = null;
            reap(b.context);
        }
        for (Surf s : new Surf[] {b.draw, b.read}) {
            if (s != null && (now == null || (now.draw != s && now.read != s))) {
                s.current = null;
                reap(s);
            }
        }
    }

    // A new device: every object is let go, every handle made so far is invalid.
    private static List<String> resetDevice() {
        synchronized (LOCK) {
            List<String> alive = new ArrayList<>();
            nReleaseThread();
            for (Resource r : resources()) {
                alive.add(
                    r.name + (r.current != null ? ", current on " + r.current.getName() : ""));
                r.free();
            }
            bindings.clear();
            initializations = 0;
            succeed();
            return alive;
        }
    }

    // Attribute lists.

    // The pairs of a list from its offset up to EGL_NONE, then EGL_NONE.
    private static int[] pairs(int[] list, int offset) {
        List<Integer> out = new ArrayList<>();
        for (int i = offset; i + 1 < list.length && list[i] != EGL_NONE; i += 2) {
            out.add(list[i]);
            out.add(list[i + 1]);
        }
        return ended(out);
    }

    private static int[] ended(List<Integer> values) {
        int[] list = new int[values.size() + 1];
        for (int i = 0; i < values.size(); ++i) {
            list[i] = values.get(i);
        }
        list[values.size()] = EGL_NONE;
        return list;
    }

    private static native long nOpenDisplay();

    private static native int nGetError();

    private static native long[] nChooseConfig(int[] list);

    private static native boolean nGetConfigAttrib(long config, int attribute, int[] value);

    private static native long nCreateContext(long config, long share, int[] list);

    private static native long nCreatePbufferSurface(long config, int[] list);

    private static native boolean nMakeCurrent(long draw, long read, long context);

    private static native boolean nSwapBuffers(long surface);

    private static native boolean nDestroySurface(long surface);

    private static native boolean nDestroyContext(long context);

    private static native boolean nQuerySurface(long surface, int attribute, int[] value);

    private static native boolean nSwapInterval(int interval);

    private static native boolean nReleaseThread();
}
