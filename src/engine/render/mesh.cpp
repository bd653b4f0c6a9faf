/*
 * Computes boxes, normals and tangents for triangle meshes, checks that their streams agree, and
 * builds the simple shapes. The recalculate methods read positions and indices without range
 * checks, so validate() or the code filling the mesh has to vouch for the indices. Tangents also
 * need normals and uv, so normals come first. The shape builders write normals directly, wind
 * their triangles so that (b-a)x(c-a) points the same way, and finish with recalculateBounds().
 */
#include "engine/render/mesh.hpp"

#include <fmt/format.h>

namespace qf {

void Bounds::encapsulate(Vec3 p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
}

void Bounds::encapsulate(const Bounds& b) {
    encapsulate(b.min);
    encapsulate(b.max);
}

// Moves the centre as a point and sizes the new box from the absolute 3x3 part: each new half
// extent is the furthest any corner can reach along that axis. Half extents (1, 2, 3) turned 90
// degrees about z become (2, 1, 3). The w of the result is dropped, so `m` must be affine.
Bounds Bounds::transformed(const Mat4& m) const {
    Vec3 c = Vec3(m * Vec4(center(), 1));
    Vec3 e = extents();
    Mat3 a(m);
    for (int c = 0; c < 3; ++c)
        a[c] = glm::abs(a[c]);
    Vec3 r = a * e;
    return {c - r, c + r};
}

bool Bounds::contains(Vec3 p) const {
    return glm::all(glm::greaterThanEqual(p, min)) && glm::all(glm::lessThanEqual(p, max));
}

void Mesh::recalculateBounds() {
    if (positions.empty()) {
        bounds = {};
        return;
    }
    // Starts from a real vertex; starting from the default box would pull the origin into the
    // bounds.
    bounds = {positions[0], positions[0]};
    for (Vec3 p : positions)
        bounds.encapsulate(p);
}

void Mesh::recalculateNormals() {
    normals.assign(positions.size(), Vec3(0));
    // The cross product is left unnormalised, so larger triangles weigh more in a shared vertex's
    // normal. A vertex that no triangle uses ends with a zero normal.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        Vec3 a = positions[indices[i]], b = positions[indices[i + 1]], c = positions[indices[i + 2]];
        // Clockwise as seen, in a left-handed space: the face points along (b-a)x(c-a).
        Vec3 n = cross(b - a, c - a);
        for (int k = 0; k < 3; ++k)
            normals[indices[i + k]] += n;
    }
    for (Vec3& n : normals)
        n = normalizeOrZero(n);
    markChanged();
}

void Mesh::recalculateTangents() {
    // Without matching uv and normals the tangents stay as they were and the version does not
    // change.
    if (uv.size() != positions.size() || normals.size() != positions.size()) return;
    std::vector<Vec3> tan(positions.size(), Vec3(0)), bit(positions.size(), Vec3(0));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t i0 = indices[i], i1 = indices[i + 1], i2 = indices[i + 2];
        Vec3 e1 = positions[i1] - positions[i0], e2 = positions[i2] - positions[i0];
        Vec2 d1 = uv[i1] - uv[i0], d2 = uv[i2] - uv[i0];
        // Twice the triangle's signed area in uv space. Near zero the uv give no direction and the
        // division would blow up, so the triangle adds nothing.
        float det = d1.x * d2.y - d2.x * d1.y;
        if (std::abs(det) < kEpsilon) continue;
        float r = 1.0f / det;
        // Solves e1 = d1.x*t + d1.y*b and e2 = d2.x*t + d2.y*b. With d1 = (1, 0) and d2 = (0, 1),
        // t is e1 and b is e2.
        Vec3 t = (e1 * d2.y - e2 * d1.y) * r;
        Vec3 b = (e2 * d1.x - e1 * d2.x) * r;
        for (uint32_t k : {i0, i1, i2}) {
            tan[k] += t;
            bit[k] += b;
        }
    }
    tangents.resize(positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        Vec3 n = normals[i];
        // Removes the part along the normal, so the tangent lies in the surface. w records whether
        // cross(n, t) agrees with the summed bitangent; mirrored uv give -1.
        Vec3 t = normalizeOrZero(tan[i] - n * dot(n, tan[i]));
        float w = dot(cross(n, t), bit[i]) < 0 ? -1.0f : 1.0f;
        tangents[i] = Vec4(t, w);
    }
    markChanged();
}

std::string Mesh::validate() const {
    size_t n = positions.size();
    auto check = [n](size_t size, const char* what) -> std::string {
        if (size != 0 && size != n) return fmt::format("{} has {} entries for {} vertices", what, size, n);
        return {};
    };
    // An empty stream passes; one that is present must have an entry per vertex. The first problem
    // found is the one reported.
    for (auto [size, what] : {std::pair{normals.size(), "normals"},
                              {tangents.size(), "tangents"},
                              {uv.size(), "uv"},
                              {uv2.size(), "uv2"},
                              {colors.size(), "colors"},
                              {joints.size(), "joints"},
                              {weights.size(), "weights"}})
        if (auto e = check(size, what); !e.empty()) return e;
    if (indices.size() % 3 != 0)
        return fmt::format("{} indices is not a whole number of triangles", indices.size());
    for (uint32_t i : indices)
        if (i >= n) return fmt::format("index {} out of range for {} vertices", i, n);
    for (const SubMesh& s : subMeshes)
        if (s.first < 0 || s.count < 0 || static_cast<size_t>(s.first + s.count) > indices.size())
            return "a part runs past the index list";
    // Bone indices must fall within bindPoses and below kMaxBones. With no bind poses only bone 0
    // passes, so fill bindPoses before calling this.
    for (const Vec4& j : joints)
        for (int k = 0; k < 4; ++k)
            if (j[k] < 0 || j[k] >= static_cast<float>(std::max<size_t>(bindPoses.size(), 1)) ||
                j[k] >= kMaxBones)
                return fmt::format("bone index {} out of range", j[k]);
    return {};
}

// Without parts any `i` gives the whole index list; otherwise `i` must be below subMeshCount(), as
// it is not checked.
SubMesh Mesh::subMesh(int i) const {
    if (subMeshes.empty()) return {0, static_cast<int>(indices.size())};
    return subMeshes[static_cast<size_t>(i)];
}

namespace {

// `right` and `up` are half the face's sides, and the normal is -(right x up), towards the viewer.
// uv is stretched by uvScale while uv2 stays within 0 to 1.
void addFace(Mesh& m, Vec3 centre, Vec3 right, Vec3 up, Vec2 uvScale) {
    auto base = static_cast<uint32_t>(m.positions.size());
    Vec3 normal = normalizeOrZero(cross(right, up)) * -1.0f;
    const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (Vec2 c : corners) {
        m.positions.push_back(centre + right * c.x + up * c.y);
        m.normals.push_back(normal);
        Vec2 t = (c + 1.0f) * 0.5f;
        m.uv.push_back(t * uvScale);
        m.uv2.push_back(t);
    }
    for (uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u})
        m.indices.push_back(base + i);
}

} // namespace

// Faces do not share vertices, giving 24 in all, so edges stay hard. uv runs in units of length: a
// 4 by 2 face spans 0 to 4 and 0 to 2.
std::shared_ptr<Mesh> Mesh::box(Vec3 size) {
    auto m = std::make_shared<Mesh>();
    m->name = "box";
    Vec3 h = size * 0.5f;
    // Each face: centre, its right and up as seen from outside.
    addFace(*m, {0, 0, -h.z}, {h.x, 0, 0}, {0, h.y, 0}, {size.x, size.y});
    addFace(*m, {0, 0, h.z}, {-h.x, 0, 0}, {0, h.y, 0}, {size.x, size.y});
    addFace(*m, {h.x, 0, 0}, {0, 0, h.z}, {0, h.y, 0}, {size.z, size.y});
    addFace(*m, {-h.x, 0, 0}, {0, 0, -h.z}, {0, h.y, 0}, {size.z, size.y});
    addFace(*m, {0, h.y, 0}, {h.x, 0, 0}, {0, 0, h.z}, {size.x, size.z});
    addFace(*m, {0, -h.y, 0}, {h.x, 0, 0}, {0, 0, -h.z}, {size.x, size.z});
    m->recalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::plane(Vec2 size, int divisions) {
    auto m = std::make_shared<Mesh>();
    m->name = "plane";
    divisions = std::max(1, divisions);
    auto n = static_cast<uint32_t>(divisions);
    for (uint32_t z = 0; z <= n; ++z)
        for (uint32_t x = 0; x <= n; ++x) {
            Vec2 t{static_cast<float>(x) / static_cast<float>(n),
                   static_cast<float>(z) / static_cast<float>(n)};
            m->positions.push_back({(t.x - 0.5f) * size.x, 0, (t.y - 0.5f) * size.y});
            m->normals.push_back(axis::up);
            m->uv.push_back(t * size);
            m->uv2.push_back(t);
        }
    for (uint32_t z = 0; z < n; ++z)
        for (uint32_t x = 0; x < n; ++x) {
            // Rows hold n + 1 vertices. For n = 2, the square at x = 0, z = 1 has a = 3, b = 4, c
            // = 6, d = 7.
            uint32_t a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
            for (uint32_t i : {a, c, d, a, d, b})
                m->indices.push_back(i);
        }
    m->recalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::quad(Vec2 size) {
    auto m = std::make_shared<Mesh>();
    m->name = "quad";
    addFace(*m, Vec3(0), {size.x * 0.5f, 0, 0}, {0, size.y * 0.5f, 0}, {1, 1});
    m->recalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::sphere(float radius, int segments) {
    auto m = std::make_shared<Mesh>();
    m->name = "sphere";
    segments = std::max(4, segments);
    int rings = segments / 2;
    for (int r = 0; r <= rings; ++r) {
        float v = static_cast<float>(r) / static_cast<float>(rings);
        float phi = v * kPi;
        // The last column repeats the first one's positions with u = 1 instead of 0, so the
        // picture does not run backwards across the seam. 16 segments give 9 rows of 17 vertices;
        // rows run from the bottom pole up.
        for (int s = 0; s <= segments; ++s) {
            float u = static_cast<float>(s) / static_cast<float>(segments);
            float theta = u * 2 * kPi;
            Vec3 n{std::sin(phi) * std::sin(theta), -std::cos(phi), std::sin(phi) * std::cos(theta)};
            m->positions.push_back(n * radius);
            m->normals.push_back(n);
            m->uv.push_back({u, v});
        }
    }
    auto w = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r < static_cast<uint32_t>(rings); ++r)
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            uint32_t a = r * w + s, b = a + 1, c = a + w, d = c + 1;
            for (uint32_t i : {a, d, c, a, b, d})
                m->indices.push_back(i);
        }
    m->recalculateBounds();
    return m;
}

} // namespace qf
