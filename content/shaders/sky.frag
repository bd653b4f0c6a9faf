// The sky: three colours blended by the height of the view direction.
in vec2 vUv;
uniform mat4 uInverseViewProj;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uCameraPos;
uniform float uDither;
out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProj * vec4(vUv * 2.0 - 1.0, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPos);
    vec3 c = dir.y > 0.0 ? mix(uHorizon, uZenith, sqrt(dir.y)) : mix(uHorizon, uGround, sqrt(-dir.y));
    fragColor = vec4(ditherLinear(c, uDither), 1.0);
}
