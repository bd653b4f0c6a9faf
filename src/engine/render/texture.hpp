#pragma once
// Images kept on the CPU as RGBA8, with the GPU copy made when first drawn.

#include "engine/base/math.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qf {

/// A picture of RGBA8 pixels, bottom row first.
class Texture {
public:
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    /// Colour pictures are stored in sRGB and read back linear; data (normal maps) is not.
    bool srgb = true;
    bool mipmaps = true;
    bool repeat = true;
    bool nearest = false;

    /// Reads a PNG (or any picture stb_image knows); none with `error` naming the file.
    static std::shared_ptr<Texture> load(const std::string& path, std::string& error);
    /// Decodes a PNG held in memory; `label` names it in the error.
    static std::shared_ptr<Texture> decode(const uint8_t* data, size_t size, const std::string& label,
                                           std::string& error);
    /// One pixel of `rgba` (0..1, sRGB).
    static std::shared_ptr<Texture> solid(Vec4 rgba);
    static std::shared_ptr<Texture> fromPixels(int width, int height, std::vector<uint8_t> rgba);

    Vec4 pixel(int x, int y) const;
    void markChanged() { ++version_; }
    uint64_t version() const { return version_; }

    mutable std::shared_ptr<void> gpu;
    mutable uint64_t gpuVersion = ~0ull;

private:
    uint64_t version_ = 0;
};

} // namespace qf
