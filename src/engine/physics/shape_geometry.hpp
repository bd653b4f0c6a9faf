#pragma once
// Plain geometry on collider shapes in their own frame: validity, containment, nearest points.

#include "engine/physics/physics_world.hpp"

#include <string>

namespace qf::shape_geometry {

/// Empty when the shape is usable; otherwise why not, in a few words.
std::string problem(const Shape& shape);
/// Volume of a convex shape (0 for meshes): how the centre of mass weighs colliders.
float volume(const Shape& shape);
/// True when `p` lies inside a convex shape by more than `margin`; never for meshes.
bool contains(const Shape& shape, Vec3 p, float margin = 1e-4f);
/// The point of the shape nearest to `p`: `p` itself inside a convex shape.
Vec3 closestPoint(const Shape& shape, Vec3 p);

} // namespace qf::shape_geometry
