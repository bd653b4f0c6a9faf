// Cameras without drawing: projection both ways, and the visibility callbacks.

#include "engine/platform/application.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/transform.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

namespace qf::test {
namespace {

// The camera is moved off the origin and turned about two axes, so a projection that ignored its
// position or rotation would fail. The middle of the 800 by 600 screen is (400, 300), which the
// tests rely on.
struct CameraCase : ::testing::Test {
    CameraCase() {
        device->app().setScreenSize(800, 600);
        scope = std::make_unique<DeviceScope>(device.device());
        Object& o = device.scene().create("Camera");
        o.transform().setPosition({1, 2, -3});
        o.transform().setEulerAngles({10, 30, 0});
        cam = &o.add<Camera>();
    }
    TestDevice device;
    // Declared after device, so it is destroyed before the device it was made from.
    std::unique_ptr<DeviceScope> scope;
    Camera* cam = nullptr;
};

TEST_F(CameraCase, ScreenPointsAndRaysAgree) {
    // Screen points from the bottom left, and the world points they come from, both ways.
    const Vec2 screens[] = {{400, 300}, {0, 0}, {799, 599}, {100, 500}, {650, 20}};
    for (Vec2 s : screens) {
        Ray r = cam->screenPointToRay(s);
        EXPECT_NEAR(glm::length(r.direction), 1, 1e-5);
        Vec3 world = r.at(7);
        // Besides x and y, the result carries the depth in z, which is why the whole vector goes
        // back into screenToWorldPoint below.
        Vec3 back = cam->worldToScreenPoint(world);
        EXPECT_NEAR(back.x, s.x, 0.05) << s.x << "," << s.y;
        EXPECT_NEAR(back.y, s.y, 0.05);
        Vec3 again = cam->screenToWorldPoint(back);
        EXPECT_NEAR(glm::distance(again, world), 0, 1e-3);
    }
    // The middle of the screen looks straight ahead; up and right are up and right.
    Vec3 eye = cam->transform().position();
    EXPECT_NEAR(glm::distance(cam->screenPointToRay({400, 300}).direction, cam->transform().forward()), 0,
                1e-5);
    Vec3 ahead = eye + cam->transform().forward() * 5.0f;
    Vec3 s = cam->worldToScreenPoint(ahead + cam->transform().right() + cam->transform().up());
    EXPECT_GT(s.x, 400);
    EXPECT_GT(s.y, 300);
    // z is the distance along the camera's forward axis, so 5 units ahead gives 5 and a point
    // behind the eye gives a negative value.
    EXPECT_NEAR(cam->worldToScreenPoint(ahead).z, 5, 1e-4);
    EXPECT_LT(cam->worldToScreenPoint(eye - cam->transform().forward()).z, 0);
}

TEST_F(CameraCase, FieldOfViewAndViewportShapeTheProjection) {
    Vec3 eye = cam->transform().position();
    Vec3 side = eye + cam->transform().forward() * 10.0f + cam->transform().up() * 2.0f;
    float wide = cam->worldToScreenPoint(side).y;
    cam->setFieldOfView(30);
    float narrow = cam->worldToScreenPoint(side).y;
    EXPECT_GT(narrow, wide); // a narrower view spreads the same point further from the middle
    // The right half of the screen runs from x = 400 to 800, so a point straight ahead moves to x
    // = 600 while y stays at 300.
    cam->viewport = {0.5f, 0, 0.5f, 1};
    Vec3 middle = cam->worldToScreenPoint(eye + cam->transform().forward() * 3.0f);
    EXPECT_NEAR(middle.x, 600, 0.05);
    EXPECT_NEAR(middle.y, 300, 0.05);
}

// Counts the callbacks, so a test can tell one call per change from one call per frame.
struct Watcher : Component {
    int shown = 0, hidden = 0;
    void onBecameVisible() override { ++shown; }
    void onBecameInvisible() override { ++hidden; }
};

TEST_F(CameraCase, VisibilityCallbacksFollowTheCameras) {
    Object& o = device.scene().create("Box");
    o.transform().setPosition(cam->transform().position() + cam->transform().forward() * 5.0f);
    auto& r = o.add<MeshRenderer>();
    r.mesh = Mesh::box(Vec3(1));
    auto& w = o.add<Watcher>();
    // Two frames with the box in view must still give a single call.
    device.frames(2);
    EXPECT_EQ(w.shown, 1);
    EXPECT_TRUE(r.isVisible());
    // A half turn puts the box behind the camera; the second half turn below brings it back into
    // view.
    cam->transform().rotate({0, 180, 0});
    device.frames(2);
    EXPECT_EQ(w.hidden, 1);
    EXPECT_FALSE(r.isVisible());
    cam->transform().rotate({0, 180, 0});
    device.frames(1);
    EXPECT_EQ(w.shown, 2);
    cam->cullingMask = LayerMask::of({3}); // the box's layer is no longer seen
    device.frames(1);
    EXPECT_EQ(w.hidden, 2);
    cam->object().setActive(false); // no camera: nothing is seen
    // The mask is opened again so that the inactive camera is the only thing left that keeps the
    // box unseen; shown must stay at 2.
    cam->cullingMask = LayerMask::everything();
    device.frames(1);
    EXPECT_EQ(w.shown, 2);
}

} // namespace
} // namespace qf::test
