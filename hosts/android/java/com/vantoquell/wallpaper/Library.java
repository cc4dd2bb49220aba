package com.vantoquell.wallpaper;

/**
 * The library's native methods, as PondHost calls them, so that tests can watch the calls go by,
 * and its loading.
 */
interface Library {
    /**
     * Loads the library, before any of its methods is called; throws UnsatisfiedLinkError where
     * it cannot be found or linked, SecurityException where it may not be loaded.
     */
    void load();

    void initScene();

    void clearScene();

    void initRenderer();

    void setScrollInfo(
        int worldWidth, int worldHeight, int viewWidth, int viewHeight, int viewOffsetX);

    void step(float dt);

    void render();

    void touch(float x, float y);

    void motion(float x, float y);

    /** The library itself. */
    Library NATIVE = new Library() {
        @Override
        public void load() {
            System.loadLibrary(Native.LIBRARY);
        }

        @Override
        public void initScene() {
            Native.initScene();
        }

        @Override
        public void clearScene() {
            Native.clearScene();
        }

        @Override
        public void initRenderer() {
            Native.initRenderer();
        }

        @Override
        public void setScrollInfo(
            int worldWidth, int worldHeight, int viewWidth, int viewHeight, int viewOffsetX) {
            Native.setScrollInfo(worldWidth, worldHeight, viewWidth, viewHeight, viewOffsetX);
        }

        @Override
        public void step(float dt) {
            Native.step(dt);
        }

        @Override
        public void render() {
            Native.render();
        }

        @Override
        public void touch(float x, float y) {
            Native.touch(x, y);
        }

        @Override
        public void motion(float x, float y) {
            Native.motion(x, y);
        }
    };
}
