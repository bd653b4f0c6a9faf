#pragma once
// The enemy-side record of a hiding place: who hides in it, whether it can be searched now, the
// positions an enemy searches it from, and the search itself, played on every device.

#include "engine/base/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

#include <string>
#include <vector>

namespace qf {

class AIController;
class AnimatorComponent;
class Eventos;
class HidingPlace;
class NpcStandMover;
class SearchHidePlace;
class bed;
class taquilla;
struct AnimatorStateInfo;
struct Player;

enum class TypeHidePlace { Locker = 0, Bed = 1 };
template <>
struct EnumNames<TypeHidePlace> {
    static constexpr std::pair<std::string_view, TypeHidePlace> values[] = {{"Locker", TypeHidePlace::Locker},
                                                                            {"Bed", TypeHidePlace::Bed}};
};

/// The side of a hiding place a search position faces.
enum class TypePos { forward = 0, backward = 1, left = 2, right = 3 };
template <>
struct EnumNames<TypePos> {
    static constexpr std::pair<std::string_view, TypePos> values[] = {{"forward", TypePos::forward},
                                                                      {"backward", TypePos::backward},
                                                                      {"left", TypePos::left},
                                                                      {"right", TypePos::right}};
};

/// One search position of a hiding place.
struct PosCheckPlace {
    static void describe(Record<PosCheckPlace>& r);
    std::string name;
    int idPos = 0;
    Ref<Object> pointToMove, posCheck, posFind, posFinR, posPlayerFind, posPlayerFindR, posEndPlayerFind;
    TypePos typePos = TypePos::forward;
};

/// The record an enemy's search works through; the bed or locker it belongs to writes `owner`
/// and `canInteract`.
class Hideplace : public Component {
public:
    static void describe(Schema<Hideplace>& s);

    int defaultPointIDToMove = 1;
    bool toUseDefault = false;
    TypeHidePlace typeHidePlace = TypeHidePlace::Locker;
    int id = 0;
    std::string owner;
    bool canInteract = true;
    float stopDistance = 1.5f, speed = 1.3f;
    std::vector<PosCheckPlace> points;
    Ref<Component> posHelperNpc; // the enemy's stand-point mover on this object
    PosCheckPlace actualPos;

    /// Chooses the search position with that id (the first when none has it, or when there is
    /// only one) and gives the point the enemy walks to; none on a record without positions.
    Object* GetPointById(int idPos);
    /// The position to search from for an enemy coming along these path corners.
    int GetPosId(const std::vector<Vec3>& path) const;

    /// Starts the search on this device.
    virtual void Accion(AIController* npcController, SearchHidePlace* state, float lag);
    /// Stops a running search of this record.
    virtual void CancelInteraction() {}

protected:
    void onStart() override;
    NpcStandMover* mover();
};

/// A bed's or locker's search, the same on both but for the steps each place plays its own way.
class SearchedPlace : public Hideplace {
public:
    static void describe(Schema<SearchedPlace>& s);

    Ref<AIController> npcController;
    float fuerzaAnim = 1;
    Ref<SearchHidePlace> state;
    bool isThisExecute = false;
    Ref<Eventos> maleVoice, femaleVoice;

    void Accion(AIController* npcController, SearchHidePlace* state, float lag) override;
    void CancelInteraction() override;
    /// The search message came too late to play: straight to its end.
    void LagSearch();
    /// Brings the searching enemy onto a point of this place.
    void Posicionar(const Ref<Object>& point);

protected:
    void onEnable() override;
    void onDisable() override;

    virtual HidingPlace* place() const = 0;
    /// Later than this, a search is not played but ended at once.
    virtual float lateAfter() const = 0;
    virtual const char* startLine() const = 0;
    /// Nobody inside: the enemy starts looking.
    virtual void beginLook() = 0;
    /// After the look has begun playing, until the place is free again.
    virtual Routine afterLook() = 0;
    /// Somebody inside: the enemy starts pulling them out, and the place plays its side.
    virtual void beginPullOut() = 0;
    virtual Ref<Eventos> foundList() const = 0;
    virtual bool pullOutPlaying(const AnimatorStateInfo& s) const = 0;
    /// The place's own late pull-out.
    virtual void latePullOut() = 0;
    virtual bool finishOnCancel() const { return false; }

    AnimatorComponent* enemyAnimator() const;
    void setAccion(int code) const;
    bool enemyWalking() const;
    void finish(bool unblock);
    void setBlock(bool b) const;

private:
    Routine ICheck();
    Routine ISearchNoPlayer();
    Routine ISearchPlayerInside();
    void PlayerLeft(const Player& player);
    void stopSearches();
    void forget();
    std::string searched_; // the hidden player a pull-out is for
};

/// The record of a locker.
class LockerPlace : public SearchedPlace {
public:
    static void describe(Schema<LockerPlace>& s);
    Ref<taquilla> locker;
    Ref<Eventos> localStart;

protected:
    HidingPlace* place() const override;
    float lateAfter() const override { return 1.8f; }
    const char* startLine() const override { return "interactuar hide place"; }
    void beginLook() override;
    Routine afterLook() override;
    void beginPullOut() override;
    Ref<Eventos> foundList() const override { return localStart; }
    bool pullOutPlaying(const AnimatorStateInfo& s) const override;
    void latePullOut() override;

private:
    void sound(bool open) const;
};

/// The record of a bed.
class BedPlace : public SearchedPlace {
public:
    static void describe(Schema<BedPlace>& s);
    Ref<bed> bed_;
    Ref<Eventos> searchEvt, findEvt;

protected:
    HidingPlace* place() const override;
    float lateAfter() const override { return 2.8f; }
    const char* startLine() const override { return "interactuar bed place"; }
    void beginLook() override;
    Routine afterLook() override;
    void beginPullOut() override;
    Ref<Eventos> foundList() const override { return findEvt; }
    bool pullOutPlaying(const AnimatorStateInfo& s) const override;
    void latePullOut() override;
    bool finishOnCancel() const override { return true; }
};

/// The hiding places an enemy knows, found by the ids its state parameters carry.
class ManageHidePlace : public Component {
public:
    static void describe(Schema<ManageHidePlace>& s);
    std::vector<Ref<Hideplace>> hidePlace;

    Hideplace* GetPlace(int id) const;
};

/// An unused base of hiding-place handlers, kept for scene data that names it.
class HidePlaceController : public Component {
public:
    static void describe(Schema<HidePlaceController>&) {}
    virtual void EnterHidePlace() {}
    virtual void EndHidePlace() {}
    virtual void CancelHidePlace() {}
};

} // namespace qf
