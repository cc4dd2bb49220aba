package com.vantoquell.shelltest;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;

import android.app.WallpaperManager;
import com.vantoquell.platform.Phone;
import com.vantoquell.wallpaper.PondLauncherActivity;
import com.vantoquell.wallpaper.PondWallpaperService;
import java.util.List;
import org.junit.After;
import org.junit.Test;

/**
 * The launcher icon opens the system's preview of the pond, or its list of live wallpapers, and
 * finishes at once; where the system has neither, a toast says where to set the wallpaper.
 */
public class LauncherTest {
    private Phone phone;

    @After
    public void off() {
        phone.close();
    }

    @Test
    public void theIconOpensAPickerOrSaysWhereToFindOne() {
        // preview, chooser, activity starts forbidden: what is started, and the toasts.
        Object[][] cases = {
            {true, true, false, WallpaperManager.ACTION_CHANGE_LIVE_WALLPAPER, 0},
            {false, true, false, WallpaperManager.ACTION_LIVE_WALLPAPER_CHOOSER, 0},
            {false, false, false, null, 1},
            {true, true, true, null, 1},
        };
        for (Object[] c : cases) {
            phone = Phone.boot(34, 60, 0, 90, 160);
            phone.setActivity(WallpaperManager.ACTION_CHANGE_LIVE_WALLPAPER, (Boolean) c[0]);
            phone.setActivity(WallpaperManager.ACTION_LIVE_WALLPAPER_CHOOSER, (Boolean) c[1]);
            phone.forbidActivityStarts((Boolean) c[2]);
            assertTrue("not finished", phone.launch(PondLauncherActivity.class));
            List<?> started = phone.startedActivities();
            if (c[3] == null) {
                assertEquals(List.of(), started);
            } else {
                assertEquals(1, started.size());
                assertEquals(c[3], phone.startedActivities().get(0).getAction());
            }
            assertEquals((int) c[4], phone.toasts().size());
            if ((int) c[4] == 1) {
                assertTrue(phone.toasts().get(0).contains("wallpaper settings"));
            }
            phone.close();
        }
        phone = Phone.boot(34, 60, 0, 90, 160);
    }

    // Before the first unlock the system runs only direct-boot-aware services.
    @Test
    public void theLockScreenShowsThePondBeforeTheFirstUnlock() {
        phone = Phone.boot(34, 60, 0, 90, 160);
        phone.lockedSinceBoot(true);
        Phone.Binding wallpaper = phone.bind(PondWallpaperService.class);
        wallpaper.attach("lock", false, WallpaperManager.FLAG_LOCK).setVisibility(true);
        phone.advance(500);
        assertTrue(wallpaper.connections().get(0).engine().surface().frameCount() > 10);
        wallpaper.replace();
    }
}
