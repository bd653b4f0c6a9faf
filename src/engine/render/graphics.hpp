#pragma once
// Draws a device's scenes with OpenGL ES 3.0 into the current context.

#include "engine/base/math.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qf {

class Device;
class Camera;

/// Milliseconds of each pass of the last frame, measured only when asked for.
struct PassTimes {
    float shadow = 0;
    float opaque = 0;        // clear, sky and opaque surfaces
    float overlays = 0;      // decals, transparent surfaces, particles, flares
    float edgeSmoothing = 0; // as a pass of its own; else it is part of the composite
    float chains = 0;        // the half-size bloom and blur chains
    float composite = 0;
    float total() const { return shadow + opaque + overlays + edgeSmoothing + chains + composite; }
};

/// Frame figures of the last frame drawn.
struct GraphicsStats {
    int drawCalls = 0;
    int triangles = 0;
    int visibleRenderers = 0;
    int culledRenderers = 0;
    int instancedRenderers = 0; // drawn as instances of a shared draw
    float resolutionScale = 1;
    int sceneWidth = 0;
    int sceneHeight = 0;
    bool edgeSmoothing = false;
    PassTimes passes;
};

/// The drawer: programs, render targets and the per-frame passes (shadow, scene, sky, particles,
/// decals, flares, post-processing). Made once a context is current; one per window.
class Graphics {
public:
    /// None with `error` saying which program failed to build.
    static std::unique_ptr<Graphics> create(std::string& error);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    /// Draws every enabled camera of the device's scenes, in order of depth, into the bound
    /// framebuffer of `width` x `height` pixels. The quality level comes from the application.
    void render(Device& device, int width, int height);

    /// The share (0.6..1) of the window's pixels the 3D picture is drawn with. With dynamic
    /// resolution on, it falls when frames take longer than the target and rises when they are
    /// quick; the interface, drawn after, stays at full size.
    float resolutionScale() const;
    void setResolutionScale(float scale);
    void setDynamicResolution(bool on);
    /// Seconds a frame may take. Unless set, one frame of the application's target frame rate,
    /// or 1/30 when it has none.
    void setFrameBudget(float seconds);
    float frameBudget() const;
    /// Tells the drawer how long the work of the last whole frame took (without the wait for the
    /// frame-rate cap), for dynamic resolution.
    void reportFrameTime(float seconds);
    /// Called for each camera once its 3D picture is drawn, with that picture and its depth
    /// bound, for what lives in the world without being a mesh (the interface's world canvases).
    void setWorldOverlay(std::function<void(const Mat4& viewProjection)> overlay);
    /// Waits for each pass to finish and times it into `stats().passes`; slows the frame, so it
    /// is for benchmarks.
    void setPassTiming(bool on);

    /// Adds a program under `name` for materials whose shader names it. Sources are GLSL ES 3.00
    /// without the version line; the "lit" vertex stage is used when `vertex` is empty.
    bool addShader(const std::string& name, std::string_view vertex, std::string_view fragment,
                   std::string& error);

    const GraphicsStats& stats() const;
    /// Reads the pixels of the bound framebuffer (bottom row first, RGBA).
    static std::vector<uint8_t> readPixels(int x, int y, int width, int height);
    static std::string contextDescription();

private:
    struct Impl;
    explicit Graphics(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace qf
