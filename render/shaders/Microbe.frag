precision mediump float;

varying vec3 vColor;
varying vec2 vTransform;  // cosine and sine of the heading
varying float vWidthScale;

void main() {
    // gl_PointCoord's t runs down and scene y up, so rotated.x lies along the heading and
    // rotated.y across it.
    vec2 given = gl_PointCoord.xy - 0.5;
    vec2 rotated = vec2(given.x * vTransform.x - given.y * vTransform.y,
                        given.x * vTransform.y + given.y * vTransform.x);
    vec2 scaled = vec2(rotated.x, rotated.y * vWidthScale);
    float h = 2.0 * length(scaled);
    // The membrane: brightest on the ellipse h = 0.4, gone 0.129 away from it.
    float hyperb = -((h - 0.4) * (h - 0.4));
    float ring = clamp(hyperb * 30.0 + 0.5, 0.0, 0.5);
    // The soft body: flat within 0.25 of the centre, fading out by 0.5.
    float k = (vWidthScale - 1.0) * 0.2 + 1.0;
    float body = clamp(1.0 - 2.0 * length(vec2(rotated.x, rotated.y * k)), 0.0, 0.5);
    gl_FragColor = vec4(vColor, ring + body);
}
