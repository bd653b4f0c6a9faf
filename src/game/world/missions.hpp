#pragma once

#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

#include <string>
#include <vector>

namespace qf {

class pointer;

/// One step of a mission: where the arrow points while it is the first one not done.
struct SubMision {
    static void describe(Record<SubMision>& r);
    bool IsComplete = false;
    Ref<Object> pos;
    std::string idSubMision;
    void SubMisionStatus(bool isComplete) { IsComplete = isComplete; }
};

/// One of a level's goals: its steps, the objects it needs, its completion text and list.
struct TypeMision {
    static void describe(Record<TypeMision>& r);
    std::string MisionID;
    std::vector<SubMision> subMisiones;
    std::vector<Ref<Object>> objForMision;
    std::vector<std::string> msm; // one per language, or none
    ActionList Complete;

    /// Every step is done (a mission without steps is).
    bool IsComplete() const;
    /// The place of the first step not done; none when all are.
    Object* GetMisionPos() const;
    /// The first needed object that is itself active; none when none is.
    Object* GetObjPos() const;
    void SubMisionComplete(const std::string& id);
    void SubMisionIncomplete(const std::string& id);
};

/// The scene's missions: marks a step when the hub names it, completes a mission once its last
/// step is done, and says where a mission's next goal lies.
class ManageMision : public Component {
public:
    static void describe(Schema<ManageMision>& s);

    std::vector<TypeMision> typeMision;
    Ref<::qf::pointer> pointer;

    /// The first mission with that id, or none.
    TypeMision* find(const std::string& idMision);
    Object* GetPos(const std::string& idMision, bool isMision, bool& misionComplete);
    bool ThisMisionIsComplete(const std::string& idMision);
    void ShowPosition(const std::string& idMision, bool isMision, bool& availablePos, bool& isComplete,
                      bool forcePos);
    void MisionComplete(const std::string& idMision, const std::string& idSubMision);
    void MisionIncomplete(const std::string& idMision, const std::string& idSubMision);

protected:
    void onStart() override;
};

/// A goal a level reaches through its own lists (a drawer opened, a note read): reaching it
/// raises the step on this device's hub, once.
class MisionStep : public Component {
public:
    static void describe(Schema<MisionStep>& s);
    std::string MisionID;
    std::string idSubMision;
    void Reach();
    bool reached() const { return reached_; }

private:
    bool reached_ = false;
};

/// Fires its list once a count reaches its goal.
class Mision : public Component {
public:
    static void describe(Schema<Mision>& s);
    int MaxAmount = 1;
    int actualAmount = 0;
    ActionList CompleteMision;
    void SetAmount(int amount);
    bool isComplete() const { return isComplete_; }

private:
    bool isComplete_ = false;
};

} // namespace qf
