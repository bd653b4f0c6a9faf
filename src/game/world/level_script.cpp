/*
 * Drives the local scripting of a level: triggers, an occupancy counter, switched renderers,
 * placed objects, colours, notes and a camera test. The pieces mostly work alone and are joined
 * through the event lists and actions named in their describe methods. Shared state is reached
 * through ManageGame, which supplies the layout variant, the train colour, the pause flag and the
 * player's input. A note's text and its opening are separate steps: SetText fills the panel,
 * NoteStatus opens or closes it.
 */
#include "game/world/level_script.hpp"

#include "engine/animation/animator_components.hpp"
#include "engine/base/log.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/scene/transform.hpp"
#include "engine/ui/text.hpp"
#include "game/core/eventos.hpp"
#include "game/core/localized.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/sound_manager.hpp"
#include "game/frontend/pause_menu.hpp"
#include "game/player/controlador.hpp"
#include "game/player/floating_joystick.hpp"
#include "game/player/item_pickup.hpp"
#include "game/player/look_camera.hpp"
#include "game/player/touch_buttons.hpp"
#include "game/world/act_helpers.hpp"

#include <algorithm>

namespace qf {

void TriggerInOutEvent::describe(Schema<TriggerInOutEvent>& s) {
    s.field("tagId", &TriggerInOutEvent::tagId);
    s.field("multipleTag", &TriggerInOutEvent::multipleTag);
    s.field("ignorar", &TriggerInOutEvent::ignorar);
    s.field("eventos", &TriggerInOutEvent::eventos);
    s.action("IgnoreTrigger", &TriggerInOutEvent::IgnoreTrigger);
    s.action("CheckTrigger", &TriggerInOutEvent::CheckTrigger);
    s.action("ForceEnterTrigger", &TriggerInOutEvent::ForceEnterTrigger);
}

bool TriggerInOutEvent::counts(const Collider& other) const {
    const std::string& tag = other.object().tag();
    if (multipleTag.empty()) return tag == tagId;
    return std::find(multipleTag.begin(), multipleTag.end(), tag) != multipleTag.end();
}

// A missing entry is allowed: with one list in eventos, entering runs it and leaving does nothing.
void TriggerInOutEvent::run(size_t index) {
    if (eventos.size() > index) runList(eventos[index]);
}

void TriggerInOutEvent::onTriggerEnter(Collider& other) {
    if (!counts(other)) return;
    // Recorded even while ignorar is set, so that CheckTrigger can act on the true state
    // afterwards. The exit handler does the same.
    playerInside = true;
    if (!ignorar) run(0);
}

void TriggerInOutEvent::onTriggerExit(Collider& other) {
    if (!counts(other)) return;
    playerInside = false;
    if (!ignorar) run(1);
}

// Runs the list that fits the present state again, for use after ignorar has held a change back.
// It does not look at ignorar itself.
void TriggerInOutEvent::CheckTrigger() {
    run(playerInside ? 0 : 1);
}

// Runs the enter list without a collider: ignorar is not asked and playerInside keeps its value.
void TriggerInOutEvent::ForceEnterTrigger() {
    run(0);
}

void TriggerManager::describe(Schema<TriggerManager>& s) {
    s.field("Enter", &TriggerManager::Enter);
    s.field("Exit", &TriggerManager::Exit);
    s.action("Status", &TriggerManager::Status);
}

// The amount is a change, not a total. From 0, the calls +1, +1, -1, -1 give 1, 2, 1, 0: the enter
// list runs at both 1s, nothing runs at 2, and the exit list runs at 0. A jump from 0 to 2 passes
// 1 by and runs neither list.
void TriggerManager::Status(int amount) {
    actualAmount_ += amount;
    if (actualAmount_ == 1)
        runList(Enter);
    else if (actualAmount_ <= 0)
        runList(Exit);
    // Keeps surplus exits from building up a debt. A -1 at 0 runs the exit list, but the count
    // returns to 0, so the next +1 reaches 1 and runs the enter list.
    actualAmount_ = std::clamp(actualAmount_, 0, 100);
}

void SceneControl::describe(Record<SceneControl>& r) {
    r.field("name", &SceneControl::name);
    r.field("id", &SceneControl::id);
    r.field("meshes", &SceneControl::meshes);
    r.field("meshesSkinned", &SceneControl::meshesSkinned);
    r.field("objects", &SceneControl::objects);
}

namespace {

// Walks the whole tree below the object and appends to the lists already set by hand. A renderer
// found both ways is listed twice, which does no harm, as set gives it the same value twice.
void gatherRenderers(Object& o, SceneControl& section) {
    for (MeshRenderer* m : o.getAll<MeshRenderer>())
        section.meshes.emplace_back(*m);
    for (SkinnedMeshRenderer* m : o.getAll<SkinnedMeshRenderer>())
        section.meshesSkinned.emplace_back(*m);
    for (Transform* child : o.transform().children())
        gatherRenderers(child->object(), section);
}

} // namespace

void ManageScene::describe(Schema<ManageScene>& s) {
    s.field("scenes", &ManageScene::scenes);
    s.action("Active", &ManageScene::Active);
    s.action("Desactive", &ManageScene::Desactive);
    s.action("ActiveAll", &ManageScene::ActiveAll);
}

// The trees are walked once, here. Renderers added below these objects later do not join their
// section.
void ManageScene::onCreate() {
    for (SceneControl& section : scenes)
        for (const Ref<Object>& o : section.objects)
            if (o) gatherRenderers(*o, section);
}

// Finds a section by id, or gives null. The first match wins, so ids have to be unique within
// scenes. The pointer leads into that vector and must not be kept across a change to its size.
SceneControl* ManageScene::Scene(int id) {
    for (SceneControl& c : scenes)
        if (c.id == id) return &c;
    return nullptr;
}

// An unknown id changes nothing, and renderers that no longer exist are passed over.
void ManageScene::set(int id, bool on) {
    SceneControl* c = Scene(id);
    if (!c) return;
    for (const Ref<MeshRenderer>& r : c->meshes)
        if (MeshRenderer* m = r.get()) m->setEnabled(on);
    for (const Ref<SkinnedMeshRenderer>& r : c->meshesSkinned)
        if (SkinnedMeshRenderer* m = r.get()) m->setEnabled(on);
}

void ManageScene::ActiveAll() {
    for (SceneControl& c : scenes)
        set(c.id, true);
}

void RandomPos::describe(Schema<RandomPos>& s) {
    s.field("pos", &RandomPos::pos);
    s.field("useRotation", &RandomPos::useRotation);
    s.action("SetPos", &RandomPos::SetPos);
}

void RandomPos::onStart() {
    ManageGame* mg = ManageGame::mg();
    const int n = static_cast<int>(pos.size());
    const int variant = mg ? mg->randomIndex : 0;
    // The double remainder brings any variant into the list's range, negative ones included. With
    // three places, 7 gives 1, and -1 gives -1, then 2, then 2.
    actualIndex_ = n > 0 ? ((variant % n) + n) % n : 0;
    SetPos();
}

// Moves to the place at actualIndex_ and then steps the index on, so repeated calls go round the
// list. After a call, actualIndex() therefore names the next place and not the one in use. An
// entry without an object leaves the position as it is but still uses up its turn.
void RandomPos::SetPos() {
    log::debug("set position");
    if (pos.empty()) return;
    if (Object* place = pos[static_cast<size_t>(actualIndex_)].get()) {
        transform().setPosition(place->transform().position());
        if (useRotation) transform().setRotation(place->transform().rotation());
        if (SetParent* p = place->get<SetParent>(); p && p->useParent)
            transform().setParent(&place->transform());
    }
    actualIndex_ = (actualIndex_ + 1) % static_cast<int>(pos.size());
}

void Colores::describe(Record<Colores>& r) {
    r.field("idColor", &Colores::idColor);
    r.field("idNumber", &Colores::idNumber);
    r.field("color", &Colores::color);
}

void PaintTrain::describe(Schema<PaintTrain>& s) {
    s.required("mesh", &PaintTrain::mesh);
    s.field("colores", &PaintTrain::colores);
    s.action("SetColor", &PaintTrain::SetColor);
    s.action("SetColorByIdNumber", &PaintTrain::SetColorByIdNumber);
    s.action("SetColorFromGame", &PaintTrain::SetColorFromGame);
}

// Null means that no colour matched, and the first listed colour is used instead. With an empty
// list the mesh keeps the colour it has.
void PaintTrain::paint(const Colores* chosen) {
    if (!chosen && !colores.empty()) chosen = &colores.front();
    if (!chosen) return;
    if (MeshRenderer* r = mesh.get()) r->material().properties.setColor("_Color", chosen->color);
}

// An unknown id reaches paint as null and so ends in the first colour; the lookup by number works
// the same way.
void PaintTrain::SetColor(const std::string& idColor) {
    auto it =
        std::find_if(colores.begin(), colores.end(), [&](const Colores& c) { return c.idColor == idColor; });
    paint(it == colores.end() ? nullptr : &*it);
}

void PaintTrain::SetColorByIdNumber(int id) {
    auto it =
        std::find_if(colores.begin(), colores.end(), [&](const Colores& c) { return c.idNumber == id; });
    paint(it == colores.end() ? nullptr : &*it);
}

void PaintTrain::SetColorFromGame() {
    if (ManageGame* mg = ManageGame::mg()) SetColorByIdNumber(mg->ColorTrain);
}

void NotesManage::describe(Schema<NotesManage>& s) {
    s.field("openNote", &NotesManage::openNote);
    s.field("closeNote", &NotesManage::closeNote);
    s.required("papel", &NotesManage::papel);
    s.action("SetText", &NotesManage::SetText);
    s.action("NoteStatus", &NotesManage::NoteStatus);
}

// Fills the paper whether or not the panel is open; opening it is left to NoteStatus.
void NotesManage::SetText(const std::string& texto) {
    if (Text* t = papel.get()) t->text = texto;
}

// Opens or closes the panel and holds the player meanwhile. isOpen_ makes a repeated call do
// nothing, so the lists run once per opening and once per closing. Manager, input, pause menu and
// controller may each be missing; the panel still opens and closes without them.
void NotesManage::NoteStatus(bool read) {
    ManageGame* mg = ManageGame::mg();
    inputMobile* in = mg ? mg->inputMobile.get() : nullptr;
    pausa* pause = mg ? mg->ps.get() : nullptr;
    controlador* c = localController();
    if (read && !isOpen_) {
        runList(openNote);
        isOpen_ = true;
        if (c) c->forceGrounded = true;
        if (in) {
            in->Correr(false);
            in->block = true;
        }
        // This is the flag that the keypad reads as well, so its keys take no presses while a note
        // is open.
        if (pause) pause->GamePaused = true;
        if (myJoystick* j = mg ? mg->joystick.get() : nullptr) j->ResetJoy();
    } else if (!read && isOpen_) {
        if (in) in->block = false;
        isOpen_ = false;
        if (pause) pause->GamePaused = false;
        runList(closeNote);
        if (c) c->forceGrounded = false;
    }
}

void Notas::describe(Schema<Notas>& s) {
    s.required("notesManage", &Notas::notesManage);
    s.field("notas", &Notas::notas);
    s.action("Read", &Notas::Read);
}

void Notas::Read() {
    if (NotesManage* m = notesManage.get()) m->SetText(localized(notas));
}

// Plays at the player's avatar, or at the note's own position when there is none.
void Notes::playPickupSound() {
    ManageGame* mg = ManageGame::mg();
    SoundManager* sm = mg ? mg->sm.get() : nullptr;
    Object* avatar = mg ? mg->jugador.get() : nullptr;
    if (sm)
        sm->PlayClipAtPoint(avatar ? avatar->transform().position() : transform().position(), 1, 0, 0,
                            sm->pickupSound, "efectos", {}, 1);
}

void cinematic::describe(Schema<cinematic>& s) {
    s.field("forceAnim", &cinematic::forceAnim);
    s.field("control", &cinematic::control);
}

void cinematic::onFrame() {
    // The flag stays up for the 5.5 seconds that IAccion waits in total, so pressing the key again
    // during that time starts nothing.
    if (!isExecute_ && Input::of(device()).getKeyDown("c")) startRoutine("IAccion", IAccion());
}

Routine cinematic::IAccion() {
    isExecute_ = true;
    controlador* c = control.get();
    cam* camera = c ? c->camara.get() : nullptr;
    if (camera) camera->forzarIdleAnim = true;
    if (c)
        if (AnimatorComponent* a = c->anim.get()) a->setTrigger("rising");
    if (inputMobile* in = c ? c->inputMobile_.get() : nullptr) {
        in->ForceToStand(true);
        in->Correr(false);
        in->CancelLookBack();
    }
    if (camera) camera->EnterCinematica(20, 3);
    co_await seconds(3);
    // Read again from control, because the controller or its camera may have gone during the three
    // seconds of waiting.
    if (cam* k = control ? control->camara.get() : nullptr) k->ExitCinematica(1, 0, 10);
    co_await seconds(2.5f);
    isExecute_ = false;
}

} // namespace qf
