/*
 * Binds the settings of the screen effects to their names in scene files and supplies colour
 * tables, either read from a picture when the component is created or built as one that maps each
 * colour to itself.
 */
#include "engine/render/post_processing.hpp"

#include "engine/base/log.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/schema.hpp"

namespace qf {

void PostProcessing::describe(Schema<PostProcessing>& schema) {
    schema.field("bloom", &PostProcessing::bloom);
    schema.field("bloomThreshold", &PostProcessing::bloomThreshold);
    schema.field("bloomIntensity", &PostProcessing::bloomIntensity);
    schema.field("colorTable", &PostProcessing::colorTable);
    schema.field("colorTableTexture", &PostProcessing::colorTableFile_);
    schema.field("colorTableContribution", &PostProcessing::colorTableContribution);
    schema.field("chromaticAberration", &PostProcessing::chromaticAberration);
    schema.field("chromaticAmount", &PostProcessing::chromaticAmount);
    schema.field("lensDistortion", &PostProcessing::lensDistortion);
    schema.field("distortionAmount", &PostProcessing::distortionAmount);
    schema.field("blur", &PostProcessing::blur);
    schema.field("blurAmount", &PostProcessing::blurAmount);
    schema.field("imageFilter", &PostProcessing::imageFilter);
    schema.field("brightness", &PostProcessing::brightness);
    schema.field("contrast", &PostProcessing::contrast);
    schema.field("saturation", &PostProcessing::saturation);
    schema.field("vignette", &PostProcessing::vignette);
    schema.field("vignetteAmount", &PostProcessing::vignetteAmount);
    schema.field("vignetteSoftness", &PostProcessing::vignetteSoftness);
    schema.field("dither", &PostProcessing::dither);
}

// Without a file, a colorTableTexture set from code stays as it is. A picture that cannot be read
// or has another size is logged and likewise leaves it untouched.
void PostProcessing::onCreate() {
    if (!colorTableFile_) return;
    std::string error;
    auto t = scene().system<RenderSystem>().texture(colorTableFile_.resolved, error);
    if (!t) {
        log::error("{}", error);
    } else if (t->width != 256 || t->height != 16) {
        log::error("{}: a colour table is 256x16, this is {}x{}", colorTableFile_.path, t->width, t->height);
    } else {
        t->srgb = false;
        colorTableTexture = std::move(t);
    }
}

std::shared_ptr<Texture> neutralColorTable() {
    std::vector<uint8_t> p(256 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 256; ++x) {
            size_t i = static_cast<size_t>(y * 256 + x) * 4;
            // Sixteen steps of 17 cover 0 to 255 exactly, as 15 * 17 = 255. The texel at x 35, y 4
            // is column 3 of slice 2, so it holds red 51, green 68 and blue 34.
            p[i] = static_cast<uint8_t>((x % 16) * 17);
            p[i + 1] = static_cast<uint8_t>(y * 17);
            p[i + 2] = static_cast<uint8_t>((x / 16) * 17);
            p[i + 3] = 255;
        }
    auto t = Texture::fromPixels(256, 16, std::move(p));
    // Smaller mip levels would average texels across slice borders, where red jumps from 255 back
    // to 0, and repeating would blend the table's outer edges with the opposite ones. The bytes
    // are plain values: 51 must read as 0.2, which sRGB decoding would change.
    t->mipmaps = false;
    t->repeat = false;
    t->srgb = false;
    return t;
}

} // namespace qf
