// What the simulation reads from its host, and what each step derives from it: the process
// globals, defined in world.cpp (the clock t and its shift are declared beside the clock, in
// simulation/clock.h), and the step context that a step makes of them.
#pragma once

// The host's scroll info, stored exactly as passed to setScrollInfo.
struct ScrollInfo {
    int worldWidth;   // width of the simulated area, scene units
    int worldHeight;  // height of the simulated area, scene units
    int viewWidth;    // GL surface, pixels
    int viewHeight;
    int viewOffsetX;  // horizontal offset from scene x to surface x, pixels
};

// The world rectangle, y up. left and bottom stay 0; each step sets right and top.
struct WorldBounds {
    float left, top, right, bottom;
};

// Scene to clip coordinates: clipX = x * scaleX + offsetX, clipY = y * scaleY + offsetY.
struct ViewTransform {
    float scaleX, scaleY, offsetX, offsetY;
};

// What the stages of one step read besides the scene, made once by the step (stepContextOf):
// the stages take it instead of reading the globals, so a test hands each stage the values it
// means.
struct StepContext {
    float now;          // the clock t, already advanced by the step's dt
    double clockShift;  // seconds that rebasing has taken off the clock (simulation/clock.h)
    WorldBounds bounds;
    ViewTransform view;
};

// The host's scroll info, as setScrollInfo last stored it. Read by the step, which makes its
// context of it (stepSceneWith), by the bridge's forms of touchScene, motionScene and seedScene
// (input.h, seeding.h), and by the renderer for the viewport.
extern ScrollInfo scrollInfo;
// The bounds and view of the last step's context, which the step publishes for the renderer
// (viewTransform) and as the library's state between steps.
extern WorldBounds worldBounds;
extern ViewTransform viewTransform;

// The context of a step at clock now (already advanced by the step's dt), with shift the
// clock's shift then (clockShift), for the world and view of info: the bounds from (0, 0) to the
// world's width and height, and the view transform that puts the view's page of the world on the
// surface, in single precision from the integers converted to float.
StepContext stepContextOf(const ScrollInfo& info, float now, double shift);
