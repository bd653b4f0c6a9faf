#pragma once
// A device drawn off screen into a small picture whose pixels a test reads back.

#include "engine/platform/application.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/transform.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qf::test {

/// The pixel at (x, y) from the bottom left of a picture `width` pixels wide, 0..255 a channel.
inline glm::ivec4 pixelAt(const std::vector<uint8_t>& pixels, int width, int x, int y) {
    size_t i = static_cast<size_t>(y * width + x) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

/// Red, green and blue of a pixel added up: 0..765.
inline int brightnessAt(const std::vector<uint8_t>& pixels, int width, int x, int y) {
    auto p = pixelAt(pixels, width, x, y);
    return p.x + p.y + p.z;
}

class RenderFixture : public ::testing::Test {
protected:
    static constexpr int kSize = 64;

    void SetUp() override {
        std::string error;
        window = Window::open({.title = "test", .width = kSize, .height = kSize, .offscreen = true}, error);
        ASSERT_TRUE(window) << error;
        graphics = Graphics::create(error);
        ASSERT_TRUE(graphics) << error;
        graphics->setDynamicResolution(false);
        device->app().setScreenSize(kSize, kSize);
        device->app().setQualityLevel(0);
        scope = std::make_unique<DeviceScope>(device.device());
    }
    void TearDown() override {
        scope.reset();
        device.scene().device().resetScene();
    }

    Camera& camera(Vec3 at = {0, 0, -5}, Vec3 euler = {0, 0, 0}) {
        Object& o = device.scene().create("Camera");
        o.setTag("MainCamera");
        o.transform().setPosition(at);
        o.transform().setEulerAngles(euler);
        Camera& c = o.add<Camera>();
        c.clearFlags = ClearFlags::Color;
        return c;
    }
    MeshRenderer& mesh(std::shared_ptr<Mesh> m, Vec3 at, Vec4 colour = Vec4(1),
                       std::string shader = "unlit") {
        Object& o = device.scene().create(m->name);
        o.transform().setPosition(at);
        auto& r = o.add<MeshRenderer>();
        r.mesh = std::move(m);
        r.material().color = colour;
        r.material().shader = std::move(shader);
        return r;
    }
    /// Runs a frame (visibility, simulation) and draws it; then the pixels can be read.
    void draw() {
        device.frames(1);
        graphics->render(device.device(), kSize, kSize);
        pixels = Graphics::readPixels(0, 0, kSize, kSize);
    }
    glm::ivec4 at(int x, int y) const { return pixelAt(pixels, kSize, x, y); }
    int brightness(int x, int y) const { return brightnessAt(pixels, kSize, x, y); }

    TestDevice device;
    std::unique_ptr<Window> window;
    std::unique_ptr<Graphics> graphics;
    std::unique_ptr<DeviceScope> scope;
    std::vector<uint8_t> pixels;
};

} // namespace qf::test
