#pragma once
// An enemy's eye for hiding places: it picks, now and then, a bed or locker in plain sight and
// within reach worth searching, and it carries the flag that one of its searches is running.

#include "engine/base/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"
#include "game/ai/enemy_ai.hpp"

#include <string>
#include <vector>

namespace qf {

class Collider;

/// The hiding-place scan of one enemy.
class HidePlaceCheck : public Component, public EnemySearchSide {
public:
    static void describe(Schema<HidePlaceCheck>& s);

    bool useThis = false;
    float timeToWaitBeforeCheck = 50;
    bool RandomizeCheck = false;
    LayerMask hidePlaceLayer, LayersToHit;
    std::vector<std::string> tagHidePlace;
    Ref<::qf::AIController> AIController;
    float delayTime = 0;
    bool isInteracting = false;
    float distance = 0.1f;
    Vec3 centerSphere{0};
    float HeightRayOrigin = 0;
    float limitDown = 1, limitUp = 1;

    /// Whether to search now, and the record to search; only the controlling device picks.
    bool ShouldSearchHidePlace(Hideplace*& hidePlace, bool forceSearch);
    /// The scan itself: one visible hiding place in reach, at random.
    void SearchHidePlace(bool& success, Object*& hidePlace);
    bool TagExist(const std::string& tag) const;
    bool IsInsideLimit(Vec3 pos) const;
    bool HidePlaceIsVisible(Collider& hidePlace);
    void CancelAllHidePlace();

    bool searchRunning() const override { return isInteracting; }
    Hideplace* ShouldSearchHidePlace() override;
    int searchPositionFor(Hideplace& place, const std::vector<Vec3>& corners) override;

    /// The scan of an enemy, or none.
    static HidePlaceCheck* of(const ::qf::AIController& npc);
    /// Marks a search of the enemy as running or over.
    static void setSearching(const ::qf::AIController& npc, bool running);

private:
    ::qf::AIController* hubOf();
    Vec3 rayOrigin();
};

} // namespace qf
