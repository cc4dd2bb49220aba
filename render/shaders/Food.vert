precision mediump float;

// The clock in high precision: the flicker's argument is formed from it (see Microbe.vert).
uniform highp float time;
uniform vec4 uTrans;  // scaleX, scaleY, offsetX, offsetY: scene units to clip space

attribute vec3 aPosition;  // x, y, phase

// The flicker's angular frequency, radians per second of clock; the clock's rebase period is a
// whole number of its periods.
const highp float kFlickerRate = 2.0;

void main() {
    gl_Position = vec4(aPosition.x * uTrans.x + uTrans.z, aPosition.y * uTrans.y + uTrans.w,
                       0.0, 1.0);
    // Swells and shrinks between 10 and 18 pixels every pi seconds, each particle in its phase.
    float scale = cos(kFlickerRate * time + 10.0 * aPosition.z) * 0.2 + 0.7;
    gl_PointSize = 20.0 * scale;
}
