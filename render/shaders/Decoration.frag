precision mediump float;

varying vec4 vColor;

void main() {
    // A disc that fades linearly from the centre to the middle of each edge.
    float h = 2.0 * length(gl_PointCoord.xy - 0.5);
    gl_FragColor = vec4(vColor.rgb, vColor.a * clamp((1.0 - h) * 2.0, 0.0, 2.0));
}
