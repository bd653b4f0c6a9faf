// One direction of a nine-tap Gaussian blur done in five reads.
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uStep;
out vec4 fragColor;
void main() {
    vec3 c = texture(uSource, vUv).rgb * 0.227027;
    c += (texture(uSource, vUv + uStep * 1.384615).rgb + texture(uSource, vUv - uStep * 1.384615).rgb) * 0.316216;
    c += (texture(uSource, vUv + uStep * 3.230769).rgb + texture(uSource, vUv - uStep * 3.230769).rgb) * 0.070270;
    fragColor = vec4(c, 1.0);
}
