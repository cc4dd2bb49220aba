package com.vantoquell.platform;

import android.app.Activity;
import android.app.WallpaperManager;
import android.content.ActivityNotFoundException;
import android.content.BroadcastReceiver;
import android.content.Context;
import android.content.Intent;
import android.content.IntentFilter;
import android.os.Build;
import android.os.Handler;
import android.os.HandlerThread;
import android.os.Looper;
import android.os.PowerManager;
import android.service.wallpaper.WallpaperService;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CountDownLatch;
import java.util.function.Supplier;

/**
 * One device for one test: its release, its display, its main thread and the system's side of
 * the wallpaper: binding services, attaching engines, the window manager's visibility, the
 * launcher's offsets, touches and taps, the screen, battery saver and memory pressure. Every call
 * is made as the system makes it, from a binder thread (the test's), posting to the main thread,
 * and returns once the device has settled.
 */
public final class Phone implements AutoCloseable {
    /** The display's states, as the wallpaper's visibility reads them. */
    public enum Screen { ON, OFF, DOZE }

    private static volatile Phone current;

    private final int width;
    private final int height;
    private final Thread main;
    private final Handler mainHandler;
    private final AppContext context = new AppContext();
    private final List<Throwable> uncaught = new ArrayList<>();
    private final List<Binding> bindings = new ArrayList<>();
    private final List<String> toasts = new ArrayList<>();
    private final List<Intent> started = new ArrayList<>();
    private final List<String> activities = new ArrayList<>();
    private final List<Receiver> receivers = new ArrayList<>();
    private final List<Visibility> visibilities = new ArrayList<>();
    private volatile boolean powerSave;
    private volatile Screen screen = Screen.ON;
    private volatile boolean screenTurningOn;
    private volatile boolean unlockedOnce = true;
    private volatile boolean activityStartsForbidden;

    /** A visibility that the platform told an engine, and when (uptime ms). */
    public static final class Visibility {
        public final WallpaperService.Connection connection;
        public final boolean visible;
        public final long atMillis;

        Visibility(WallpaperService.Connection connection, boolean visible, long atMillis) {
            this.connection = connection;
            this.visible = visible;
            this.atMillis = atMillis;
        }
    }

    private static final class Receiver {
        final BroadcastReceiver receiver;
        final IntentFilter filter;

        Receiver(BroadcastReceiver receiver, IntentFilter filter) {
            this.receiver = receiver;
            this.filter = filter;
        }
    }

    /** A device of this release, its display at this rate (vsync jitter in ns), its screen size. */
    public static Phone boot(int sdk, double hertz, long jitterNanos, int width, int height) {
        if (current != null) {
            throw new IllegalStateException("a phone is already on");
        }
        Build.VERSION.SDK_INT = sdk;
        Scheduler.reset();
        LogBuffer.clear();
        Gpu.reset();
        HandlerThreads.forget();
        Vsync.set(hertz, jitterNanos);
        Watchdog.start();
        Phone phone = new Phone(width, height);
        current = phone;
        phone.settle();
        return phone;
    }

    public static Phone current() {
        Phone phone = current;
        if (phone == null) {
            throw new IllegalStateException("no phone is on");
        }
        return phone;
    }

    private Phone(int width, int height) {
        this.width = width;
        this.height = height;
        activities.add(WallpaperManager.ACTION_CHANGE_LIVE_WALLPAPER);
        activities.add(WallpaperManager.ACTION_LIVE_WALLPAPER_CHOOSER);
        CountDownLatch ready = new CountDownLatch(1);
        Thread.setDefaultUncaughtExceptionHandler(this::recordUncaught);
        Scheduler.threadStarting();
        main = new Thread(() -> {
            Looper.prepareMainLooper();
            ready.countDown();
            Looper.loop();
        }, "main");
        main.start();
        awaitUninterruptibly(ready);
        mainHandler = new Handler(Looper.getMainLooper());
    }

    // The device.

    public int width() { return width; }

    public int height() { return height; }

    /** The width the launcher's wallpaper is laid out for; the window's, unless asked for more. */
    public int desiredWidth() { return width; }

    public void settle() { Scheduler.settle(); }

    /** Lets the device run for this long. */
    public void advance(long millis) { Scheduler.advance(millis * 1_000_000L); }

    /** Deep sleep: nothing runs, uptime stands still, the elapsed clock moves on. */
    public void sleep(long millis) { Scheduler.sleep(millis * 1_000_000L); }

    /** Runs this on the main thread, as a message of its own, and returns once settled. */
    public void onMain(String what, Runnable r) {
        mainHandler.post(named(what, r));
        settle();
    }

    /** The value computed on the main thread. */
    public <T> T fromMain(String what, Supplier<T> s) {
        List<T> result = new ArrayList<>();
        onMain(what, () -> { result.add(s.get()); });
        if (result.isEmpty()) {
            throw new AssertionError(what + " did not run: " + uncaught(), firstUncaught());
        }
        return result.get(0);
    }

    /** The display's state, as the engines see it at this release. */
    public boolean displayShowsWallpaper() {
        int sdk = Build.VERSION.SDK_INT;
        Screen s = screen;
        if (sdk <= 33) {
            return s != Screen.OFF; // doze counts as on up to 33
        }
        return s == Screen.ON && !screenTurningOn;
    }

    public void screenOff() {
        screen = Screen.OFF;
        Vsync.setScreenOn(false);
        displayChanged();
        settle();
    }

    /** The screen turns on: on API 34+ through "turning on", which keeps wallpapers invisible. */
    public void screenOn() {
        if (Build.VERSION.SDK_INT >= 34) {
            screenTurningOn = true;
            displayChanged();
        }
        screen = Screen.ON;
        Vsync.setScreenOn(true);
        displayChanged();
        if (Build.VERSION.SDK_INT >= 34) {
            screenTurningOn = false;
            displayChanged();
        }
        settle();
    }

    /** Ambient display: visible on API 23-33, not on 34+. */
    public void doze() {
        screen = Screen.DOZE;
        displayChanged();
        settle();
    }

    // API 34 reports the visibility again at every display change, changed or not.
    private void displayChanged() {
        boolean force = Build.VERSION.SDK_INT == 34 && screen != Screen.DOZE;
        for (WallpaperService.Connection c : connections()) {
            c.displayChanged(force);
        }
    }

    /** Battery saver goes on or off: its broadcast reaches the registered receivers. */
    public void setPowerSave(boolean on) {
        powerSave = on;
        broadcast(new Intent(PowerManager.ACTION_POWER_SAVE_MODE_CHANGED));
        settle();
    }

    public boolean powerSave() { return powerSave; }

    /** Memory pressure: every bound service is asked to trim. */
    public void trimMemory(int level) {
        for (Binding b : bindingsNow()) {
            mainHandler.post(
                named("onTrimMemory(" + level + ")", () -> b.service.onTrimMemory(level)));
        }
        settle();
    }

    /** The launcher's tap on empty space: the window manager sends it to every wallpaper window. */
    public void tap(int x, int y) {
        for (WallpaperService.Connection c : connections()) {
            if (!c.preview) {
                c.dispatchWallpaperCommand(WallpaperManager.COMMAND_TAP, x, y, 0, null);
            }
        }
        settle();
    }

    /** The device turns a quarter: every window gets the swapped size and is asked to draw. */
    public void rotate(int newWidth, int newHeight) {
        for (WallpaperService.Connection c : connections()) {
            c.resized(newWidth, newHeight, true);
        }
        settle();
    }

    /** A device locked since boot: only direct-boot-aware services may run. */
    public void lockedSinceBoot(boolean locked) { unlockedOnce = !locked; }

    // Services.

    /**
     * The system binds the service and creates it on the main thread. Before the first unlock
     * it runs only a service that its manifest (the property vantoquell.manifest) marks
     * direct-boot aware.
     */
    public Binding bind(Class<? extends WallpaperService> type) {
        if (!unlockedOnce && !Manifest.directBootAware(type.getName())) {
            throw new IllegalStateException(type.getName()
                + " is not direct-boot aware: the system does not bind it before the first unlock");
        }
        Binding binding = fromMain("bind " + type.getSimpleName(), () -> {
            WallpaperService service = type.cast(made(type));
            service.attach(context);
            service.onCreate();
            return new Binding(service);
        });
        synchronized (bindings) {
            bindings.add(binding);
        }
        return binding;
    }

    /** A bound wallpaper service and the engines the system attached to it. */
    public final class Binding {
        public final WallpaperService service;
        private final List<WallpaperService.Connection> attached = new ArrayList<>();
        private boolean destroyed;

        Binding(WallpaperService service) { this.service = service; }

        /** Attaches an engine: the system's home (FLAG_SYSTEM), lock or picker window. */
        public WallpaperService.Connection attach(String name, boolean preview, int which) {
            WallpaperService.Connection c = service.attach(name, preview, which, width, height);
            synchronized (attached) {
                attached.add(c);
            }
            settle();
            return c;
        }

        /** The system lets go of one engine (the wallpaper replaced, the picker closed). */
        public void detach(WallpaperService.Connection c) {
            synchronized (attached) {
                attached.remove(c);
            }
            int sdk = Build.VERSION.SDK_INT;
            if (c.preview || sdk <= 28 || sdk >= 34) {
                c.destroy();
            } else {
                c.detachFromService();
            }
            settle();
        }

        /**
         * As detach, from another thread while the device cannot settle (a swap that does not
         * return): the engine's messages are posted and not waited for.
         */
        public void detachWithoutWaiting(WallpaperService.Connection c) {
            synchronized (attached) {
                attached.remove(c);
            }
            c.destroy();
        }

        /** The system unbinds: the service's onDestroy, with any engines still attached. */
        public void unbind() {
            synchronized (attached) {
                attached.clear();
            }
            onMain("Service.onDestroy", () -> {
                destroyed = true;
                service.onDestroy();
            });
            synchronized (bindings) {
                bindings.remove(this);
            }
        }

        /** Every engine detached the system's way, then unbound. */
        public void replace() {
            for (WallpaperService.Connection c : connections()) {
                detach(c);
            }
            unbind();
        }

        public List<WallpaperService.Connection> connections() {
            synchronized (attached) {
                return new ArrayList<>(attached);
            }
        }

        public boolean destroyed() { return destroyed; }
    }

    private List<Binding> bindingsNow() {
        synchronized (bindings) {
            return new ArrayList<>(bindings);
        }
    }

    private List<WallpaperService.Connection> connections() {
        List<WallpaperService.Connection> all = new ArrayList<>();
        for (Binding b : bindingsNow()) {
            all.addAll(b.connections());
        }
        return all;
    }

    // Activities.

    /** Whether the system has an activity for this action (both pickers by default). */
    public void setActivity(String action, boolean present) {
        activities.remove(action);
        if (present) {
            activities.add(action);
        }
    }

    /** Starting any activity throws SecurityException (a work profile's policy, say). */
    public void forbidActivityStarts(boolean forbidden) { activityStartsForbidden = forbidden; }

    /** Launches the activity as the launcher does, on the main thread; whether it finished. */
    public boolean launch(Class<? extends Activity> type) {
        return fromMain("launch " + type.getSimpleName(), () -> {
            Activity activity = type.cast(made(type));
            activity.attach(context);
            activity.performCreate(null);
            return activity.isFinishing();
        });
    }

    public synchronized List<Intent> startedActivities() { return new ArrayList<>(started); }

    public synchronized List<String> toasts() { return new ArrayList<>(toasts); }

    public synchronized void toastShown(String text, int duration) { toasts.add(text); }

    // What the platform records for the test.

    public void visibilityTold(WallpaperService.Connection c, boolean visible) {
        synchronized (visibilities) {
            visibilities.add(new Visibility(c, visible, android.os.SystemClock.uptimeMillis()));
        }
    }

    public List<Visibility> visibilities() {
        synchronized (visibilities) {
            return new ArrayList<>(visibilities);
        }
    }

    private void recordUncaught(Thread thread, Throwable e) {
        synchronized (uncaught) {
            uncaught.add(new AssertionError("uncaught on " + thread.getName(), e));
        }
    }

    private Throwable firstUncaught() {
        List<Throwable> all = uncaught();
        return all.isEmpty() ? null : all.get(0);
    }

    public List<Throwable> uncaught() {
        synchronized (uncaught) {
            return new ArrayList<>(uncaught);
        }
    }

    /**
     * Switches the device off: every looper thread still running is ended with the process, and
     * the phone can be booted again.
     */
    @Override
    public void close() {
        try {
            mainHandler.post(Looper::quitMain);
            main.join(10_000);
            for (HandlerThread t : HandlerThreads.started()) {
                t.quit();
                t.join(10_000);
            }
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        } finally {
            current = null;
        }
    }

    private void broadcast(Intent intent) {
        List<Receiver> now;
        synchronized (receivers) {
            now = new ArrayList<>(receivers);
        }
        for (Receiver r : now) {
            if (r.filter.hasAction(intent.getAction())) {
                mainHandler.post(named("onReceive(" + intent.getAction() + ")",
                    () -> r.receiver.onReceive(context, intent)));
            }
        }
    }

    // A component made as the system makes it, with its public constructor.
    private static Object made(Class<?> type) {
        try {
            return type.getDeclaredConstructor().newInstance();
        } catch (ReflectiveOperationException e) {
            throw new AssertionError(e);
        }
    }

    private static Runnable named(String what, Runnable r) {
        return new Runnable() {
            @Override
            public void run() {
                r.run();
            }

            @Override
            public String toString() {
                return what;
            }
        };
    }

    private static void awaitUninterruptibly(CountDownLatch latch) {
        boolean interrupted = false;
        for (;;) {
            try {
                latch.await();
                break;
            } catch (InterruptedException e) {
                interrupted = true;
            }
        }
        if (interrupted) {
            Thread.currentThread().interrupt();
        }
    }

    /** The application's context, on which services and activities stand. */
    private final class AppContext extends Context {
        @Override
        public Object getSystemService(String name) {
            return POWER_SERVICE.equals(name) ? PowerManager.INSTANCE : null;
        }

        @Override
        public void startActivity(Intent intent) {
            startActivity(intent, null);
        }

        @Override
        public void startActivity(Intent intent, android.os.Bundle options) {
            if (activityStartsForbidden) {
                throw new SecurityException("Permission Denial: starting " + intent);
            }
            if (!activities.contains(intent.getAction())) {
                throw new ActivityNotFoundException("No Activity found to handle " + intent);
            }
            synchronized (Phone.this) {
                started.add(intent);
            }
        }

        @Override
        public Intent registerReceiver(BroadcastReceiver receiver, IntentFilter filter) {
            synchronized (receivers) {
                receivers.add(new Receiver(receiver, filter));
            }
            return null;
        }

        @Override
        public void unregisterReceiver(BroadcastReceiver receiver) {
            synchronized (receivers) {
                if (!receivers.removeIf(r -> r.receiver == receiver)) {
                    throw new IllegalArgumentException("Receiver not registered: " + receiver);
                }
            }
        }

        @Override
        public String getPackageName() {
            return "com.vantoquell.wallpaper";
        }

        @Override
        public Looper getMainLooper() {
            return Looper.getMainLooper();
        }

        @Override
        public CharSequence getText(int resId) {
            return Resources.text(resId);
        }
    }

    /**
     * Looper threads that still run once the device has settled: one whose loop ended is given
     * a moment (real time) to finish.
     */
    public static List<Thread> appThreadsAlive() {
        Scheduler.settle();
        List<Thread> alive = new ArrayList<>();
        for (HandlerThread t : HandlerThreads.started()) {
            try {
                t.join(1000);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
            if (t.isAlive()) {
                alive.add(t);
            }
        }
        return alive;
    }
}
