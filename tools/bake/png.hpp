#pragma once
// PNG encoding of 8-bit images.

#include <cstdint>
#include <string>
#include <vector>

namespace qf::bake {

/// Rows top first, `channels` bytes a pixel (3 or 4). Same pixels, same bytes.
std::string encodePng(int width, int height, int channels, const std::vector<uint8_t>& pixels);

} // namespace qf::bake
