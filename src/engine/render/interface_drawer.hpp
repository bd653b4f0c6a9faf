#pragma once
// Draws the interface's draw list over the picture, at the window's full resolution.

#include "engine/base/math.hpp"

#include <memory>
#include <string>

namespace qf {

struct DrawList;

/// The interface's quads in draw order: screen canvases in pixels, world canvases through a camera.
class InterfaceDrawer {
public:
    /// None with `error` when its program does not build.
    static std::unique_ptr<InterfaceDrawer> create(std::string& error);
    ~InterfaceDrawer();
    InterfaceDrawer(const InterfaceDrawer&) = delete;
    InterfaceDrawer& operator=(const InterfaceDrawer&) = delete;

    /// Draws over the finished picture in the window's framebuffer of `width` x `height`
    /// pixels. World canvases belong in the 3D picture (`drawWorld`); here they are drawn only
    /// through a `viewProjection` other than the identity, over everything.
    void draw(const DrawList& list, int width, int height, const Mat4& viewProjection = Mat4(1));
    /// Draws the world canvases into the bound 3D picture through `viewProjection`, hidden by
    /// what stands in front of them; colours go in as light, as the picture holds them.
    void drawWorld(const DrawList& list, const Mat4& viewProjection);
    /// Quads drawn by the last call.
    size_t quadsDrawn() const;

private:
    struct Impl;
    explicit InterfaceDrawer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace qf
