precision mediump float;

// Declared like every program's clock, but a dead microbe does not change with time.
uniform highp float time;
uniform vec4 uTrans;  // scaleX, scaleY, offsetX, offsetY: scene units to clip space

attribute vec4 aPosition;  // x, y, heading in radians, scale

varying vec2 vTransform;  // cosine and sine of the heading
varying float vWidthScale;

void main() {
    // A dead microbe is flatter across its heading (7/3) than any live microbe (at most 2).
    const float energy = 3.0;
    gl_Position = vec4(aPosition.x * uTrans.x + uTrans.z, aPosition.y * uTrans.y + uTrans.w,
                       0.0, 1.0);
    gl_PointSize = 30.0 * aPosition.w;
    vTransform = vec2(cos(aPosition.z), sin(aPosition.z));
    vWidthScale = 7.0 / energy;
}
