package com.vantoquell.platform;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertNull;
import static org.junit.Assert.assertTrue;
import static org.junit.Assert.fail;

import android.os.Handler;
import android.os.HandlerThread;
import android.os.Looper;
import android.os.SystemClock;
import android.view.Choreographer;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.concurrent.CountDownLatch;
import org.junit.After;
import org.junit.Test;

/** The stand-in's loopers, handlers and frames behave as the platform documents them. */
public class LooperStandInTest {
    private Phone phone;
    private final List<String> ran = Collections.synchronizedList(new ArrayList<>());

    @After
    public void off() {
        if (phone != null) {
            phone.close();
        }
    }

    private HandlerThread started(String name) {
        HandlerThread t = new HandlerThread(name);
        t.start();
        return t;
    }

    @Test
    public void delayedPostsRunOnTheVirtualUptimeInOrder() {
        phone = Phone.boot(33, 60, 0, 100, 200);
        HandlerThread t = started("t");
        Handler h = new Handler(t.getLooper());
        long start = SystemClock.uptimeMillis();
        h.postDelayed(() -> ran.add("b@" + (SystemClock.uptimeMillis() - start)), 20);
        h.postDelayed(() -> ran.add("a@" + (SystemClock.uptimeMillis() - start)), 10);
        h.post(() -> ran.add("now@" + (SystemClock.uptimeMillis() - start)));
        phone.settle();
        assertEquals(List.of("now@0"), ran);
        phone.advance(15);
        assertEquals(List.of("now@0", "a@10"), ran);
        phone.advance(100);
        assertEquals(List.of("now@0", "a@10", "b@20"), ran);
        assertEquals(115, SystemClock.uptimeMillis() - start);
        t.quit();
    }

    @Test
    public void quitDropsEverythingAndQuitSafelyRunsWhatIsDue() throws InterruptedException {
        phone = Phone.boot(33, 60, 0, 100, 200);
        for (boolean safely : new boolean[] {false, true}) {
            ran.clear();
            HandlerThread t = started(safely ? "safe" : "unsafe");
            Handler h = new Handler(t.getLooper());
            // Holds the thread, so that what is posted next is still queued when it quits.
            CountDownLatch held = new CountDownLatch(1);
            h.post(() -> awaitQuietly(held));
            h.post(() -> ran.add("due"));
            h.postDelayed(() -> ran.add("later"), 5);
            assertTrue(safely ? t.quitSafely() : t.quit());
            held.countDown();
            t.join(5000);
            phone.advance(10);
            assertFalse(t.isAlive());
            assertEquals(safely ? List.of("due") : List.of(), ran);
            // "Any attempt to post messages to the queue after the looper is asked to quit will
            // fail."
            assertFalse(h.post(() -> ran.add("after")));
            assertNull(t.getLooper());
            assertFalse(t.quit());
        }
        assertTrue(LogBuffer.lines("MessageQueue").get(0).message.contains("on a dead thread"));
    }

    @Test
    public void theMainThreadMayNotQuit() {
        phone = Phone.boot(33, 60, 0, 100, 200);
        try {
            Looper.getMainLooper().quit();
            fail("the main looper quit");
        } catch (IllegalStateException e) {
            assertEquals("Main thread not allowed to quit.", e.getMessage());
        }
    }

    @Test
    public void aHandlerNeedsALooper() {
        phone = Phone.boot(33, 60, 0, 100, 200);
        try {
            new Handler();
            fail("a handler without a looper");
        } catch (RuntimeException e) {
            assertTrue(e.getMessage().contains("has not called Looper.prepare()"));
        }
        try {
            Choreographer.getInstance();
            fail("a choreographer without a looper");
        } catch (IllegalStateException e) {
            assertEquals("The current thread must have a looper!", e.getMessage());
        }
    }

    // A callback that posts itself again runs once a vsync, with the vsync's time.
    @Test
    public void framesComeAtEachVsyncOfTheDisplay() {
        for (double hz : new double[] {60, 90, 120}) {
            phone = Phone.boot(34, hz, 0, 100, 200);
            HandlerThread t = started("frames");
            List<Long> times = Collections.synchronizedList(new ArrayList<>());
            new Handler(t.getLooper())
                .post(()
                          -> Choreographer.getInstance().postFrameCallback(
                              new Choreographer.FrameCallback() {
                                  @Override
                                  public void doFrame(long frameTimeNanos) {
                                      times.add(frameTimeNanos);
                                      Choreographer.getInstance().postFrameCallback(this);
                                  }
                              }));
            phone.advance(1000);
            assertEquals(hz, times.size(), 1);
            for (int i = 1; i < times.size(); ++i) {
                assertEquals(1e9 / hz, times.get(i) - times.get(i - 1), 1);
            }
            t.quit();
            phone.close();
            joinQuietly(t);
            phone = null;
        }
    }

    @Test
    public void aDelayedFrameComesAtTheFirstVsyncAfterItIsDue() {
        phone = Phone.boot(34, 60, 0, 100, 200);
        HandlerThread t = started("frames");
        List<Long> times = Collections.synchronizedList(new ArrayList<>());
        phone.advance(1000 - SystemClock.uptimeMillis() % 1000);
        long start = SystemClock.uptimeMillis() * 1_000_000L;
        new Handler(t.getLooper())
            .post(() -> Choreographer.getInstance().postFrameCallbackDelayed(times::add, 40));
        phone.advance(100);
        // The vsync after 40 ms, at 60 Hz from a whole second on.
        assertEquals(1, times.size());
        assertEquals(50_000_000L, times.get(0) - start, 1);
        t.quit();
    }

    @Test
    public void deepSleepStopsUptimeButNotTheElapsedClock() {
        phone = Phone.boot(34, 60, 0, 100, 200);
        HandlerThread t = started("sleepy");
        long up = SystemClock.uptimeMillis();
        long elapsed = SystemClock.elapsedRealtime();
        new Handler(t.getLooper()).postDelayed(() -> ran.add("woke"), 1000);
        phone.sleep(60_000);
        assertEquals(up, SystemClock.uptimeMillis());
        assertEquals(elapsed + 60_000, SystemClock.elapsedRealtime());
        assertTrue(ran.isEmpty());
        phone.advance(1000);
        assertEquals(List.of("woke"), ran);
        t.quit();
    }

    private static void awaitQuietly(CountDownLatch latch) {
        try {
            latch.await();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    private static void joinQuietly(Thread t) {
        try {
            t.join(5000);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }
}
