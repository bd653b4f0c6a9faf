#pragma once
// Screen effects of a camera, applied after its scene is drawn.

#include "engine/base/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

#include <memory>

namespace qf {

template <typename T>
class Schema;
class Texture;

/// The effects on the picture of the camera on the same object. Output is always gamma-correct
/// and, unless `dither` is off, dithered so that dark gradients do not band.
class PostProcessing : public Component {
public:
    static void describe(Schema<PostProcessing>& schema);

    bool bloom = false;
    float bloomThreshold = 0.8f;
    float bloomIntensity = 0.6f;

    /// A 256x16 strip of 16 slices of 16x16 (red across, green up, blue by slice).
    bool colorTable = false;
    std::shared_ptr<Texture> colorTableTexture;
    float colorTableContribution = 1;

    bool chromaticAberration = false;
    float chromaticAmount = 0.5f;

    /// Bends the picture: positive bulges, negative pinches; -1..1.
    bool lensDistortion = false;
    float distortionAmount = 0;

    bool blur = false;
    float blurAmount = 1;

    /// Brightness, contrast and saturation.
    bool imageFilter = false;
    float brightness = 1;
    float contrast = 1;
    float saturation = 1;

    /// Darkens the corners: amount 0..1, softness 0..1 (how far in the dark reaches).
    bool vignette = false;
    float vignetteAmount = 0.4f;
    float vignetteSoftness = 0.5f;

    bool dither = true;

protected:
    void onCreate() override;
    AssetPath colorTableFile_;
};

/// A colour table that changes nothing, to start a grade from.
std::shared_ptr<Texture> neutralColorTable();

} // namespace qf
