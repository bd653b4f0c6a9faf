// Smooths the stairs of edges in one pass over the picture. Edges are found in perceived
// brightness (the root of luminance stands in for the sRGB curve), and the picture is read with
// linear filtering in linear light, so the blend across an edge is gamma-correct.
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uTexel;
out vec4 fragColor;

float luma(vec3 c) {
    return sqrt(dot(c, vec3(0.2126, 0.7152, 0.0722)));
}

float lumaAt(vec2 uv) {
    return luma(texture(uSource, uv).rgb);
}

void main() {
    vec3 middle = texture(uSource, vUv).rgb;
    float m = luma(middle);
    float n = luma(textureOffset(uSource, vUv, ivec2(0, 1)).rgb);
    float s = luma(textureOffset(uSource, vUv, ivec2(0, -1)).rgb);
    float e = luma(textureOffset(uSource, vUv, ivec2(1, 0)).rgb);
    float w = luma(textureOffset(uSource, vUv, ivec2(-1, 0)).rgb);
    float lo = min(m, min(min(n, s), min(e, w)));
    float hi = max(m, max(max(n, s), max(e, w)));
    float range = hi - lo;
    // Flat areas, most of a frame, are left as they are after five reads.
    if (range < max(0.06, hi * 0.125)) {
        fragColor = vec4(middle, 1.0);
        return;
    }
    float ne = luma(textureOffset(uSource, vUv, ivec2(1, 1)).rgb);
    float nw = luma(textureOffset(uSource, vUv, ivec2(-1, 1)).rgb);
    float se = luma(textureOffset(uSource, vUv, ivec2(1, -1)).rgb);
    float sw = luma(textureOffset(uSource, vUv, ivec2(-1, -1)).rgb);

    // Which way the edge runs: the larger second difference lies across it.
    float across = abs(n + s - 2.0 * m) * 2.0 + abs(ne + se - 2.0 * e) + abs(nw + sw - 2.0 * w);
    float along = abs(e + w - 2.0 * m) * 2.0 + abs(ne + nw - 2.0 * n) + abs(se + sw - 2.0 * s);
    bool horizontal = across >= along;
    float toward = horizontal ? n : e;
    float away = horizontal ? s : w;
    float stepAcross = horizontal ? uTexel.y : uTexel.x;
    float gradient;
    float edgeLuma;
    if (abs(away - m) >= abs(toward - m)) {
        stepAcross = -stepAcross;
        gradient = abs(away - m);
        edgeLuma = 0.5 * (away + m);
    } else {
        gradient = abs(toward - m);
        edgeLuma = 0.5 * (toward + m);
    }

    // Walk both ways along the edge, half a pixel across it, until the brightness leaves it.
    vec2 edge = vUv + (horizontal ? vec2(0.0, stepAcross) : vec2(stepAcross, 0.0)) * 0.5;
    vec2 stepAlong = horizontal ? vec2(uTexel.x, 0.0) : vec2(0.0, uTexel.y);
    float limit = gradient * 0.25;
    vec2 a = edge - stepAlong, b = edge + stepAlong;
    float da = lumaAt(a) - edgeLuma, db = lumaAt(b) - edgeLuma;
    bool doneA = abs(da) >= limit, doneB = abs(db) >= limit;
    const float stride[5] = float[5](1.5, 2.0, 4.0, 8.0, 12.0);
    for (int i = 0; i < 5 && !(doneA && doneB); ++i) {
        if (!doneA) {
            a -= stepAlong * stride[i];
            da = lumaAt(a) - edgeLuma;
            doneA = abs(da) >= limit;
        }
        if (!doneB) {
            b += stepAlong * stride[i];
            db = lumaAt(b) - edgeLuma;
            doneB = abs(db) >= limit;
        }
    }
    float toA = horizontal ? vUv.x - a.x : vUv.y - a.y;
    float toB = horizontal ? b.x - vUv.x : b.y - vUv.y;
    bool nearerA = toA < toB;
    float nearest = min(toA, toB);
    // Only the end where the edge steps towards this pixel's side moves it.
    bool middleBelow = m < edgeLuma;
    bool moves = ((nearerA ? da : db) < 0.0) != middleBelow;
    float offset = moves ? 0.5 - nearest / (toA + toB) : 0.0;

    // Lone bright or dark pixels, too short for an edge, blend with their neighbours.
    float average = (2.0 * (n + s + e + w) + ne + nw + se + sw) / 12.0;
    float lone = clamp(abs(average - m) / range, 0.0, 1.0);
    lone = smoothstep(0.0, 1.0, lone);
    lone = lone * lone * 0.75;

    float shift = max(offset, lone) * stepAcross;
    vec2 uv = vUv + (horizontal ? vec2(0.0, shift) : vec2(shift, 0.0));
    fragColor = vec4(texture(uSource, uv).rgb, 1.0);
}
