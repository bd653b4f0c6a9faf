/*
 * Turns raw pixels into PNG bytes in memory: the library hands its output to a callback, which
 * appends it to the returned string.
 */
#include "bake/png.hpp"

#include <stb_image_write.h>

namespace qf::bake {

std::string encodePng(int width, int height, int channels, const std::vector<uint8_t>& pixels) {
    std::string out;
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    stbi_write_png_to_func(append, &out, width, height, channels, pixels.data(), width * channels);
    return out;
}

} // namespace qf::bake
