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

    /// Draws into the bound framebuffer of `width` x `height` pixels. World canvases use
    /// `viewProjection` (skipped when it is the identity and nothing else is known).
    void draw(const DrawList& list, int width, int height, const Mat4& viewProjection);
    /// Quads drawn by the last call.
    size_t quadsDrawn() const;

private:
    struct Impl;
    explicit InterfaceDrawer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace qf
