// Mode 0: plain colour; 1: glyph coverage in the red channel; 2: a picture.
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uMode;
uniform float uFlipV;
uniform float uLinear; // 1: into the 3D picture, which holds light, not screen values
out vec4 fragColor;
void main() {
    vec2 uv = vec2(vUv.x, mix(vUv.y, 1.0 - vUv.y, uFlipV));
    vec4 c = vColor;
    if (uMode == 1) c.a *= texture(uTexture, uv).r;
    if (uMode == 2) c *= texture(uTexture, uv);
    if (uLinear > 0.5) {
        vec3 low = c.rgb / 12.92, high = pow((c.rgb + 0.055) / 1.055, vec3(2.4));
        c.rgb = mix(high, low, vec3(lessThanEqual(c.rgb, vec3(0.04045))));
    }
    fragColor = c;
}
