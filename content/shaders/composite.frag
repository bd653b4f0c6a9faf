// The last pass: screen effects on the 3D picture, then sRGB encoding and dither to the screen.
in vec2 vUv;
uniform sampler2D uScene;
uniform sampler2D uBloom;
uniform sampler2D uBlur;
uniform sampler2D uLut;
uniform float uBloomIntensity;
uniform float uBlurAmount;
uniform float uChromatic;
uniform float uDistortion;
uniform vec2 uVignette; // amount, softness
uniform vec3 uFilter;   // brightness, contrast, saturation
uniform float uLutContribution;
uniform float uDither;
uniform vec2 uSceneTexel;
out vec4 fragColor;

vec3 lut(vec3 c) {
    float b = c.b * 15.0;
    float slice = floor(b);
    vec2 uv = vec2((c.r * 15.0 + 0.5) / 256.0, (c.g * 15.0 + 0.5) / 16.0);
    vec3 lo = texture(uLut, uv + vec2(slice / 16.0, 0.0)).rgb;
    vec3 hi = texture(uLut, uv + vec2(min(slice + 1.0, 15.0) / 16.0, 0.0)).rgb;
    return mix(lo, hi, b - slice);
}

void main() {
    vec2 uv = vUv;
#ifdef DISTORTION
    vec2 d = uv - 0.5;
    float k = uDistortion;
    float r2 = dot(d, d) * 2.0; // 0 in the middle, 1 in the corners
    // A bulge keeps the corners in place and reads the middle from nearer the centre. A pinch
    // keeps the middles of the sides, so that it never reads outside the picture along them.
    uv = 0.5 + d * (k >= 0.0 ? (1.0 + 2.0 * k * r2) / (1.0 + 2.0 * k) : 1.0 - 0.5 * k * (1.0 - 2.0 * r2));
#endif
#ifdef CHROMATIC
    vec2 off = (uv - 0.5) * uChromatic * 0.02;
    vec3 c = vec3(texture(uScene, uv + off).r, texture(uScene, uv).g, texture(uScene, uv - off).b);
#elif defined(SMOOTH_EDGES)
    vec3 c = smoothEdges(uScene, uv, uSceneTexel);
#else
    vec3 c = texture(uScene, uv).rgb;
#endif
#ifdef BLUR
    c = mix(c, texture(uBlur, uv).rgb, clamp(uBlurAmount, 0.0, 1.0));
#endif
#ifdef BLOOM
    c += texture(uBloom, uv).rgb * uBloomIntensity;
#endif
#ifdef VIGNETTE
    float r = length(vUv - 0.5) * 1.41421;
    float soft = max(uVignette.y, 1e-3);
    c *= 1.0 - uVignette.x * smoothstep(0.0, 1.0, (r - (1.0 - soft)) / soft);
#endif
    vec3 e = linearToSrgb(c);
#ifdef FILTER
    e *= uFilter.x;
    e = (e - 0.5) * uFilter.y + 0.5;
    float luma = dot(e, vec3(0.2126, 0.7152, 0.0722));
    e = clamp(mix(vec3(luma), e, uFilter.z), 0.0, 1.0);
#endif
#ifdef LUT
    e = mix(e, lut(e), uLutContribution);
#endif
    e += (pixelNoise(gl_FragCoord.xy) - 0.5) * uDither / 255.0;
    fragColor = vec4(e, 1.0);
}
