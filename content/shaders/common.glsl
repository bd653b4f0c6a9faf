// Shared by the fragment stages: colour encoding, the dither that keeps gradients smooth, and
// edge smoothing.
precision highp float;

vec3 linearToSrgb(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(0.0031308, c));
}

vec3 srgbToLinear(vec3 c) {
    return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(0.04045, c));
}

// Noise in [0, 1) that varies from pixel to pixel without a texture.
float pixelNoise(vec2 p) {
    return fract(52.9829189 * fract(dot(p, vec2(0.06711056, 0.00583715))));
}

// Moves a linear colour by up to half a step of an 8-bit sRGB target, so that rounding spreads
// over neighbouring pixels instead of forming bands. A step there is about 2.2 sqrt(c) / 255 in
// linear terms (the slope of the encoding), which spares two powers a pixel.
vec3 ditherLinear(vec3 c, float amount) {
    vec3 step = 2.2 * sqrt(max(c, vec3(1.0 / 4096.0))) / 255.0;
    return max(c + (pixelNoise(gl_FragCoord.xy) - 0.5) * amount * step, 0.0);
}

// Edge smoothing of a picture at `uv`, in nine reads. Edges are found in perceived brightness (the
// root of luminance stands in for the sRGB curve); the picture is read with linear filtering in
// linear light, so the blend across an edge is gamma-correct.
float perceived(vec3 c) {
    return sqrt(dot(c, vec3(0.2126, 0.7152, 0.0722)));
}

vec3 smoothEdges(sampler2D source, vec2 uv, vec2 texel) {
    vec3 middle = texture(source, uv).rgb;
    // Reads half a pixel off on both axes average four pixels each.
    float nw = perceived(texture(source, uv + vec2(-0.5, 0.5) * texel).rgb);
    float ne = perceived(texture(source, uv + vec2(0.5, 0.5) * texel).rgb);
    float sw = perceived(texture(source, uv + vec2(-0.5, -0.5) * texel).rgb);
    float se = perceived(texture(source, uv + vec2(0.5, -0.5) * texel).rgb);
    float m = perceived(middle);
    float lo = min(m, min(min(nw, ne), min(sw, se)));
    float hi = max(m, max(max(nw, ne), max(sw, se)));
    if (hi - lo < max(0.05, hi * 0.125)) return middle;
    // Along the edge: across the brightness gradient, long for faint slopes, up to eight pixels.
    vec2 along = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
    float shortest = 1.0 / (min(abs(along.x), abs(along.y)) + reduce);
    along = clamp(along * shortest, vec2(-8.0), vec2(8.0)) * texel;
    vec3 inner = 0.5 * (texture(source, uv - along / 6.0).rgb + texture(source, uv + along / 6.0).rgb);
    vec3 outer = 0.5 * inner + 0.25 * (texture(source, uv - along * 0.5).rgb + texture(source, uv + along * 0.5).rgb);
    // The wider blend unless it reached past the edge into other brightness.
    float l = perceived(outer);
    return l < lo || l > hi ? inner : outer;
}
