#pragma once
// Pictures for reviewing art: a model, a strip of a clip's frames, or a view of a scene, drawn
// off screen by the engine's own renderer and written as a PNG.

#include <string>
#include <vector>

namespace qf::bake {

struct ReviewOptions {
    /// "model FILE", "clip BODY CLIPS CLIP" or "scene NAME", the files below the assets folder or
    /// given as paths.
    std::vector<std::string> what;
    std::string out;           // the PNG
    std::string contentDir;    // for scenes
    std::string assetsDir;     // where the baked files are
    int width = 0, height = 0; // of the picture, or of each frame of a strip; 0: a size that suits
    int frames = 8;
    float yaw = 0;             // degrees the figure is turned from facing the camera
    std::vector<float> camera; // x, y, z, pitch, yaw for a scene; its own camera when empty
};

/// Draws and writes the picture; false with `error` saying why.
bool renderReview(const ReviewOptions& options, std::string& error);

} // namespace qf::bake
