precision mediump float;

// The clock in high precision: the drift's arguments are formed from it (see Microbe.vert).
uniform highp float time;
uniform vec4 uTrans;  // scaleX, scaleY, offsetX, offsetY: scene units to clip space

attribute vec4 pos;  // x, y, depth from 0 (far) to 1 (near); w is not read

varying vec4 vColor;

// The drift's angular frequency, radians per second of clock; the clock's rebase period is a
// whole number of its periods.
const highp float kDriftRate = 0.1;

void main() {
    // Nearer decorations drift further; the decoration's own position shifts its phase.
    vec2 offset = vec2(sin((time + pos.x) * kDriftRate), cos((time + pos.y) * kDriftRate)) *
                  mix(50.0, 200.0, pos.z);
    // Parallax: the whole clip position, scroll included, is pulled towards the centre of the
    // screen, the more the farther the decoration.
    gl_Position = vec4(((pos.xy + offset) * uTrans.xy + uTrans.zw) * mix(0.1, 0.9, pos.z),
                       0.0, 1.0);
    gl_PointSize = 200.0 * mix(0.5, 1.0, pos.z);
    vColor = vec4(0.6, 0.6, 1.0, mix(0.03, 0.08, pos.z));
}
