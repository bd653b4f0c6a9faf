#pragma once
// Showing and hiding objects from action lists (panels opened and closed, a lobby's camera put
// away when the match starts).

#include "engine/scene/component.hpp"

#include <vector>

namespace qf {

/// Shows or hides its targets, or its own object when it has none.
class ShowHide : public Component {
public:
    static void describe(Schema<ShowHide>& s);
    std::vector<Ref<Object>> targets;

    void Show() { SetShown(true); }
    void Hide() { SetShown(false); }
    void SetShown(bool shown);
    void Toggle();
};

} // namespace qf
