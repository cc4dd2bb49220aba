precision mediump float;

// The clock and the pulse start are clock times of up to an hour or more: medium precision (only
// 2^-10 relative, 16 bits on many phone GPUs) would make their difference meaningless, so the
// vertex stage takes both in high precision, which every ES 2.0 vertex stage has.
uniform highp float time;
uniform vec4 uTrans;  // scaleX, scaleY, offsetX, offsetY: scene units to clip space

attribute vec3 aPosition;       // x, y, heading in radians
attribute highp vec3 miscInfo;  // scale, energy, pulse start time
attribute vec3 aColor;

varying vec3 vColor;
varying vec2 vTransform;  // cosine and sine of the heading
varying float vWidthScale;

void main() {
    // A pulse rises from 0 to 0.4 in its first 0.2 s and fades out by 1 s.
    highp float pulseProgress = time - miscInfo.z;
    float pulse = clamp(min(2.0 * pulseProgress, -(pulseProgress - 1.0) * 0.5), 0.0, 1.0);
    gl_Position = vec4(aPosition.x * uTrans.x + uTrans.z, aPosition.y * uTrans.y + uTrans.w,
                       0.0, 1.0);
    gl_PointSize = 30.0 * miscInfo.x;
    vTransform = vec2(cos(aPosition.z), sin(aPosition.z));
    // A starved microbe is narrower across its heading.
    vWidthScale = 1.0 / mix(0.5, 0.9, miscInfo.y);
    vColor = aColor * 1.1 + pulse;
}
