#pragma once
// Local pieces a level is scripted with: trigger volumes, an occupancy counter, sections whose
// renderers switch on and off, objects placed by the match's layout, a recolourable mesh,
// readable notes with their panel, and a developer camera test.

#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"
#include "game/world/simple_acts.hpp"

#include <string>
#include <vector>

namespace qf {

class Eventos;
class MeshRenderer;
class SkinnedMeshRenderer;
class Text;
class controlador;

/// Runs its enter list when a collider with a counting tag comes in, its exit list when it leaves.
class TriggerInOutEvent : public Component {
public:
    static void describe(Schema<TriggerInOutEvent>& s);
    std::string tagId;
    std::vector<std::string> multipleTag; // when given, these count and `tagId` does not
    bool ignorar = false;
    bool playerInside = false;
    std::vector<Ref<Eventos>> eventos; // 0 enter, 1 exit

    void IgnoreTrigger(bool b) { ignorar = b; }
    void CheckTrigger();
    void ForceEnterTrigger();
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

private:
    bool counts(const Collider& other) const;
    void run(size_t index);
};

/// Counts occupied volumes: its enter list runs whenever the count becomes 1, its exit list
/// whenever it drops to 0.
class TriggerManager : public Component {
public:
    static void describe(Schema<TriggerManager>& s);
    Ref<Eventos> Enter, Exit;
    void Status(int amount);
    int actualAmount() const { return actualAmount_; }

private:
    int actualAmount_ = 0;
};

/// One section of a level: the renderers switched together.
struct SceneControl {
    static void describe(Record<SceneControl>& r);
    std::string name;
    int id = 0;
    std::vector<Ref<MeshRenderer>> meshes;
    std::vector<Ref<SkinnedMeshRenderer>> meshesSkinned;
    /// Whole rooms or wings: every renderer under them joins the two lists when the manager is
    /// created, so that a section stays right as its furniture changes.
    std::vector<Ref<Object>> objects;
};

/// Switches the renderers of a level's sections.
class ManageScene : public Component {
public:
    static void describe(Schema<ManageScene>& s);
    std::vector<SceneControl> scenes;
    SceneControl* Scene(int id);
    void Active(int id) { set(id, true); }
    void Desactive(int id) { set(id, false); }
    void ActiveAll();

protected:
    void onCreate() override;

private:
    void set(int id, bool on);
};

/// Puts its object at one of several places, chosen by the match's layout variant so that every
/// device agrees.
class RandomPos : public Component {
public:
    static void describe(Schema<RandomPos>& s);
    std::vector<Ref<Object>> pos;
    bool useRotation = false;
    int actualIndex() const { return actualIndex_; }
    void SetPos();

protected:
    void onStart() override;

private:
    int actualIndex_ = 0;
};

/// One colour a mesh can take.
struct Colores {
    static void describe(Record<Colores>& r);
    std::string idColor;
    int idNumber = 0;
    Vec4 color{1};
};

/// Gives a mesh one of its listed colours.
class PaintTrain : public Component {
public:
    static void describe(Schema<PaintTrain>& s);
    Ref<MeshRenderer> mesh;
    std::vector<Colores> colores;
    void SetColor(const std::string& idColor);
    void SetColorByIdNumber(int id);
    /// The colour the game-scene manager names.
    void SetColorFromGame();

private:
    void paint(const Colores* chosen);
};

/// The note panel: while a note is open the player stands still and input is paused.
class NotesManage : public Component {
public:
    static void describe(Schema<NotesManage>& s);
    Ref<Eventos> openNote, closeNote;
    Ref<Text> papel;
    bool isOpen() const { return isOpen_; }
    void SetText(const std::string& texto);
    void NoteStatus(bool read);

private:
    bool isOpen_ = false;
};

/// A note's text in four languages, put on the panel when read.
class Notas : public Component {
public:
    static void describe(Schema<Notas>& s);
    Ref<NotesManage> notesManage;
    std::vector<std::string> notas;
    void Read();
};

/// A note picked up like a local pick-up, with the effects' sound.
class Notes : public pickUp {
protected:
    void playPickupSound() override;
};

/// A developer's test of the cinematic camera, on the C key.
class cinematic : public Component {
public:
    static void describe(Schema<cinematic>& s);
    int forceAnim = 1;
    Ref<controlador> control;

protected:
    void onFrame() override;

private:
    Routine IAccion();
    bool isExecute_ = false;
};

} // namespace qf
