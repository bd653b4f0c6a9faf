/*
 * Creates the local player's weapons, switches between them and moves the held one with the view.
 * WeaponManage builds its list at start, and the event hub then drives it: item events reach
 * SetWeapon, while fire, reload and aim go to the held weapon. Equipar and Desequipar change some
 * state at once and leave the timed part to routines, so during a switch the old weapon is still
 * leaving while the new one waits for the player's `isWeapon` to clear. WeaponMovement reads the
 * weapon's `apuntando` and `recargando` each frame to choose the pose and zoom.
 */
#include "game/player/weapons.hpp"

#include "engine/animation/animator_components.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/base/log.hpp"
#include "engine/input/input.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/camera_shake.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/sound_manager.hpp"
#include "game/core/templates.hpp"
#include "game/network/data_multiplayer.hpp"
#include "game/player/controlador.hpp"
#include "game/player/inventory.hpp"
#include "game/player/inventory_database.hpp"
#include "game/player/look_camera.hpp"
#include "game/player/player_links.hpp"
#include "game/player/touch_buttons.hpp"
#include "services/rooms/network_view.hpp"

#include <algorithm>

namespace qf {

namespace {

void sendGun(int id) {
    if (DataMultiplayer* dm = localAvatarLink()) dm->SetGun(id);
}

} // namespace

void BulletHole::describe(Record<BulletHole>& r) {
    r.field("name", &BulletHole::name);
    r.field("tags", &BulletHole::tags);
    r.field("bulletHole", &BulletHole::bulletHole);
}

// --- the base ---------------------------------------------------------------------------------

void Weapon::describe(Schema<Weapon>& s) {
    s.field("damage", &Weapon::damage);
    s.field("WeaponIdDataBase", &Weapon::WeaponIdDataBase);
    s.field("AmmoIdDataBase", &Weapon::AmmoIdDataBase);
    s.field("bulletHolePack", &Weapon::bulletHolePack);
    s.field("showWeapon", &Weapon::showWeapon);
    s.field("hideWeapon", &Weapon::hideWeapon);
    s.field("fireWeapon", &Weapon::fireWeapon);
    s.field("volumen", &Weapon::volumen);
    s.field("anim", &Weapon::anim);
    s.action("Shake", &Weapon::Shake);
}

// Copies the manager's `control`, so the manager must have found it first, as its onStart does
// before creating any weapon. An animator already set on the template is kept.
void Weapon::init(WeaponManage& manager) {
    weaponManage = Ref<WeaponManage>(manager);
    control = manager.control;
    if (!anim) anim = Ref<AnimatorComponent>(object().get<AnimatorComponent>());
    weaponMovement = Ref<WeaponMovement>(object().get<WeaponMovement>());
    shake = Ref<ShakeSetting>(object().get<ShakeSetting>());
    ManageGame* mg = ManageGame::mg();
    if (DataBaseInventory* db = mg ? mg->dataBaseIv.get() : nullptr)
        itemWeapon = db->GetObjFromList(WeaponIdDataBase);
}

std::string Weapon::GetBulletHole(const std::string& tag) const {
    for (const BulletHole& b : bulletHolePack)
        if (std::find(b.tags.begin(), b.tags.end(), tag) != b.tags.end()) return b.bulletHole;
    return {};
}

// `block` goes up when a put-away begins and comes down when an equip ends, so the weapon refuses
// use between the two. The comparison with `actualSelect` also rejects a weapon still visible
// after the manager has moved on.
bool Weapon::readyToUse() const {
    controlador* c = control.get();
    WeaponManage* m = weaponManage.get();
    return c && c->isWeapon && !block && !recargando && !haciendo && m && m->actualSelect.get() == this &&
           object().activeSelf();
}

void Weapon::Shake(const std::string& name) {
    if (ShakeSetting* s = shake.get()) s->SendEvent(name);
}

// Equipar activates the object before it is this weapon's turn to appear, so the first child is
// hidden here and IEquipar shows it once the other weapon is gone.
void Weapon::onEnable() {
    if (transform().childCount() > 0) transform().child(0).object().setActive(false);
    recargando = false;
}

// A weapon counts as shown through its whole put-away, because IDesequipar deactivates the object
// as its last step.
bool Weapon::anotherWeaponShown() const {
    WeaponManage* m = weaponManage.get();
    if (!m) return false;
    for (const Ref<Weapon>& r : m->listWeapon)
        if (Weapon* w = r.get(); w && w != this && w->object().activeSelf()) return true;
    return false;
}

AnimatorComponent* Weapon::bodyAnimator() const {
    controlador* c = control.get();
    return c ? c->anim.get() : nullptr;
}

ItemControl* Weapon::ownStack() const {
    Inventario* iv = localInventory();
    return iv ? iv->GetItemControl(WeaponIdDataBase) : nullptr;
}

// The style decides which of the two locks is used, so a lock taken here must be released here as
// well.
void Weapon::lockInventory(bool lock) const {
    Inventario* iv = localInventory();
    if (!iv) return;
    if (equipStyle().missionLock)
        iv->BlockByMision(lock);
    else
        iv->BlockByWeapon(lock);
}

// The coupling lasts until the routine started by the caller resets the look camera.
void Weapon::coupleCamera(Vec3 link) const {
    if (cam* c = lookCamera()) {
        c->SendAngle(10);
        c->SpeedAngleReset(1);
        c->AcoplarAnguloXY(link);
    }
}

void Weapon::playAtWeapon(const std::vector<ClipRef>& clips, float volume, float minD, float maxD) const {
    if (SoundManager* sm = gameSounds())
        sm->PlayClipAtPoint(transform().position(), volume, minD, maxD, clips, "global", {}, 1);
}

Object* Weapon::playAtWeaponOut(const std::vector<ClipRef>& clips, float volume, float minD,
                                float maxD) const {
    SoundManager* sm = gameSounds();
    return sm ? sm->PlayClipAtPointOut(transform().position(), volume, minD, maxD, clips, "global", {}, 1,
                                       true, false)
              : nullptr;
}

void Weapon::Equipar() {
    controlador* c = control.get();
    // An active object means the weapon is out or still being put away; in both cases the call
    // does nothing.
    if (object().activeSelf() || !c || c->haciendo) return;
    beforeShowOrHide();
    object().setActive(true);
    // Taken before the routine, so an equip cut short must give it back.
    lockInventory(true);
    coupleCamera(Vec3(1, 0, 1));
    // The three routines change the same flags, so any still running is stopped before a new one
    // starts.
    stopRoutine("IEquipar");
    stopRoutine("IDesequipar");
    stopRoutine("IRecargar");
    startRoutine("IEquipar", IEquipar());
}

Routine Weapon::IEquipar() {
    // Waits, too, while another weapon is still on its way out: it clears the held flag only as
    // it goes, which would otherwise undo this one's.
    Ref<controlador> player = control;
    // The wait also ends when the player is gone or busy, so it cannot hang on either; the test
    // after it tells those cases from a free hand.
    co_await untilTrue([this, player] {
        controlador* c = player.get();
        return !c || c->haciendo || (!c->isWeapon && !anotherWeaponShown());
    });
    controlador* c = control.get();
    if (!c || c->haciendo) {
        // Busy before the other weapon was away: nothing of this equip may stay behind.
        lockInventory(false);
        if (cam* lc = lookCamera()) lc->Reset();
        // The selection may have moved to another weapon during the wait, so it is cleared only if
        // it is still this one.
        if (WeaponManage* m = weaponManage.get(); m && m->actualSelect.get() == this) m->actualSelect = {};
        object().setActive(false);
        co_return;
    }
    const EquipStyle style = equipStyle();
    // Claimed before the next wait, so the IEquipar of any other weapon keeps waiting from here
    // on.
    c->isWeapon = true;
    if (transform().childCount() > 0) transform().child(0).object().setActive(true);
    sendGun(style.gunId);
    if (AnimatorComponent* body = bodyAnimator()) body->setInteger("gun", style.gunId);
    c->mascara = true;
    haciendo = true;
    if (AnimatorComponent* a = anim.get()) a->play("equip");
    SoundManager* sm = gameSounds();
    // A weapon without its own sounds uses the shared pickup sound; with no sound manager nothing
    // plays.
    playAtWeapon(showWeapon.empty() && sm ? sm->pickupSound : showWeapon, volumen, 5, 10);
    co_await seconds(0.5f);
    // Looked up again because the player may have gone during the half second, which would leave
    // the earlier pointer dangling.
    c = control.get();
    if (!c) co_return;
    c->SetBodyWeapon(true);
    haciendo = false;
    c->mascara = false;
    if (cam* lc = lookCamera()) lc->Reset();
    c->restaurarRotacion = false;
    recargando = false;
    // Undoes the `block` left by the last put-away; from here readyToUse can succeed.
    block = false;
    lockInventory(false);
    if (inputMobile* in = touchButtons()) in->SetActivePack(false, true, style.pack);
}

// Does nothing for a weapon that is not out, so the manager can call it on the whole list. A
// second call during the put-away starts it over.
void Weapon::Desequipar() {
    if (!object().activeSelf()) return;
    beforeShowOrHide();
    apuntando = false;
    if (inputMobile* in = touchButtons()) {
        in->CancelAim();
        in->SetActivePack(false, false, equipStyle().pack);
    }
    // Held until IDesequipar ends, so the inventory stays locked through the whole animation.
    if (Inventario* iv = localInventory()) iv->BlockByWeapon(true);
    coupleCamera(Vec3(1, 0, 0));
    stopRoutine("IEquipar");
    stopRoutine("IDesequipar");
    stopRoutine("IRecargar");
    startRoutine("IDesequipar", IDesequipar());
}

Routine Weapon::IDesequipar() {
    // The id -1 stands for empty hands, both for the other players and for the body animator.
    sendGun(-1);
    if (AnimatorComponent* body = bodyAnimator()) body->setInteger("gun", -1);
    // Cuts off a reload clip that would otherwise play on after the weapon is gone.
    if (Object* s = sonidoRef.get()) {
        if (AudioSource* src = s->get<AudioSource>()) src->stop();
        sonidoRef = {};
    }
    recargando = false;
    SoundManager* sm = gameSounds();
    // Falls back from the hide sounds to the show sounds and then to the shared pickup sound. The
    // last branch yields the empty hide list, so the reference is valid even without a sound
    // manager.
    const std::vector<ClipRef>& clips = !hideWeapon.empty()   ? hideWeapon
                                        : !showWeapon.empty() ? showWeapon
                                        : sm                  ? sm->pickupSound
                                                              : hideWeapon;
    playAtWeapon(clips, volumen, 5, 10);
    block = true;
    haciendo = true;
    if (controlador* c = control.get()) c->mascara = true;
    Ref<AnimatorComponent> animator = anim;
    // The "hide" trigger is set only once the animator has finished any blend under way; a missing
    // animator ends the wait at once.
    co_await untilTrue([animator] { return !animator || !animator->isInTransition(); });
    if (AnimatorComponent* a = anim.get()) a->setTrigger("hide");
    co_await seconds(0.5f);
    controlador* c = control.get();
    if (c) {
        c->SetBodyWeapon(false);
        c->restaurarRotacion = false;
        c->mascara = false;
    }
    if (transform().childCount() > 0) transform().child(0).object().setActive(false);
    if (cam* lc = lookCamera()) lc->Reset();
    haciendo = false;
    // A waiting IEquipar needs both this flag cleared and the object inactive, so these come after
    // the body and the camera are restored. Clearing the flag earlier would let another weapon
    // claim the player while this routine is still changing the same state.
    if (c) c->isWeapon = false;
    if (Inventario* iv = localInventory()) iv->BlockByWeapon(false);
    object().setActive(false);
}

// --- the manager ------------------------------------------------------------------------------

void WeaponManage::describe(Schema<WeaponManage>& s) {
    s.field("weapons", &WeaponManage::weapons);
    s.field("control", &WeaponManage::control);
}

// Without multiplayer, or with no network view on the avatar, it counts as the local one. The
// handlers and the frame update all ask this first, so copies of other players do not react to the
// local buttons.
bool WeaponManage::isOriginalPlayer() const {
    ManageGame* mg = ManageGame::mg();
    if (!mg || !mg->IsMultiplayer) return true;
    NetworkView* v = pv ? pv.get() : object().get<NetworkView>();
    return !v || v->isMine();
}

void WeaponManage::onStart() {
    if (!isOriginalPlayer()) return;
    listWeapon.clear();
    Cam = Ref<cam>(lookCamera());
    if (!control) control = Ref<controlador>(object().get<controlador>());
    log::info("creando armas");
    cam* lc = Cam.get();
    // The weapons hang from the camera's socket, or from the camera itself when it has none. With
    // no camera they are placed at the avatar without a parent.
    Transform* socket = lc && lc->weaponSocket ? &lc->weaponSocket->transform() : nullptr;
    if (!socket && lc) socket = &lc->transform();
    for (const std::string& name : weapons) {
        if (name.empty()) continue;
        Vec3 at = socket ? socket->position() : transform().position();
        Quat rot = socket ? socket->rotation() : transform().rotation();
        Object* copy = copyTemplate(name, at, rot, socket);
        if (!copy) continue;
        Weapon* w = copy->get<Weapon>();
        // Must be inactive before first use, since Equipar takes an active object for a weapon
        // already out.
        copy->setActive(false);
        if (!w) {
            log::error("weapon template {} has no weapon", name);
            continue;
        }
        // Initialised before it joins the list, so whatever GetWeapon finds already has its player
        // and item.
        w->init(*this);
        listWeapon.emplace_back(*w);
    }
}

// Subscribes on copies of other players too; the handlers themselves turn those away. onDisable
// must mirror this list exactly.
void WeaponManage::onEnable() {
    ManageEvent* hub = ManageEvent::eventos();
    if (!hub) return;
    hub->item.subscribe(this, &WeaponManage::SetWeapon);
    hub->Disparar.subscribe(this, &WeaponManage::Disparar);
    hub->Recargar.subscribe(this, &WeaponManage::Recargar);
    hub->Apuntar.subscribe(this, &WeaponManage::Apuntar);
}

void WeaponManage::onDisable() {
    ManageEvent* hub = ManageEvent::eventos();
    if (!hub) return;
    hub->item.unsubscribe(this, &WeaponManage::SetWeapon);
    hub->Disparar.unsubscribe(this, &WeaponManage::Disparar);
    hub->Recargar.unsubscribe(this, &WeaponManage::Recargar);
    hub->Apuntar.unsubscribe(this, &WeaponManage::Apuntar);
}

Weapon* WeaponManage::GetWeapon(int idweapon) const {
    for (const Ref<Weapon>& r : listWeapon)
        if (Weapon* w = r.get(); w && w->WeaponIdDataBase == idweapon) return w;
    return nullptr;
}

// The selection is cleared at once while the put-away animations still run, so the buttons stop
// reaching the old weapon immediately.
void WeaponManage::UnequipAllWeapon() {
    if (!isOriginalPlayer()) return;
    for (const Ref<Weapon>& r : listWeapon)
        if (Weapon* w = r.get()) w->Desequipar();
    actualSelect = {};
}

void WeaponManage::SetWeapon(bool equipar, ItemControl* icon) {
    if (!isOriginalPlayer()) return;
    Weapon* w = icon && icon->item ? GetWeapon(icon->item->id) : nullptr;
    // Taking up an item that is no weapon puts the current weapon away; letting go of such an item
    // changes nothing.
    if (!w) {
        if (equipar) UnequipAllWeapon();
        return;
    }
    if (equipar) {
        // Choosing the selected weapon again must not restart its equip animation.
        if (actualSelect.get() == w) return;
        // The old weapon has to start leaving first, and the selection is set after this call
        // because UnequipAllWeapon clears it.
        UnequipAllWeapon();
        w->Equipar();
        actualSelect = Ref<Weapon>(*w);
        return;
    }
    w->Desequipar();
    if (actualSelect.get() == w) actualSelect = {};
}

// Being selected is not enough: the object must also be active, so a null result covers both empty
// hands and a weapon that is not out.
Weapon* WeaponManage::held() const {
    Weapon* w = actualSelect.get();
    return w && w->object().activeSelf() ? w : nullptr;
}

void WeaponManage::Disparar() {
    if (!isOriginalPlayer()) return;
    if (Weapon* w = held()) w->Disparar();
}

void WeaponManage::Recargar() {
    if (!isOriginalPlayer()) return;
    if (Weapon* w = held()) w->Recargar();
}

void WeaponManage::Apuntar() {
    if (!isOriginalPlayer()) return;
    if (Weapon* w = held()) w->Apuntar();
}

// Passes the aim to the body animator and the body's walk value to the weapon's. The body part
// comes first so that a weapon without an animator still shows the aim on the body.
void WeaponManage::onFrame() {
    if (!isOriginalPlayer()) return;
    Weapon* w = held();
    controlador* c = control.get();
    if (!w || !c) return;
    AnimatorComponent* body = c->anim.get();
    AnimatorComponent* weaponAnim = w->anim.get();
    if (!body) return;
    body->setBool("apuntar", w->apuntando);
    if (!weaponAnim) return;
    // The weapon's "move" takes 0 to 1, so a body value of 1.4 counts as 1. The 0.2 damping below
    // softens starts and stops.
    float walk = std::clamp(body->getFloat(c->parametro), 0.0f, 1.0f);
    weaponAnim->setFloat("move", walk, 0.2f, device().time().deltaTime);
}

// --- the sway ---------------------------------------------------------------------------------

void WeaponMovement::describe(Schema<WeaponMovement>& s) {
    s.field("posX", &WeaponMovement::posX);
    s.field("posY", &WeaponMovement::posY);
    s.field("posZ", &WeaponMovement::posZ);
    s.field("posAimX", &WeaponMovement::posAimX);
    s.field("posAimY", &WeaponMovement::posAimY);
    s.field("posAimZ", &WeaponMovement::posAimZ);
    s.field("aimSpeed", &WeaponMovement::aimSpeed);
    s.field("zoom", &WeaponMovement::zoom);
}

namespace {
// Scales the offset fields into local positions: a `posX` of 2 moves the weapon by 0.12.
constexpr float kOffsetUnit = 0.06f;

// Searches depth first, starting with the object itself, and returns the first match or null.
Object* taggedMainCamera(Transform& t) {
    if (t.object().compareTag("MainCamera")) return &t.object();
    for (Transform* c : t.children())
        if (Object* o = taggedMainCamera(*c)) return o;
    return nullptr;
}
} // namespace

void WeaponMovement::onStart() {
    originalRotation = transform().localRotation();
    // The rest position must be taken before the offset is applied at the end of this method.
    // onFrame adds the offset to it again, so taking it later would count the offset twice.
    originalPos = actualPos = transform().localPosition();
    originalZoom = 60;
    weaponController = Ref<Weapon>(object().get<Weapon>());
    if (Weapon* w = weaponController.get()) {
        w->apuntando = false;
        // Copied once, so the weapon's init must have run by now; with no player here lookingBack
        // stays false.
        control = w->control;
    }
    Transform* root = &transform();
    while (root->parent())
        root = root->parent();
    // The search starts at the top of the hierarchy, since the camera may be above the weapon; the
    // game manager's camera is the fallback.
    Object* camera = taggedMainCamera(*root);
    if (!camera) {
        ManageGame* mg = ManageGame::mg();
        camera = mg ? mg->MainCamara.get() : nullptr;
    }
    if (camera) {
        Cam = Ref<cam>(camera->get<cam>());
        camara = Ref<Camera>(camera->getInChildren<Camera>(true));
    }
    transform().setLocalPosition(actualPos + Vec3(posX, posY, posZ) * kOffsetUnit);
}

bool WeaponMovement::lookingBack() const {
    inputMobile* in = touchButtons();
    bool pose = (in && in->lookback) || Input::of(device()).getKey("l");
    controlador* c = control.get();
    return pose && c && c->isWeapon;
}

// Rotation is eased first, then position and zoom. Both target positions build on `actualPos`,
// which the look-back pose moves, so a change to it shows in the targets from the next frame.
void WeaponMovement::onFrame() {
    Weapon* w = weaponController.get();
    if (!w) return;
    const float dt = device().time().deltaTime;
    defaultPos = actualPos + Vec3(posX, posY, posZ) * kOffsetUnit;
    aimPos = actualPos + Vec3(posAimX, posAimY, posAimZ) * kOffsetUnit;

    if (lookingBack()) {
        targetRotation = fromEuler(Vec3(-50, 60, 0));
        // The step is capped at 1 so that a long frame lands on the pose and does not overshoot: a
        // frame of 0.2 would give 1.4.
        transform().setLocalRotation(
            slerp(transform().localRotation(), targetRotation, std::min(dt * 7, 1.0f)));
        actualPos = lerp(actualPos, Vec3(0.2f, -0.4f, -0.5f), std::clamp(dt * 7, 0.0f, 1.0f));
    } else {
        actualPos = lerp(actualPos, originalPos, std::clamp(dt * 7, 0.0f, 1.0f));
        cam* lc = Cam.get();
        inputAxis = lc ? Vec2(lc->x, lc->y) : Vec2(0);
        // Limits fast looks: an input of (3, 4) becomes (0.6, 0.8), which gives turns of 7.8 and
        // -10.4 below. Shorter inputs pass unchanged.
        if (float len = glm::length(inputAxis); len > 1) inputAxis /= len;
        targetRotation = originalRotation * angleAxis(inputAxis.x * 13, axis::up) *
                         angleAxis(inputAxis.y * -13, axis::right);
        // Aiming drops the sway and returns to the rest rotation, at the faster of the two rates.
        Quat goal = w->apuntando ? originalRotation : targetRotation;
        float rate = w->apuntando ? dt * 5 : dt * 3;
        transform().setLocalRotation(slerp(transform().localRotation(), goal, std::min(rate, 1.0f)));
    }

    // With both flags up, position and zoom stay where they are, though the rotation above still
    // moves.
    if (w->recargando && w->apuntando) return;
    // `moveVelocity`, like `zoomVelocity` below, carries the motion from one frame to the next, so
    // it must stay a member and not become a local.
    transform().setLocalPosition(smoothDamp(transform().localPosition(), w->apuntando ? aimPos : defaultPos,
                                            moveVelocity, aimSpeed, dt));
    if (Camera* c = camara.get())
        c->setFieldOfView(
            smoothDamp(c->fieldOfView, w->apuntando ? zoom : originalZoom, zoomVelocity, aimSpeed, dt));
    if (AnimatorComponent* a = w->anim.get()) a->setBool("apuntar", w->apuntando);
}

void WeaponMovement::CheckWeapon() {
    log::info("aim weapon");
    // Before onStart has filled the reference, the weapon is looked up on the object directly.
    Weapon* w = weaponController ? weaponController.get() : object().get<Weapon>();
    if (!w) return;
    // A press while reloading always ends with the aim off; otherwise each press flips it.
    w->apuntando = w->recargando ? false : !w->apuntando;
}

// Jumps straight to the resting place without smoothing. It starts from `originalPos`, so a shift
// left in `actualPos` by the look-back pose does not count here.
void WeaponMovement::Reset() {
    if (Weapon* w = weaponController.get()) w->apuntando = false;
    transform().setLocalPosition(originalPos + Vec3(posX, posY, posZ) * kOffsetUnit);
}

} // namespace qf
