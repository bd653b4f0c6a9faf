// Surfaces: light map or probe light, up to four dynamic lights, emission, fog. The number of
// lights (LIGHTS) and the kind of fog (FOG: 1 linear, 2 exponential, 3 squared exponential) are
// fixed per program, so that each pixel runs only the arithmetic it needs.
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec2 vUv2;
in vec4 vTangent;
in vec4 vShadow;

uniform sampler2D uMainTex;
uniform sampler2D uLightmap;
uniform sampler2D uLightmapBlend; // the other set, where it shows through
uniform float uLightmapWeight;
uniform sampler2D uNormalMap;
uniform sampler2D uEmissionMap;
uniform highp sampler2DShadow uShadowMap;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uAmbient;
uniform float uCutoff;
uniform float uSpecular;
uniform float uSmoothness;
uniform vec4 uLightPos[4];   // position, type (0 point, 1 spot, 2 directional)
uniform vec4 uLightColor[4]; // colour times intensity, range
uniform vec4 uLightDir[4];   // direction it shines, cosine of the cone's edge
uniform float uLightShadow[4];
uniform vec3 uCameraPos;
uniform vec4 uFog; // mode (0 none, 1 linear, 2 exp, 3 exp2), density, start, end
uniform vec3 uFogColor;
uniform float uDither;

#ifdef INSTANCED
in vec3 vAmbient;
#define uAmbient vAmbient
#endif

out vec4 fragColor;

#ifndef LIGHTS
#define LIGHTS 0
#endif
#ifndef FOG
#define FOG 0
#endif

#if FOG == 1
float fogAmount(float d) {
    return clamp((d - uFog.z) / max(uFog.w - uFog.z, 1e-4), 0.0, 1.0);
}
#elif FOG == 2
float fogAmount(float d) {
    return 1.0 - exp(-uFog.y * d);
}
#elif FOG == 3
float fogAmount(float d) {
    float k = uFog.y * d;
    return 1.0 - exp(-k * k);
}
#endif

void main() {
    vec4 albedo = texture(uMainTex, vUv) * uColor;
#ifdef CUTOUT
    if (albedo.a < uCutoff) discard;
#endif
#ifdef UNLIT
    vec3 colour = albedo.rgb + uEmission;
#else
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
#ifdef NORMALMAP
    vec3 t = normalize(vTangent.xyz - n * dot(n, vTangent.xyz));
    vec3 b = cross(n, t) * vTangent.w;
    vec3 m = texture(uNormalMap, vUv).xyz * 2.0 - 1.0;
    n = normalize(t * m.x + b * m.y + n * m.z);
#endif
#ifdef LIGHTMAP
    vec3 baked = texture(uLightmap, vUv2).rgb;
#ifdef LIGHTMAP_BLEND
    baked = mix(texture(uLightmapBlend, vUv2).rgb, baked, uLightmapWeight);
#endif
    vec3 light = baked * 4.5948; // (2 x 0.5 encoded)^2.2: 0.5 is white
#else
    vec3 light = uAmbient;
#endif
    vec3 spec = vec3(0.0);
    vec3 view = normalize(uCameraPos - vWorld);
    float power = exp2(1.0 + uSmoothness * 10.0);
    for (int i = 0; i < LIGHTS; ++i) {
        vec3 l;
        float atten = 1.0;
        if (uLightPos[i].w > 1.5) {
            l = -uLightDir[i].xyz;
        } else {
            vec3 d = uLightPos[i].xyz - vWorld;
            float dist = length(d);
            l = d / max(dist, 1e-4);
            float r = clamp(1.0 - (dist * dist) / (uLightColor[i].w * uLightColor[i].w), 0.0, 1.0);
            atten = r * r;
            if (uLightPos[i].w > 0.5) {
                float c = dot(-l, uLightDir[i].xyz);
                float inner = mix(uLightDir[i].w, 1.0, 0.2);
                atten *= smoothstep(uLightDir[i].w, inner, c);
            }
        }
#ifdef SHADOWS
        if (uLightShadow[i] > 0.5) {
            vec3 s = vShadow.xyz / vShadow.w * 0.5 + 0.5;
            if (s.z < 1.0 && all(greaterThan(s.xy, vec2(0.0))) && all(lessThan(s.xy, vec2(1.0))))
                atten *= texture(uShadowMap, vec3(s.xy, s.z - 0.0015));
        }
#endif
        float ndl = max(dot(n, l), 0.0);
        light += uLightColor[i].rgb * ndl * atten;
        vec3 h = normalize(l + view);
        spec += uLightColor[i].rgb * pow(max(dot(n, h), 0.0), power) * uSpecular * atten * step(0.0, ndl);
    }
    vec3 colour = albedo.rgb * light + spec + uEmission * texture(uEmissionMap, vUv).rgb;
#endif
#if FOG > 0
    colour = mix(colour, uFogColor, fogAmount(distance(vWorld, uCameraPos)));
#endif
    fragColor = vec4(ditherLinear(colour, uDither), albedo.a);
}
