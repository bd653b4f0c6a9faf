#pragma once
// List layout: places the active children one after another, top to bottom or left to right.

#include "engine/scene/component.hpp"
#include "engine/scene/schema.hpp"

namespace qf {

class LayoutGroup : public Component {
public:
    Vec4 padding{0}; // left, right, top, bottom
    float spacing = 0;
    /// Stretch children across the group (width for a vertical list, height for a horizontal one).
    bool controlChildCrossSize = true;
    /// Places the children; the interface calls it whenever a child's place is needed.
    virtual void arrange() = 0;

protected:
    template <typename T>
    static void describeCommon(Schema<T>& schema) {
        schema.field("padding", &LayoutGroup::padding);
        schema.field("spacing", &LayoutGroup::spacing);
        schema.field("controlChildCrossSize", &LayoutGroup::controlChildCrossSize);
    }
    void arrangeAlong(bool vertical);
};

/// Children from the top down.
class VerticalLayoutGroup : public LayoutGroup {
public:
    static void describe(Schema<VerticalLayoutGroup>& schema) { describeCommon(schema); }
    void arrange() override { arrangeAlong(true); }
};

/// Children from the left.
class HorizontalLayoutGroup : public LayoutGroup {
public:
    static void describe(Schema<HorizontalLayoutGroup>& schema) { describeCommon(schema); }
    void arrange() override { arrangeAlong(false); }
};

} // namespace qf
