/*
 * Lays out a group's active children in order by writing their anchors, positions and sizes, with
 * a cursor running along the list axis.
 */
#include "engine/ui/layout_group.hpp"

#include "engine/scene/object.hpp"
#include "engine/ui/rect_transform.hpp"

namespace qf {

void LayoutGroup::arrangeAlong(bool vertical) {
    auto* own = object().get<RectTransform>();
    if (!own) return;
    Rect r = own->rect();
    const float left = padding.x, right = padding.y, top = padding.z, bottom = padding.w;
    float cursor = 0;
    for (Transform* t : transform().children()) {
        Object& child = t->object();
        // Inactive children take no room and add no spacing.
        if (!child.activeSelf()) continue;
        auto* rt = child.get<RectTransform>();
        if (!rt) continue;
        // Anchored at the group's top left, so positions count from there.
        rt->anchorMin = rt->anchorMax = Vec2(0, 1);
        Vec2 size = rt->sizeDelta;
        if (vertical) {
            if (controlChildCrossSize) size.x = r.width - left - right;
            // Positions the pivot, with y negative going down: top 10, cursor 35, height 20 and
            // pivot 0.5 give -45 - 10 = -55.
            rt->anchoredPosition =
                Vec2(left + rt->pivot.x * size.x, -(top + cursor) - (1 - rt->pivot.y) * size.y);
            cursor += size.y + spacing;
        } else {
            if (controlChildCrossSize) size.y = r.height - top - bottom;
            rt->anchoredPosition =
                Vec2(left + cursor + rt->pivot.x * size.x, -top - (1 - rt->pivot.y) * size.y);
            cursor += size.x + spacing;
        }
        rt->sizeDelta = size;
    }
}

} // namespace qf
