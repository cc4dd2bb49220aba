package com.vantoquell.shelltest;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;

import android.app.WallpaperManager;
import android.service.wallpaper.WallpaperService;
import android.view.Surface;
import com.vantoquell.hosttest.NativeHarness;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import org.junit.Test;
import org.junit.runner.RunWith;
import org.junit.runners.Parameterized;

/**
 * The picker's preview of the pond opened over the running home wallpaper, then set: the
 * preview shows the home engine's page and both are drawn while both are visible; setting the
 * same wallpaper again sends the reapply command (API 30+) and makes no new engine; closing the
 * picker detaches the preview (API 31+ then toggles the home engine's visibility).
 */
@RunWith(Parameterized.class)
public class PickerTest extends ShellScenario {
    @Parameterized.Parameters(name = "API {0}")
    public static List<Object[]> levels() {
        return cases(26, 30, 31, 34);
    }

    @Parameterized.Parameter public int sdk;

    @Test
    public void thePreviewShowsTheHomePageAndIsSetAgain() {
        boot(sdk, 60);
        WallpaperService.Connection home = homeOnScreen();
        home.dispatchWallpaperOffsets(1.0f, 0.5f, 0.5f, 0.0f);
        phone.advance(1500);
        bindLibrary();
        WallpaperService.Connection preview =
            wallpaper.attach("preview", true, WallpaperManager.FLAG_SYSTEM);
        Surface previewSurface = surfaceOf(preview);
        List<Integer> offsets = Collections.synchronizedList(new ArrayList<>());
        previewSurface.setFrameListener(s -> offsets.add(NativeHarness.scrollInfo()[4]));
        preview.setVisibility(true);
        phone.advance(1000);
        assertTrue(offsets.size() >= 29);
        assertEquals("the preview's page", -WIDTH, (int) offsets.get(offsets.size() - 1));
        if (sdk >= 30) {
            home.dispatchWallpaperCommand(WallpaperManager.COMMAND_REAPPLY, 0, 0, 0, null);
        }
        preview.setVisibility(false);
        wallpaper.detach(preview);
        int homeFrames = surfaceOf(home).frameCount();
        phone.advance(1000);
        assertTrue(surfaceOf(home).frameCount() - homeFrames >= 29);
        assertEquals(1, wallpaper.connections().size());
    }
}
