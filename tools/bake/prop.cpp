/*
 * Builds a prop from its recipe: the materials are read first, because each part looks its
 * material up by name, then the parts' shapes go into one mesh builder, which is encoded as a
 * single .glb. A part is read through its own Fields, and keys left unread are rejected once its
 * shape has been added. The builder carries the current material and transform between calls, so
 * both must be set before a shape is added.
 */
#include "bake/prop.hpp"

#include "bake/mesh.hpp"
#include "bake/model.hpp"

#include <fmt/core.h>
#include <glm/gtc/matrix_transform.hpp>

#include <filesystem>

namespace qf::bake {
namespace {

std::vector<Vec2> readPoints(const DocNode& node, size_t least) {
    if (!node.isSequence() || node.items.size() < least)
        fail(node, fmt::format("expected a list of at least {} [x, y] points", least));
    std::vector<Vec2> points;
    for (const DocNode& p : node.items) {
        auto v = readNumbers(p, 2);
        points.push_back({v[0], v[1]});
    }
    return points;
}

// Looks for all three shapes rather than stopping at the first, so a part with both a box and a
// lathe counts 2 and is rejected, as is a part with none. It runs once per mirrored copy and
// parses the same nodes again each time.
void addShape(MeshBuilder& mesh, Fields& part) {
    int shapes = 0;
    if (const DocNode* node = part.find("box")) {
        Fields f(*node);
        const Vec3 size = f.vec3("size", Vec3(1));
        if (glm::any(glm::lessThanEqual(size, Vec3(0)))) fail(*node, "a box's size must be above 0");
        addBox(mesh, Vec3(0), size, f.number("bevel", 0, 0, 10), f.integer("segments", 1, 1, 16));
        f.done();
        ++shapes;
    }
    if (const DocNode* node = part.find("lathe")) {
        Fields f(*node);
        const std::vector<Vec2> profile = readPoints(f.require("profile"), 2);
        for (size_t i = 0; i < profile.size(); ++i)
            if (profile[i].x < 0) fail(node->get("profile")->items[i], "a radius cannot be below 0");
        addLathe(mesh, profile, f.integer("segments", 24, 3, 256));
        f.done();
        ++shapes;
    }
    if (const DocNode* node = part.find("extrude")) {
        Fields f(*node);
        const DocNode& outlineNode = f.require("outline");
        const std::vector<Vec2> outline = readPoints(outlineNode, 3);
        // The triangles are thrown away here; only whether there are some matters, so that a bad
        // outline is told at its own node.
        if (triangulate(outline).empty()) fail(outlineNode, "the outline crosses itself or has no area");
        addExtrusion(mesh, outline, f.number("depth", 0.1f, 0.0001f, 100));
        f.done();
        ++shapes;
    }
    if (shapes != 1) fail(part.node(), "a part is one of box, lathe or extrude");
}

} // namespace

void addParts(MeshBuilder& mesh, const DocNode& parts, const std::vector<Material>& materials,
              const Mat4& base) {
    if (!parts.isSequence() || parts.items.empty()) fail(parts, "parts are a list of shapes");
    for (const DocNode& node : parts.items) {
        Fields part(node);
        const Material& material = findMaterial(materials, part.require("material"));
        const Vec3 at = part.vec3("at", Vec3(0));
        const Quat rotation = fromEuler(part.vec3("rotation", Vec3(0)));
        const Vec3 scale = part.vec3("scale", Vec3(1));
        std::vector<Vec3> mirrors{Vec3(1)};
        if (const DocNode* m = part.find("mirror")) {
            if (!m->isSequence()) fail(*m, "mirror is a list of axes: [x], [x, z]");
            for (const DocNode& axisNode : m->items) {
                int axis = axisNode.scalar == "x"   ? 0
                           : axisNode.scalar == "y" ? 1
                           : axisNode.scalar == "z" ? 2
                                                    : -1;
                if (axis < 0) fail(axisNode, "an axis is x, y or z");
                // The count is fixed before the loop because the loop appends to the same list.
                // Each axis doubles it: [x, z] goes from 1 to 2 to 4 copies, the last flipped on
                // both axes.
                const size_t have = mirrors.size();
                for (size_t i = 0; i < have; ++i) {
                    Vec3 flip = mirrors[i];
                    flip[axis] = -flip[axis];
                    mirrors.push_back(flip);
                }
            }
        }
        mesh.setMaterial(material.name, material.tile);
        for (Vec3 flip : mirrors) {
            // Reads from right to left: scale, rotate, move, then flip. Flipping last mirrors the
            // part's position too, so a part at x 0.55 gets its copy at x -0.55.
            const Mat4 place = glm::scale(Mat4(1), flip) * glm::translate(Mat4(1), at) *
                               glm::mat4_cast(rotation) * glm::scale(Mat4(1), scale);
            mesh.setTransform(base * place);
            addShape(mesh, part);
        }
        part.done();
    }
    // Back to identity, so that what a caller adds next is not placed by the last part.
    mesh.setTransform(Mat4(1));
}

void bakeProp(Fields& recipe, const std::string& stem, std::vector<BakedFile>& out) {
    const std::vector<Material> materials = readMaterials(recipe);
    MeshBuilder mesh;
    addParts(mesh, recipe.require("parts"), materials, Mat4(1));
    recipe.done();
    BakedFile file{stem + ".glb", {}, {}};
    file.bytes = encodeGlb(mesh.finish(), materials, std::filesystem::path(stem).filename().string(),
                           file.path, file.needs);
    out.push_back(std::move(file));
}

} // namespace qf::bake
