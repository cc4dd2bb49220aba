package com.vantoquell.wallpaper;

import java.util.Arrays;

/**
 * The colours that the system's palette is seeded from: the four species of microbe, in sRGB as
 * the library draws them, on a black pond. The platform's seed picker skips colours of low
 * chroma, so the most chromatic species come first.
 */
public final class PondColors {
    // The species colours of the library, 0 to 1.
    private static final float[][] SPECIES = {
        {51.0f / 256, 105.0f / 256, 232.0f / 256},
        {213.0f / 256, 50.0f / 256, 37.0f / 256},
        {238.0f / 256, 178.0f / 256, 17.0f / 256},
        {13.0f / 256, 0x1.31ff82p-1f, 57.0f / 256},
    };

    /** The side of the palette's bitmap, pixels. */
    public static final int PALETTE_SIDE = 16;
    // How many of the bitmap's 256 pixels each species takes, most chromatic first: each more
    // than the 5 % below which the platform drops a colour, and all together so little of the
    // black pond that the bitmap's mean lightness stays under its dark-theme threshold (0.25).
    private static final int[] PALETTE_PIXELS = {36, 28, 20, 14};

    private PondColors() {}

    /** The species colours as opaque ARGB, the most chromatic (max minus min channel) first. */
    public static int[] mostChromaticFirst() {
        int[] colors = new int[SPECIES.length];
        for (int i = 0; i < SPECIES.length; ++i) {
            colors[i] = argb(SPECIES[i]);
        }
        // Four colours: an insertion sort, stable, so equal chroma keeps the species' order.
        for (int i = 1; i < colors.length; ++i) {
            int c = colors[i];
            int j = i;
            while (j > 0 && chroma(colors[j - 1]) < chroma(c)) {
                colors[j] = colors[j - 1];
                --j;
            }
            colors[j] = c;
        }
        return colors;
    }

    /**
     * A small picture of the pond's palette, row by row as opaque ARGB: the species, most
     * chromatic first and most common first, on black. The platform reads a wallpaper's colours
     * and its dark-theme hint from such a bitmap where it takes no hints otherwise.
     */
    public static int[] palettePixels() {
        int[] pixels = new int[PALETTE_SIDE * PALETTE_SIDE];
        Arrays.fill(pixels, 0xff000000);
        int[] species = mostChromaticFirst();
        int at = 0;
        for (int i = 0; i < species.length; ++i) {
            Arrays.fill(pixels, at, at + PALETTE_PIXELS[i], species[i]);
            at += PALETTE_PIXELS[i];
        }
        return pixels;
    }

    /** Whether the wallpaper is dark enough for the system's dark theme: the pond is black. */
    public static boolean supportsDarkTheme() { return true; }

    /** A channel from 0 to 1 as 0 to 255, the way GL writes it to an 8-bit buffer. */
    static int channel(float value) {
        return Math.round(Math.max(0.0f, Math.min(1.0f, value)) * 255);
    }

    private static int argb(float[] rgb) {
        return 0xff000000 | channel(rgb[0]) << 16 | channel(rgb[1]) << 8 | channel(rgb[2]);
    }

    private static int chroma(int argb) {
        int r = argb >> 16 & 0xff;
        int g = argb >> 8 & 0xff;
        int b = argb & 0xff;
        return Math.max(r, Math.max(g, b)) - Math.min(r, Math.min(g, b));
    }
}
