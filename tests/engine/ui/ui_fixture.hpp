#pragma once
// A screen canvas on a test device, and a quick way to hang elements under it.

#include "engine/platform/application.hpp"
#include "engine/scene/object.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "support/test_device.hpp"

namespace qf::test {

struct UiFixture {
    TestDevice dev;
    Object* root = nullptr;
    Canvas* canvas = nullptr;

    explicit UiFixture(int width = 800, int height = 600) {
        dev->app().setScreenSize(width, height);
        root = &dev.scene().create("Canvas");
        canvas = &root->add<Canvas>();
    }
    /// An element with anchors at a point, placed by its bottom-left corner (pivot 0, 0).
    RectTransform& element(const char* name, Object* parent, Rect r, bool withImage = true) {
        Object& o = dev.scene().create(name, &(parent ? parent : root)->transform());
        auto& rt = o.add<RectTransform>();
        rt.anchorMin = rt.anchorMax = Vec2(0, 0);
        rt.pivot = Vec2(0, 0);
        rt.anchoredPosition = Vec2(r.x, r.y);
        rt.sizeDelta = Vec2(r.width, r.height);
        if (withImage) o.add<Image>();
        return rt;
    }
    EventSystem& events() { return EventSystem::of(dev.device()); }
};

} // namespace qf::test
