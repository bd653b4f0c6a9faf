#pragma once
// The cosmetics a character model wears: the owner's device applies the options chosen in the
// menu and sends them, kept for late joiners, so every copy of the avatar shows the same.

#include "engine/base/value.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

#include <string>
#include <vector>

namespace qf {

class NetworkView;

/// One set of cosmetic objects, shown for one option number.
struct CustomObjs {
    static void describe(Record<CustomObjs>& r);
    std::string name;
    std::vector<Ref<Object>> objsCustom;
    int idObj = 0;
    /// Also shown on the owner's own avatar during play (the first-person body).
    bool enableOwner = false;
    void ApplyObj(bool active);
};

/// The cosmetics of one character model.
class Customize : public Component {
public:
    static void describe(Schema<Customize>& s);
    std::vector<CustomObjs> customObjs;
    Ref<NetworkView> pv;
    std::vector<std::string> HashtableKeys;
    std::vector<int> objToApply;

    /// At the avatar's start (everything shown) and when play begins (the own body hides what
    /// would block the view).
    void ApplyCustomize(bool forceApply);
    void Custom(bool forceApply);
    void RpcCust(bool forceApply, Values parametros);
    CustomObjs* GetCustomObj(int idObj);
    bool ShouldUse(const std::string& key) const;

protected:
    void onCreate() override;
};

} // namespace qf
