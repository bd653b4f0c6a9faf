#pragma once
// Triangle meshes for models, made in our own space (left-handed, y up, metres), with texture
// coordinates and a second set packed for light maps.

#include "engine/base/math.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace qf::bake {

struct MeshVertex {
    Vec3 position{0};
    Vec3 normal{0, 1, 0};
    Vec2 uv{0};         // texture: metres on the surface over the material's tile size
    Vec2 lightmapUv{0}; // in [0, 1], charts apart
};

/// The triangles of one material.
struct MeshPart {
    std::string material;
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices; // cross(b - a, c - a) points out of the surface
};

struct Mesh {
    std::vector<MeshPart> parts;
};

/// Collects surfaces into parts by material, then lays out their light-map charts.
class MeshBuilder {
public:
    /// Following surfaces use this material, repeating its texture every `tile` metres.
    void setMaterial(const std::string& name, float tile);
    /// Following surfaces are placed by this transform.
    void setTransform(const Mat4& transform);
    /// Following vertices form one light-map chart, laid out by their surface coordinates.
    void beginChart();
    /// A vertex at `position` (before the transform), `surface` metres along the surface.
    uint32_t vertex(Vec3 position, Vec3 normal, Vec2 surface);
    /// A triangle turned so that its front faces the way its vertices' normals point.
    void face(uint32_t a, uint32_t b, uint32_t c);
    /// A rectangle from `origin` spanning `along` and `up`, facing cross(along, up); one chart.
    void quad(Vec3 origin, Vec3 along, Vec3 up);

    /// The parts, with light-map coordinates packed into the unit square.
    Mesh finish();

private:
    MeshPart& part();
    std::vector<MeshPart> parts_;
    std::vector<std::vector<int>> charts_; // per part, per vertex
    std::vector<std::vector<Vec2>> surface_;
    std::string material_;
    float tile_ = 1;
    Mat4 transform_{1};
    Mat3 normalMatrix_{1};
    int chart_ = -1;
};

/// A box of `size` around `centre`, its edges rounded by `bevel` metres in `segments` steps.
void addBox(MeshBuilder& mesh, Vec3 centre, Vec3 size, float bevel = 0, int segments = 1);
/// A surface of revolution about y of a profile of (radius, height) points, bottom to top.
/// Corners sharper than 40 degrees stay sharp; a radius of 0 closes the end.
void addLathe(MeshBuilder& mesh, const std::vector<Vec2>& profile, int segments);
/// A flat outline of (x, y) points, extruded `depth` along z around z = 0, capped both ends.
void addExtrusion(MeshBuilder& mesh, const std::vector<Vec2>& outline, float depth);

/// Triangles filling a simple polygon (either winding), as index triples; empty if it has none.
std::vector<uint32_t> triangulate(const std::vector<Vec2>& polygon);
float signedArea(const std::vector<Vec2>& polygon);

} // namespace qf::bake
