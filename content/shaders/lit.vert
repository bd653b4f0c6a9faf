// Meshes: placed by their model matrix, by up to four bones each, or, drawn as instances, by
// values of their own.
in vec3 aPosition;
in vec3 aNormal;
in vec2 aUv;
in vec2 aUv2;
in vec4 aTangent;
in vec4 aJoints;
in vec4 aWeights;

uniform mat4 uModel;
uniform mat4 uViewProj;
uniform vec4 uMainST;
uniform vec4 uLightmapST;
uniform mat4 uShadowMatrix;
#ifdef INSTANCED
in mat4 aModel;
in vec3 aAmbient;
in vec4 aLightmapST;
out vec3 vAmbient;
#endif
#ifdef SKINNED
uniform vec4 uBones[192]; // three rows a bone
mat4 bone(float index) {
    int i = int(index) * 3;
    vec4 a = uBones[i], b = uBones[i + 1], c = uBones[i + 2];
    return mat4(a.x, b.x, c.x, 0.0, a.y, b.y, c.y, 0.0, a.z, b.z, c.z, 0.0, a.w, b.w, c.w, 1.0);
}
#endif

out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec2 vUv2;
out vec4 vTangent;
out vec4 vShadow;

void main() {
#ifdef SKINNED
    mat4 model = bone(aJoints.x) * aWeights.x + bone(aJoints.y) * aWeights.y + bone(aJoints.z) * aWeights.z +
                 bone(aJoints.w) * aWeights.w;
#elif defined(INSTANCED)
    mat4 model = aModel;
    vAmbient = aAmbient;
#else
    mat4 model = uModel;
#endif
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(model) * aNormal;
    vTangent = vec4(mat3(model) * aTangent.xyz, aTangent.w);
    vUv = aUv * uMainST.xy + uMainST.zw;
#ifdef INSTANCED
    vUv2 = aUv2 * aLightmapST.xy + aLightmapST.zw;
#else
    vUv2 = aUv2 * uLightmapST.xy + uLightmapST.zw;
#endif
    vShadow = uShadowMatrix * world;
    gl_Position = uViewProj * world;
}
