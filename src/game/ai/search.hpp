#pragma once
// The enemy's search of a bed or locker: it walks to one search position, then the search itself
// starts on every device at once and plays through the hiding place's record.

#include "engine/scene/field_io.hpp"
#include "game/ai/ai_states.hpp"

#include <string>

namespace qf {

class AnimatorComponent;
class Eventos;
class Hideplace;

/// The "searchhideplace" state of either enemy.
class SearchHidePlace : public StateController {
public:
    static void describe(Schema<SearchHidePlace>& s);

    bool isInit = false;
    Ref<Hideplace> hidePlace;
    bool reachTarget = false;
    bool finishSearch = false; // set by the record when the search is over
    bool sendMsm = true;       // the start of the search is still to be sent
    bool alertMode = false;
    bool canListen = false;
    Vec3 sndPos{0};
    ActionList StartEvnt;

    /// [id, hiding-place id, alert, search-position id].
    void ExecuteState(const Values& parametros, float lag) override;
    void StopState() override;
    /// [lag]: the search starts on this device.
    void Accion(const Values& parametros) override;
    void Listen(Transform& soundPos);
    void SetAnimation(int idAnim);

protected:
    void onEnable() override;
    void onDisable() override;
    void onFrame() override;
};

/// The enemy stands in one of its walking poses and is not blending: what a search or a kill
/// waits for before it begins.
bool enemyWalks(const AIController& npc);
/// The animator of a player's avatar on this device, found by nickname; none when gone.
AnimatorComponent* avatarAnimator(const std::string& nickname);

} // namespace qf
