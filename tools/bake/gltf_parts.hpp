#pragma once
// Pieces every .glb the baker writes is made of. Included only by the baker's own .cpp files, since
// it brings in the glTF library's header.

#include "bake/model.hpp"

#include <tiny_gltf.h>

#include <cstring>
#include <string>
#include <vector>

namespace qf::bake::gltf {

/// A model with one buffer and one repeating, mipmapped sampler, ready to fill.
tinygltf::Model start();

/// Appends raw values to the buffer as a view of their own, four-byte aligned; returns the view.
template <typename T>
int addView(tinygltf::Model& model, const std::vector<T>& values, int target) {
    std::vector<unsigned char>& data = model.buffers[0].data;
    while (data.size() % 4)
        data.push_back(0);
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = data.size();
    view.byteLength = values.size() * sizeof(T);
    view.target = target;
    const size_t at = data.size();
    data.resize(at + view.byteLength);
    if (view.byteLength) std::memcpy(data.data() + at, values.data(), view.byteLength);
    model.bufferViews.push_back(view);
    return static_cast<int>(model.bufferViews.size() - 1);
}

int addAccessor(tinygltf::Model& model, int view, int componentType, int type, size_t count,
                std::vector<double> min = {}, std::vector<double> max = {});
/// Floats, `components` to an element, as one view and accessor.
int addFloats(tinygltf::Model& model, const std::vector<float>& values, int type, int components,
              int target = 0);
/// Triangle indices, 16-bit when `vertexCount` allows.
int addIndices(tinygltf::Model& model, const std::vector<uint32_t>& indices, size_t vertexCount);

/// The material, its textures referred to relative to `folder` and added to `needs`.
int addMaterial(tinygltf::Model& model, const Material& material, const std::string& folder,
                std::vector<std::string>& needs);

/// Our positions to glTF's: z mirrored. Returns the flat list and fills min and max.
std::vector<float> mirroredPoints(const std::vector<Vec3>& points, std::vector<double>& lo,
                                  std::vector<double>& hi);
/// Index triples turned over, as the mirror turns every face.
std::vector<uint32_t> turnedOver(std::vector<uint32_t> indices);

/// The finished model as .glb bytes; images stay where their own recipes put them.
std::string finish(tinygltf::Model& model);

} // namespace qf::bake::gltf
