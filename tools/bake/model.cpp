/*
 * Reads a recipe's materials into a list in the order written, and finds them again by name for
 * the parts that use them. Mistakes are reported through fail at the node that caused them.
 */
#include "bake/model.hpp"

#include <fmt/core.h>

namespace qf::bake {

std::vector<Material> readMaterials(Fields& recipe) {
    std::vector<Material> out;
    const DocNode& map = recipe.require("materials");
    // An empty map is refused as well, so the returned list has at least one material.
    if (!map.isMap() || map.items.empty()) fail(map, "materials are a map of name to {texture, colour, ...}");
    for (const DocNode& entry : map.items) {
        Fields f(entry);
        Material m;
        m.name = entry.key;
        m.texture = f.text("texture", "");
        m.normalMap = f.flag("normal", false);
        if (m.normalMap && m.texture.empty()) fail(entry, "a normal map needs a texture");
        m.colour = f.colour("colour", Vec3(1));
        m.metallic = f.number("metallic", 0, 0, 1);
        m.roughness = f.number("roughness", 0.8f, 0, 1);
        m.tile = f.number("tile", 1, 0.001f, 1000);
        f.done();
        out.push_back(std::move(m));
    }
    return out;
}

// The result refers into `materials`, which must outlive it and not grow meanwhile.
const Material& findMaterial(const std::vector<Material>& materials, const DocNode& name) {
    std::vector<std::string> names;
    for (const Material& m : materials) {
        if (name.isScalar() && m.name == name.scalar) return m;
        names.push_back(m.name);
    }
    std::string hint = closestMatch(name.scalar, names);
    // fail must not return, as no material is left to give back.
    fail(name, hint.empty() ? fmt::format("no material \"{}\"", name.scalar)
                            : fmt::format("no material \"{}\" (did you mean \"{}\"?)", name.scalar, hint));
}

} // namespace qf::bake
