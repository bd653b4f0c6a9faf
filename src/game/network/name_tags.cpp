/*
 * Puts name tags on screen above avatars and keeps the list of them. PointerManage copies a
 * template for a player, fills in its target, owner, canvas and camera, and then calls
 * StartTargetPointer, which finds the pointer element and arms the per-frame projection. From then
 * on the tag's afterFrame places it, while the manager removes it, toggles it or hands it another
 * camera. Tags are found by nickname, and a player leaving the room reaches the manager through
 * the event hub. FacingLabel stands apart from all this.
 */
#include "game/network/name_tags.hpp"

#include "engine/render/camera.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/schema.hpp"
#include "engine/scene/transform.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/nickname.hpp"
#include "game/core/templates.hpp"
#include "services/rooms/player.hpp"

#include <algorithm>

namespace qf {

void PointerName::describe(Schema<PointerName>& s) {
    s.field("owner", &PointerName::owner);
    s.field("canvas", &PointerName::canvas);
    s.field("cam", &PointerName::cam);
    s.field("target", &PointerName::target);
    s.field("texto", &PointerName::texto);
    s.action("StartTargetPointer", &PointerName::StartTargetPointer);
    s.action("StopTargetPointer", &PointerName::StopTargetPointer);
}

// The pointer element is a child, so hiding it leaves the tag's own object active and afterFrame
// can show it again.
void PointerName::setShown(bool pointer, bool text) {
    if (RectTransform* r = pointerRectTransform.get()) r->object().setActive(pointer);
    if (Object* t = texto.get()) t->setActive(text);
}

void PointerName::StopTargetPointer() {
    setShown(false, false);
}

// Needs target and owner set beforehand: without a target the tag stays hidden and unarmed, and
// the shown name is built here once, so a later change of owner needs another call.
void PointerName::StartTargetPointer() {
    if (transform().childCount() > 0)
        pointerRectTransform = Ref<RectTransform>(transform().child(0).object().get<RectTransform>());
    StopTargetPointer();
    if (!target) return;
    pointerTarget = true;
    name = "<color=#00ffffff>" + displayNickname(owner) + "</color>";
    if (Text* t = texto ? texto->getInChildren<Text>(true) : nullptr) t->text = name;
}

void PointerName::afterFrame() {
    Canvas* c = canvas.get();
    Rect pixels = c ? c->pixelRect() : Rect{};
    float width = pixels.size().x, height = pixels.size().y;
    Camera* camera = cam.get();
    // Tested every frame, so a tag that loses its target or camera hides, and comes back by itself
    // once it has both again.
    if (!target || !pointerTarget || !camera) {
        StopTargetPointer();
        return;
    }
    setShown(true, true);
    Vec3 at = target->transform().position();
    Vec3 p = camera->worldToViewportPoint(at);
    // Samples a second point 0.2 units along the camera's own up, so the name sits above the
    // target on screen however the camera is tilted.
    Vec3 q = camera->worldToViewportPoint(at + camera->transform().up() * 0.2f);
    // Viewport coordinates run from 0 to 1 across the view, and z is the depth in front of the
    // camera. The target itself is tested here, not the raised point.
    bool inView = p.z > 0 && p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 1;
    Vec3 taken = inView ? q : p;
    bool behind = taken.z < 0;
    if (behind) {
        taken.x = -taken.x;
        taken.y = -taken.y;
    }
    // Viewport to pixels: on a 1920 by 1080 canvas, (0.5, 0.75) becomes (960, 810).
    Vec2 screen(taken.x * width, taken.y * height);
    // The raised point can be off screen while the target is in view: at 1080 high, a y of 1.03
    // gives 1112 and hides the text. The pointer element then keeps its last position.
    if (behind || screen.x < 0 || screen.x > width || screen.y < 0 || screen.y > height) {
        if (Object* t = texto.get()) t->setActive(false);
    } else if (RectTransform* r = pointerRectTransform.get()) {
        r->setScreenPosition(screen);
    }
    if (Text* t = texto ? texto->getInChildren<Text>(true) : nullptr) t->text = name;
}

void FacingLabel::describe(Schema<FacingLabel>&) {}

void FacingLabel::afterFrame() {
    // Takes the camera's rotation instead of aiming at its position, so the label stays parallel
    // to the screen even near the edges.
    if (Camera* camera = Camera::main(device())) transform().setRotation(camera->transform().rotation());
}

void PointerManage::describe(Schema<PointerManage>& s) {
    s.field("pointerName", &PointerManage::pointerName);
    s.field("camara", &PointerManage::camara);
    s.field("rootCanvas", &PointerManage::rootCanvas);
}

void PointerManage::onEnable() {
    if (ManageEvent* hub = ManageEvent::eventos())
        hub->PlayerLeftRoom.subscribe(this, &PointerManage::PlayerLeft);
}

void PointerManage::onDisable() {
    if (ManageEvent* hub = ManageEvent::eventos())
        hub->PlayerLeftRoom.unsubscribe(this, &PointerManage::PlayerLeft);
}

// The local player gets a tag only when forced. Each call adds a tag, even for a name that already
// has one; lookups then find the oldest.
void PointerManage::CreatePointerName(const std::string& namePlayer, Object* target, bool forceCreate) {
    ManageGame* mg = ManageGame::mg();
    if (!mg || !mg->IsMultiplayer || !target) return;
    if (namePlayer == mg->playerName && !forceCreate) return;
    Object* tag = copyTemplate(pointerName, transform().position(), transform().rotation(), &transform());
    if (!tag) return;
    PointerName* pointer = tag->get<PointerName>();
    if (!pointer) return;
    pointers.emplace_back(pointer);
    pointer->target = Ref<Object>(*target);
    pointer->owner = namePlayer;
    pointer->canvas = rootCanvas;
    pointer->cam = camara;
    pointer->StartTargetPointer();
}

PointerName* PointerManage::GetPointerByOnwer(const std::string& id) const {
    for (const Ref<PointerName>& p : pointers)
        if (p && p->owner == id) return p.get();
    return nullptr;
}

void PointerManage::DestroyPointerName(const std::string& idOwner) {
    auto it = std::find_if(pointers.begin(), pointers.end(),
                           [&](const Ref<PointerName>& p) { return p && p->owner == idOwner; });
    if (it == pointers.end()) return;
    // Taken before the erase, which invalidates the iterator and drops the reference it leads to.
    Object& tag = (*it)->object();
    pointers.erase(it);
    scene().destroy(tag);
}

void PointerManage::PlayerLeft(const Player& player) {
    DestroyPointerName(player.nickname);
}

// Acts on the tag's own object, because afterFrame would switch the pointer and text back on. With
// a name given, the first match ends the search.
void PointerManage::PointerStatus(bool status, const std::string& idOwner) {
    for (const Ref<PointerName>& p : pointers)
        if (p && (idOwner.empty() || p->owner == idOwner)) {
            p->object().setActive(status);
            if (!idOwner.empty()) return;
        }
}

// Also kept in camara, so that tags created later start with the new camera.
void PointerManage::ChangeCamara(Camera& cam) {
    camara = Ref<Camera>(cam);
    for (const Ref<PointerName>& p : pointers)
        if (p) p->cam = camara;
}

} // namespace qf
