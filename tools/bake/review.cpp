/*
 * Renders a model, moments of an animation clip or a whole scene to a PNG, using an offscreen
 * window. The request is checked first and sent down one of three routes; each opens a Stage,
 * fills its scene, draws frames through it and writes the pixels out. The Stage must be open
 * before a model is loaded or a scene built. It moves its own clock by hand, so a frame lasts 1/30
 * of a second however long the drawing takes. Failures come back as false with a message in
 * `error`.
 */
#include "bake/review.hpp"

#include "bake/png.hpp"
#include "bake/scene_types.hpp"
#include "engine/animation/gltf_import.hpp"
#include "engine/base/clock.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/environment.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/light.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/model.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene_files.hpp"
#include "engine/scene/schema.hpp"
#include "engine/scene/transform.hpp"

#include <fmt/core.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace qf::bake {
namespace {

namespace fs = std::filesystem;

// A path that exists as given wins over one below the assets folder. A missing file is not told
// here; loading it is what fails.
std::string assetPath(const ReviewOptions& o, const std::string& file) {
    if (fs::exists(file) || o.assetsDir.empty()) return file;
    return (fs::path(o.assetsDir) / file).string();
}

// The picture in the bound framebuffer, rows top first, three bytes a pixel.
std::vector<uint8_t> grab(int width, int height) {
    const std::vector<uint8_t> rgba = Graphics::readPixels(0, 0, width, height);
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    // The pixels read back have their bottom row first, so rows are swapped: at height 800, output
    // row 0 comes from row 799. Alpha is dropped.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                rgb[(static_cast<size_t>(y) * width + x) * 3 + c] =
                    rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4 + c];
    return rgb;
}

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
              std::string& error) {
    // Given only to keep create_directories from throwing; a folder that could not be made shows
    // up as a failed write below.
    std::error_code ec;
    if (fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    const std::string bytes = encodePng(width, height, 3, rgb);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) error = fmt::format("{}: cannot write", path);
    return static_cast<bool>(out);
}

Object& light(Scene& scene, Vec3 at, Vec3 colour, float intensity, float range) {
    Object& o = scene.create("Light");
    o.transform().setPosition(at);
    Light& l = o.add<Light>();
    l.color = colour;
    l.intensity = intensity;
    l.range = range;
    return o;
}

// A dim studio: a floor, a warm key light, a cold fill and a light from behind that draws the outline.
Camera& studio(Scene& scene, const Bounds& figure) {
    Object& settings = scene.create("Settings");
    settings.add<RenderSettings>().ambientColor = Vec3(0.05f, 0.05f, 0.06f);
    Object& floor = scene.create("Floor");
    auto& r = floor.add<MeshRenderer>();
    r.mesh = Mesh::plane({8, 8});
    r.material().color = Vec4(0.16f, 0.15f, 0.14f, 1);
    const Vec3 c = figure.center();
    // Has a floor of 0.5, so that a flat model does not draw the camera right up to it.
    const float tall = std::max(figure.max.y - figure.min.y, 0.5f);
    // Only the lights' heights follow the figure's size; their offsets sideways and in depth are
    // fixed.
    light(scene, c + Vec3(1.2f, tall * 0.6f, 2.2f), {1, 0.85f, 0.7f}, 1.6f, 9);
    light(scene, c + Vec3(-2.0f, tall * 0.1f, 1.2f), {0.55f, 0.65f, 0.9f}, 0.45f, 8);
    light(scene, c + Vec3(-0.6f, tall * 0.7f, -1.8f), {0.8f, 0.85f, 1}, 1.2f, 6);
    Object& eye = scene.create("Camera");
    eye.setTag("MainCamera");
    Camera& camera = eye.add<Camera>();
    camera.fieldOfView = 30;
    camera.clearFlags = ClearFlags::Color;
    camera.backgroundColor = Vec4(0.06f, 0.06f, 0.07f, 1);
    // The 15 is half the field of view of 30 and must change with it. Half the view then covers
    // 0.62 of the height, which leaves a margin: a figure 1.8 tall gives 1.116 / 0.268, about 4.2.
    // The depth is added so that the figure's front does not eat into that margin.
    const float distance = tall * 0.62f / std::tan(glm::radians(15.0f)) + figure.extents().z;
    eye.transform().setPosition({c.x, c.y + tall * 0.05f, c.z + distance});
    // The camera stands on the figure's +z side, so it is turned by 180 degrees to look back at
    // it.
    eye.transform().setEulerAngles({3, 180, 0});
    return camera;
}

Bounds boundsOf(const Model& model) {
    Bounds b;
    bool first = true;
    for (const auto& mesh : model.meshes) {
        // Starts from the first mesh's box, so the default one takes no part in the union; a model
        // without meshes returns that default.
        if (first) b = mesh->bounds;
        b.encapsulate(mesh->bounds);
        first = false;
    }
    return b;
}

struct Stage {
    std::unique_ptr<Window> window;
    std::unique_ptr<Graphics> graphics;
    ManualClock clock;
    std::unique_ptr<Device> device;
    std::unique_ptr<DeviceScope> scope;

    // Each step needs the one before it: the window, then graphics, then the device, then its
    // scope. On failure the later members stay null, which the destructor allows for.
    bool open(int width, int height, SceneCatalog* catalog, std::string& error) {
        window =
            Window::open({.title = "review", .width = width, .height = height, .offscreen = true}, error);
        if (!window) return false;
        graphics = Graphics::create(error);
        if (!graphics) return false;
        // A resolution that adapts to the load would make the picture depend on the machine's
        // speed.
        graphics->setDynamicResolution(false);
        device = std::make_unique<Device>(DeviceConfig{&clock, 1, catalog, nullptr, "review"});
        device->app().setScreenSize(width, height);
        device->app().setQualityLevel(2);
        scope = std::make_unique<DeviceScope>(*device);
        return true;
    }
    std::vector<uint8_t> draw(int width, int height) {
        // The clock and the frame advance by the same step, so that time read from either agrees.
        clock.advance(1.0 / 30);
        device->frameWith(1.0f / 30);
        graphics->render(*device, width, height);
        return grab(width, height);
    }
    ~Stage() {
        // This body runs before the members are destroyed, so the scene and the device go while
        // graphics and window still exist. The scope was made from the device and therefore goes
        // first.
        scope.reset();
        if (device) device->resetScene();
        device.reset();
    }
};

std::shared_ptr<Model> loadModel(const ReviewOptions& o, const std::string& file, std::string& error) {
    return Model::load(assetPath(o, file), error);
}

bool renderModel(const ReviewOptions& o, std::string& error) {
    // A size of 0 means that none was given.
    const int w = o.width ? o.width : 640, h = o.height ? o.height : 800;
    Stage stage;
    if (!stage.open(w, h, nullptr, error)) return false;
    auto model = loadModel(o, o.what[1], error);
    if (!model) return false;
    Scene& scene = stage.device->resetScene("Review");
    Object& figure = model->instantiate(scene);
    figure.transform().setEulerAngles({0, o.yaw, 0});
    // These bounds do not include the yaw, so the camera stands at the same place for each angle.
    studio(scene, boundsOf(*model));
    return writePng(o.out, w, h, stage.draw(w, h), error);
}

bool renderClip(const ReviewOptions& o, std::string& error) {
    const int w = o.width ? o.width : 300, h = o.height ? o.height : 480;
    const int frames = std::max(1, o.frames);
    Stage stage;
    if (!stage.open(w, h, nullptr, error)) return false;
    auto model = loadModel(o, o.what[1], error);
    if (!model) return false;
    GltfAnimationData data = importGltf(assetPath(o, o.what[2]));
    if (!data.ok()) {
        error = data.error;
        return false;
    }
    // Points into `data`, which must stay alive until the clip is copied. If two clips share the
    // name, the last one wins.
    const Clip* clip = nullptr;
    std::string names;
    for (const Clip& c : data.clips) {
        if (c.name == o.what[3]) clip = &c;
        names += (names.empty() ? "" : ", ") + c.name;
    }
    if (!clip) {
        error = fmt::format("{} has no clip \"{}\" (it has {})", o.what[2], o.what[3], names);
        return false;
    }
    // A copy, because the root joint is replaced by the skeleton's first joint, whatever the clip
    // names; an empty skeleton leaves it blank.
    Clip still = *clip;
    still.rootMotion.joint = data.skeleton.size() ? data.skeleton.joint(0).name : "";
    Scene& scene = stage.device->resetScene("Review");
    Object& figure = model->instantiate(scene);
    figure.transform().setEulerAngles({0, o.yaw, 0});
    studio(scene, boundsOf(*model));
    const int root = still.findTrack(still.rootMotion.joint);
    std::vector<uint8_t> strip(static_cast<size_t>(w) * frames * h * 3);
    for (int f = 0; f < frames; ++f) {
        // Divides by `frames` rather than frames - 1, so the clip's end is not drawn: 2 seconds in
        // 4 frames gives 0, 0.5, 1 and 1.5. In a looping clip the end would only repeat the start.
        const float t = still.length * static_cast<float>(f) / static_cast<float>(frames);
        for (size_t i = 0; i < still.tracks.size(); ++i) {
            const JointTrack& track = still.tracks[i];
            Transform* joint = figure.transform().find(track.path);
            const int j = data.skeleton.find(track.path);
            // A track is skipped when the body or the clip's skeleton lacks its joint, so a clip
            // with extra joints still poses the others.
            if (!joint || j < 0) continue;
            // The rest pose comes from the clip's own skeleton, not from the body being shown.
            JointTransform pose = static_cast<int>(i) == root
                                      ? still.rootPose(root, data.skeleton.joint(j).rest, t)
                                      : still.rootAt(static_cast<int>(i), data.skeleton.joint(j).rest, t);
            // Proportions stay the body's own: only the root takes the clip's positions.
            if (static_cast<int>(i) == root) joint->setLocalPosition(pose.position);
            joint->setLocalRotation(pose.rotation);
        }
        const std::vector<uint8_t> frame = stage.draw(w, h);
        // Frames stand side by side, so each is copied row by row. At width 300 with 5 frames, row
        // 1 of frame 2 starts at pixel 1500 + 600 = 2100, which is byte 6300.
        for (int y = 0; y < h; ++y)
            std::copy_n(frame.begin() + static_cast<long>(y) * w * 3, w * 3,
                        strip.begin() + (static_cast<long>(y) * w * frames + static_cast<long>(f) * w) * 3);
    }
    return writePng(o.out, w * frames, h, strip, error);
}

bool renderScene(const ReviewOptions& o, std::string& error) {
    const int w = o.width ? o.width : 1280, h = o.height ? o.height : 720;
    TypeRegistry types;
    registerSceneTypes(types);
    ContentLibrary library(types, o.contentDir, {o.assetsDir});
    if (!library.open(error)) return false;
    SceneFileCatalog catalog(library);
    const std::string& name = o.what[1];
    // Tested before the stage opens, so a wrong name fails without creating a window.
    if (catalog.indexOf(name) < 0) {
        error = fmt::format("no scene \"{}\" in the build list", name);
        return false;
    }
    // Declared after the library and the catalog so that it is destroyed before them, since its
    // device is given the catalog's address.
    Stage stage;
    if (!stage.open(w, h, &catalog, error)) return false;
    Scene& scene = stage.device->resetScene(name, catalog.indexOf(name));
    if (!catalog.build(scene, error)) return false;
    if (!o.camera.empty()) {
        Camera* camera = Camera::main(*stage.device);
        if (!camera) {
            error = fmt::format("scene \"{}\" has no main camera to move", name);
            return false;
        }
        // The order is x, y, z, pitch, yaw. renderReview has already made sure that there are five
        // values.
        camera->transform().setPosition({o.camera[0], o.camera[1], o.camera[2]});
        camera->transform().setEulerAngles({o.camera[3], o.camera[4], 0});
    }
    // A second of play first, so that what moves has moved.
    for (int f = 0; f < 30; ++f)
        stage.draw(w, h);
    return writePng(o.out, w, h, stage.draw(w, h), error);
}

} // namespace

bool renderReview(const ReviewOptions& o, std::string& error) {
    const std::string kind = o.what.empty() ? "" : o.what[0];
    if (o.out.empty()) {
        error = "--render needs --out, the PNG to write";
        return false;
    }
    // The renderers index `what` without checking, so the counts tested here are what keeps those
    // reads in range.
    if (kind == "model" && o.what.size() == 2) return renderModel(o, error);
    if (kind == "clip" && o.what.size() == 4) return renderClip(o, error);
    if (kind == "scene" && o.what.size() == 2) {
        // An empty list keeps the scene's own camera; otherwise all five values are needed.
        if (!o.camera.empty() && o.camera.size() != 5) {
            error = "--camera is x,y,z,pitch,yaw";
            return false;
        }
        return renderScene(o, error);
    }
    error = "--render is one of: model FILE | clip BODY CLIPS CLIP | scene NAME";
    return false;
}

} // namespace qf::bake
