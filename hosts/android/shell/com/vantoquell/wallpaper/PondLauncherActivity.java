package com.vantoquell.wallpaper;

import android.app.Activity;
import android.content.ActivityNotFoundException;
import android.content.ComponentName;
import android.content.Intent;
import android.os.Bundle;
import android.widget.Toast;

/**
 * The app's launcher icon: it opens the system's preview of the pond wallpaper and finishes at
 * once. Its theme has no window, so it finishes before it is resumed, as such a theme requires.
 */
public final class PondLauncherActivity extends Activity {
    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        // Where the system has neither screen, the user is told where to find the wallpaper.
        if (!WallpaperScreens.open(this::start)) {
            Toast.makeText(this, R.string.set_from_settings, Toast.LENGTH_LONG).show();
        }
        finish();
    }

    private boolean start(String action, String componentExtra) {
        Intent intent = new Intent(action);
        if (componentExtra != null) {
            intent.putExtra(componentExtra, new ComponentName(this, PondWallpaperService.class));
        }
        try {
            startActivity(intent);
            return true;
        } catch (ActivityNotFoundException | SecurityException e) {
            // No activity for the intent, or one this app may not start.
            return false;
        }
    }
}
