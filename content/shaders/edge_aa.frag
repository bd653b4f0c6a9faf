// Edge smoothing as a pass of its own, for when the last pass reads the picture out of place.
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uTexel;
out vec4 fragColor;

void main() {
    fragColor = vec4(smoothEdges(uSource, vUv, uTexel), 1.0);
}
