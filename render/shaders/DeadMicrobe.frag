precision mediump float;

varying vec2 vTransform;  // cosine and sine of the heading
varying float vWidthScale;

void main() {
    // The same membrane as a live microbe's, white and without a body.
    vec2 given = gl_PointCoord.xy - 0.5;
    vec2 rotated = vec2(given.x * vTransform.x - given.y * vTransform.y,
                        given.x * vTransform.y + given.y * vTransform.x);
    vec2 scaled = vec2(rotated.x, rotated.y * vWidthScale);
    float h = 2.0 * length(scaled);
    float hyperb = -((h - 0.4) * (h - 0.4));
    float ring = clamp(hyperb * 30.0 + 0.5, 0.0, 0.5);
    gl_FragColor = vec4(1.0, 1.0, 1.0, ring);
}
