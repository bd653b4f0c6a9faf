/*
 * Turns encoded pictures, single colours or raw bytes into textures held as RGBA8 in memory.
 * Loading reads the whole file and hands its bytes to the decoder, and both the decoder and the
 * solid colour end in the one function that fills in a new texture. Failures come back as a null
 * pointer with `error` set.
 */
#include "engine/render/texture.hpp"

#include "engine/base/files.hpp"

#include <stb_image.h>

namespace qf {

std::shared_ptr<Texture> Texture::decode(const uint8_t* data, size_t size, const std::string& label,
                                         std::string& error) {
    int w = 0, h = 0, n = 0;
    // stb_image gives the top row first by default; the flip makes the bottom row first, as
    // `pixels` requires.
    stbi_set_flip_vertically_on_load_thread(1);
    // Asking for 4 channels gives RGBA whatever the file holds, so `n`, the file's own channel
    // count, is not used.
    stbi_uc* p = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
    if (!p) {
        error = label + ": not a readable picture (" + stbi_failure_reason() + ")";
        return nullptr;
    }
    auto t =
        fromPixels(w, h, std::vector<uint8_t>(p, p + static_cast<size_t>(w) * static_cast<size_t>(h) * 4));
    stbi_image_free(p);
    return t;
}

std::shared_ptr<Texture> Texture::load(const std::string& path, std::string& error) {
    std::vector<uint8_t> bytes;
    if (readWholeFile(path, bytes) != ReadResult::Read) {
        error = path + ": cannot open the picture";
        return nullptr;
    }
    return decode(bytes.data(), bytes.size(), path, error);
}

std::shared_ptr<Texture> Texture::solid(Vec4 rgba) {
    std::vector<uint8_t> p(4);
    // Values outside 0..1 are clamped before rounding: 0.5 becomes 127.5 and is stored as 128.
    for (int i = 0; i < 4; ++i)
        p[static_cast<size_t>(i)] = static_cast<uint8_t>(std::lround(clamp01(rgba[i]) * 255.0f));
    return fromPixels(1, 1, std::move(p));
}

std::shared_ptr<Texture> Texture::fromPixels(int width, int height, std::vector<uint8_t> rgba) {
    auto t = std::make_shared<Texture>();
    t->width = width;
    t->height = height;
    t->pixels = std::move(rgba);
    return t;
}

// The caller keeps x and y inside the picture. With a width of 4, pixel (1, 2) starts at byte (2 *
// 4 + 1) * 4 = 36. Values come back as stored, with no sRGB conversion.
Vec4 Texture::pixel(int x, int y) const {
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return Vec4(pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]) / 255.0f;
}

} // namespace qf
