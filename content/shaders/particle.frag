// A soft round spot, or a picture, times the vertex colour.
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D uMainTex;
uniform float uUseTexture;
uniform vec3 uCameraPos;
uniform vec4 uFog;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (uUseTexture > 0.5) {
        c *= texture(uMainTex, vUv);
    } else {
        float r = length(vUv * 2.0 - 1.0);
        c.a *= clamp(1.0 - r, 0.0, 1.0) * clamp(1.0 - r, 0.0, 1.0);
    }
    fragColor = c;
}
