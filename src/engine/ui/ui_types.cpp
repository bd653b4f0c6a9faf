/*
 * Binds the interface's component classes to the string names under which a TypeRegistry knows
 * them.
 */
#include "engine/ui/ui_types.hpp"

#include "engine/scene/schema.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/dropdown.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/layout_group.hpp"
#include "engine/ui/mask.hpp"
#include "engine/ui/permission_prompt.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"

namespace qf {

// The strings are the names scene files use, so renaming a class here must leave its string alone
// or existing scenes no longer match. A new component type needs its own line before scenes can
// name it.
void registerUiTypes(TypeRegistry& registry) {
    registry.add<RectTransform>("RectTransform");
    registry.add<Canvas>("Canvas");
    registry.add<CanvasGroup>("CanvasGroup");
    registry.add<Image>("Image");
    registry.add<Text>("Text");
    registry.add<Mask>("Mask");
    registry.add<Button>("Button");
    registry.add<Slider>("Slider");
    registry.add<Dropdown>("Dropdown");
    registry.add<InputField>("InputField");
    registry.add<VerticalLayoutGroup>("VerticalLayoutGroup");
    registry.add<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    registry.add<PermissionPrompt>("PermissionPrompt");
}

} // namespace qf
