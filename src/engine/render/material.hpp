#pragma once
// Surface looks: a shader, colours, pictures and named shader values.

#include "engine/base/math.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qf {

class Texture;

enum class BlendMode { Opaque, Cutout, Transparent, Additive };

/// Named shader values (floats and four-vectors) set on a material, or on one renderer only.
class PropertyBlock {
public:
    void setFloat(std::string_view name, float value);
    void setVector(std::string_view name, Vec4 value);
    void setColor(std::string_view name, Vec4 value) { setVector(name, value); }
    float getFloat(std::string_view name, float fallback = 0) const;
    Vec4 getVector(std::string_view name, Vec4 fallback = Vec4(0)) const;
    bool hasFloat(std::string_view name) const;
    bool empty() const { return floats_.empty() && vectors_.empty(); }
    void clear();
    const std::vector<std::pair<std::string, float>>& floats() const { return floats_; }
    const std::vector<std::pair<std::string, Vec4>>& vectors() const { return vectors_; }

private:
    std::vector<std::pair<std::string, float>> floats_;
    std::vector<std::pair<std::string, Vec4>> vectors_;
};

/// How a surface is drawn. Shared between renderers; a renderer's `material()` makes its own copy.
class Material {
public:
    std::string name;
    /// "lit" (light maps, probes, dynamic lights, fog), "unlit", or a program added to the drawer.
    std::string shader = "lit";
    Vec4 color{1};
    std::shared_ptr<Texture> mainTexture;
    Vec2 mainTextureScale{1, 1};
    Vec2 mainTextureOffset{0, 0};
    /// Used from quality level 1.
    std::shared_ptr<Texture> normalMap;
    Vec3 emission{0};
    std::shared_ptr<Texture> emissionMap;
    BlendMode blend = BlendMode::Opaque;
    float alphaCutoff = 0.5f;
    bool doubleSided = false;
    float specular = 0.15f;
    float smoothness = 0.3f;
    /// Shader values by name; the program's uniform of the same name receives each.
    PropertyBlock properties;
    /// Draw order inside the transparent queue; higher draws later.
    int renderQueue = 0;

    void setFloat(std::string_view n, float v) { properties.setFloat(n, v); }
    float getFloat(std::string_view n, float fallback = 0) const { return properties.getFloat(n, fallback); }
    void setVector(std::string_view n, Vec4 v) { properties.setVector(n, v); }
    bool transparent() const { return blend == BlendMode::Transparent || blend == BlendMode::Additive; }
    std::shared_ptr<Material> clone() const { return std::make_shared<Material>(*this); }
};

} // namespace qf
