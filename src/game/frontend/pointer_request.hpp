#pragma once
// A menu that needs the free pointer while it shows: on a desktop the mouse then clicks its
// buttons instead of turning the view.

#include "engine/scene/component.hpp"

namespace qf {

class PointerRequest : public Component {
public:
    static void describe(Schema<PointerRequest>& s);

protected:
    void onEnable() override;
    void onDisable() override;
};

} // namespace qf
