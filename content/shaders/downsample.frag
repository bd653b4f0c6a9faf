// Half-size copy; with a threshold it keeps only what is brighter (the source of bloom).
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uTexel;
uniform float uThreshold;
out vec4 fragColor;
void main() {
    vec3 c = texture(uSource, vUv + uTexel * vec2(-0.5, -0.5)).rgb + texture(uSource, vUv + uTexel * vec2(0.5, -0.5)).rgb +
             texture(uSource, vUv + uTexel * vec2(-0.5, 0.5)).rgb + texture(uSource, vUv + uTexel * vec2(0.5, 0.5)).rgb;
    c *= 0.25;
    float peak = max(c.r, max(c.g, c.b));
    c *= max(peak - uThreshold, 0.0) / max(peak, 1e-4);
    fragColor = vec4(c, 1.0);
}
