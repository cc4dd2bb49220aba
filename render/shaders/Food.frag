precision mediump float;

void main() {
    // h is 0 at the centre and 1 at the middle of each edge.
    float h = 2.0 * length(gl_PointCoord.xy - 0.5);
    gl_FragColor = vec4(1.0, 1.0, 1.0, pow(2.81, -pow(h * 2.0, 2.0)));
}
