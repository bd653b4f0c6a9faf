// Smooths the stairs of edges in one pass over the picture, in nine reads. Edges are found in
// perceived brightness (the root of luminance stands in for the sRGB curve); the picture is read
// with linear filtering in linear light, so the blend across an edge is gamma-correct.
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uTexel;
out vec4 fragColor;

float luma(vec3 c) {
    return sqrt(dot(c, vec3(0.2126, 0.7152, 0.0722)));
}

void main() {
    vec3 middle = texture(uSource, vUv).rgb;
    // Reads half a pixel off on both axes average four pixels each.
    float nw = luma(texture(uSource, vUv + vec2(-0.5, 0.5) * uTexel).rgb);
    float ne = luma(texture(uSource, vUv + vec2(0.5, 0.5) * uTexel).rgb);
    float sw = luma(texture(uSource, vUv + vec2(-0.5, -0.5) * uTexel).rgb);
    float se = luma(texture(uSource, vUv + vec2(0.5, -0.5) * uTexel).rgb);
    float m = luma(middle);
    float lo = min(m, min(min(nw, ne), min(sw, se)));
    float hi = max(m, max(max(nw, ne), max(sw, se)));
    if (hi - lo < max(0.05, hi * 0.125)) {
        fragColor = vec4(middle, 1.0);
        return;
    }
    // Along the edge: across the brightness gradient, long for faint slopes, up to eight pixels.
    vec2 along = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
    float shortest = 1.0 / (min(abs(along.x), abs(along.y)) + reduce);
    along = clamp(along * shortest, vec2(-8.0), vec2(8.0)) * uTexel;
    vec3 inner = 0.5 * (texture(uSource, vUv - along / 6.0).rgb + texture(uSource, vUv + along / 6.0).rgb);
    vec3 outer = 0.5 * inner + 0.25 * (texture(uSource, vUv - along * 0.5).rgb + texture(uSource, vUv + along * 0.5).rgb);
    // The wider blend unless it reached past the edge into other brightness.
    float l = luma(outer);
    fragColor = vec4(l < lo || l > hi ? inner : outer, 1.0);
}
