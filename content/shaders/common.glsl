// Shared by the fragment stages: colour encoding and the dither that keeps gradients smooth.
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
