// What the simulation reads from its host, and what each step derives from it: the process
// globals, defined in world.cpp (the clock t and its shift are declared beside the clock, in
// simulation/clock.h), and the step context that a step gathers from them.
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

// What the stages of one step read besides the scene, gathered once when the step has derived its
// bounds and view: the stages take it instead of reading the globals, so a test hands each
// stage the values it means.
struct StepContext {
    float now;          // the clock t, already advanced by the step's dt
    double clockShift;  // seconds that rebasing has taken off the clock (simulation/clock.h)
    WorldBounds bounds;
    ViewTransform view;
};

extern ScrollInfo scrollInfo;
extern WorldBounds worldBounds;
extern ViewTransform viewTransform;

// The step context of the globals as they are now: t, clockShift, worldBounds, viewTransform.
StepContext currentStepContext();
