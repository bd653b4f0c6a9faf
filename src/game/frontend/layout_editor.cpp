/*
 * Lets the player lay out the on-screen controls and keeps the result in the device's settings
 * store. Slider and pointer events reach the editor screen, which passes them to the selected
 * control; the control applies them to its root objects and writes them out when asked to save.
 * Loading has to come first, since it finds the root objects and records the original size and
 * position that scaling and reset start from. Positions set by loading, dragging or the editor's
 * scaling go through one clamping function, which a small component also applies to other elements
 * when they are enabled. A separate component recolours images and texts and can undo it.
 */
#include "game/frontend/layout_editor.hpp"

#include "engine/input/input.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "game/core/localized.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace qf {
namespace {

Vec2 screenOf(Device& device) {
    return {static_cast<float>(device.app().screenWidth()), static_cast<float>(device.app().screenHeight())};
}

// The scale a rectangle's canvas units take on the screen.
Vec2 scaleOn(const RectTransform& rt) {
    // Compares the rectangle's own size with its size on the screen: 100 units wide drawn 150
    // pixels wide gives 1.5.
    const Rect r = rt.rect();
    const Rect s = rt.screenRect();
    // An empty rectangle has no ratio to measure; a scale of 1 avoids the division by zero.
    if (r.size().x <= 0 || r.size().y <= 0) return Vec2(1);
    return {s.size().x / r.size().x, s.size().y / r.size().y};
}

} // namespace

// `pos` is taken as the rectangle's centre, so half the scaled size is kept free at each edge.
// With a size of 100, a scale of 2 and a screen 1920 wide, hw is 100 and x stays within 100 to
// 1820.
Vec2 clampIntoScreen(Vec2 pos, Vec2 size, Vec2 scale, Vec2 screen) {
    const float hw = size.x * scale.x * 0.5f;
    const float hh = size.y * scale.y * 0.5f;
    // A rectangle wider than the screen is centred on it.
    auto clamp = [](float v, float lo, float hi) {
        // std::clamp is undefined when the lower bound exceeds the upper one, so that case is
        // taken first. A half width of 1200 on a 1920 screen gives bounds 1200 and 720, whose mean
        // is 960, the middle of the screen.
        return lo > hi ? (lo + hi) * 0.5f : std::clamp(v, lo, hi);
    };
    return {clamp(pos.x, hw, screen.x - hw), clamp(pos.y, hh, screen.y - hh)};
}

// --- the control -------------------------------------------------------------------------------

void SettingButton::describe(Schema<SettingButton>& s) {
    s.field("rootBut", &SettingButton::rootBut);
    s.field("childBut", &SettingButton::childBut);
    s.field("NameButton", &SettingButton::NameButton);
    s.field("traductor", &SettingButton::traductor);
    s.field("escala", &SettingButton::escala);
    s.field("transparencia", &SettingButton::transparencia);
    s.field("Seleccionado", &SettingButton::Seleccionado);
    s.field("Deseleccionado", &SettingButton::Deseleccionado);
}

// Only the first entry of rootBut counts: it stands for the whole control when a position is read,
// stored or dragged. An empty list, a dead reference or an object without a RectTransform gives
// null, which callers must check.
RectTransform* SettingButton::firstRect() const {
    Object* first = rootBut.empty() ? nullptr : rootBut.front().get();
    return first ? first->get<RectTransform>() : nullptr;
}

void SimpleButton::describe(Schema<SimpleButton>& s) {
    s.field("alpha", &SimpleButton::alpha);
    s.field("rootPaths", &SimpleButton::rootPaths);
}

// An object named "Jump" stores its transparency under "JumpT" and its x under "JumpPX". Controls
// with equal object names would therefore share one stored layout, and renaming the object loses
// the saved one.
std::string SimpleButton::key(const char* suffix) const {
    return object().name() + suffix;
}

void SimpleButton::Cargar() {
    // Loading works once per component. A second run would add the objects of rootPaths again and
    // record the already scaled size as the original.
    if (wasReload) return;
    wasReload = true;
    // The paths are resolved before firstRect is asked, so a control that has no rootBut entries
    // of its own still gets a first rectangle.
    for (const std::string& path : rootPaths)
        if (Object* o = scene().find(path)) rootBut.emplace_back(o);
    RectTransform* first = firstRect();
    // Taken before the stored scale and position are applied; Escalar multiplies this size and
    // Reset returns to this position.
    if (first) {
        originalSize = first->size();
        originalPos = first->screenPosition();
    }
    SettingsStore& store = device().settings();
    Transparencia(store.getFloat(key("T"), 1));
    std::vector<RectTransform*> rects;
    // With nothing stored the amount is 0, which means the original size. The list of resized
    // rectangles is not needed here because the position is clamped further down.
    Escalar(store.getFloat(key("E"), 0), rects);
    if (!first) return;
    const Vec2 current = first->screenPosition();
    // Each coordinate falls back to where the control stands now, so a control that was never
    // saved keeps its place apart from the clamping.
    Vec2 stored{store.getFloat(key("PX"), current.x), store.getFloat(key("PY"), current.y)};
    // A layout saved on a larger screen comes back inside this one.
    stored = clampIntoScreen(stored, first->size(), scaleOn(*first), screenOf(device()));
    Mover(stored);
}

void SimpleButton::Seleccionar(std::string& name) {
    // The caller gets the display name through the parameter, then the control's own selection
    // actions run.
    name = localized(traductor);
    Seleccionado.invoke();
}

void SimpleButton::Deseleccionar() {
    Deseleccionado.invoke();
}

// All roots receive the same screen position; offsets between them are not kept. The value is
// applied as given, so clamping is up to the caller.
void SimpleButton::Mover(Vec2 newPos) {
    for (const Ref<Object>& r : rootBut)
        if (Object* o = r.get())
            if (RectTransform* rt = o->get<RectTransform>()) rt->setScreenPosition(newPos);
}

// The amount is an offset from the full size, not a factor: 0.25 turns 100 x 80 into 125 x 100,
// and 0 restores the original. `rects` is emptied and then holds the resized rectangles, so that
// the caller can bring them back inside the screen.
void SimpleButton::Escalar(float amount, std::vector<RectTransform*>& rects) {
    escala = amount;
    rects.clear();
    for (const Ref<Object>& r : rootBut)
        if (Object* o = r.get())
            if (RectTransform* rt = o->get<RectTransform>()) {
                // Computed from originalSize and not from the present size, so that repeated
                // slider changes do not multiply up.
                rt->setSize(originalSize * (1 + amount));
                rects.push_back(rt);
            }
}

void SimpleButton::Transparencia(float amount) {
    transparencia = amount;
    // The graphic shows at `alpha` times the player's factor. The factor lives in a group of its
    // own: what else sets the graphic's alpha (a HUD button's press look, the stick's fade) then
    // changes only its own part and keeps the player's.
    auto fade = [&](const Ref<Object>& r) {
        Object* o = r.get();
        if (!o) return;
        // An Image is preferred, a Text is the second choice, and an object with neither is left
        // as it is.
        Graphic* g = o->get<Image>();
        if (!g) g = o->get<Text>();
        if (!g) return;
        // With an alpha of 0.2 and a factor of 0.5 the graphic shows at 0.1.
        g->color.w = alpha;
        CanvasGroup* group = o->get<CanvasGroup>();
        // The group is added on the first fade and found again on later ones, so an object does
        // not collect several.
        if (!group) group = &o->add<CanvasGroup>();
        group->alpha = amount;
    };
    for (const Ref<Object>& r : rootBut)
        fade(r);
    // Children take part in the fade only; moving and resizing touch the roots alone.
    for (const Ref<Object>& r : childBut)
        fade(r);
}

// Writes the values currently applied under the keys that Cargar reads. The position is in screen
// pixels, and it is left out when there is no first rectangle.
void SimpleButton::Guardar() {
    SettingsStore& store = device().settings();
    store.setFloat(key("T"), transparencia);
    store.setFloat(key("E"), escala);
    if (RectTransform* first = firstRect()) {
        const Vec2 at = first->screenPosition();
        store.setFloat(key("PX"), at.x);
        store.setFloat(key("PY"), at.y);
    }
}

// Changes only what is on the screen. The stored layout stays until Guardar writes the reset
// values over it.
void SimpleButton::Reset() {
    Transparencia(1);
    std::vector<RectTransform*> rects;
    Escalar(0, rects);
    Mover(originalPos);
}

// --- the editor --------------------------------------------------------------------------------

void CustomizeButton::describe(Schema<CustomizeButton>& s) {
    s.field("tittle", &CustomizeButton::tittle);
    s.field("canvas", &CustomizeButton::canvas);
    s.field("buttons", &CustomizeButton::buttons);
    s.field("transparencia", &CustomizeButton::transparencia);
    s.field("escala", &CustomizeButton::escala);
    s.action("SeleccionarBoton", &CustomizeButton::SeleccionarBoton);
    s.action("Transparencia", &CustomizeButton::Transparencia);
    s.action("Escala", &CustomizeButton::Escala);
    s.action("Guardar", &CustomizeButton::Guardar);
    s.action("Reset", &CustomizeButton::Reset);
    s.action("Cargar", &CustomizeButton::Cargar);
}

// Applies the stored layouts as soon as the screen is created, before a control can be selected.
void CustomizeButton::onCreate() {
    Cargar();
}

void CustomizeButton::Cargar() {
    for (const Ref<SettingButton>& b : buttons)
        if (SettingButton* button = b.get()) button->Cargar();
}

// The match is exact, the first one in list order wins, and an unknown name gives null.
SettingButton* CustomizeButton::GetButton(std::string_view id) const {
    for (const Ref<SettingButton>& b : buttons)
        if (SettingButton* button = b.get(); button && button->NameButton == id) return button;
    return nullptr;
}

// Deselects every control and not just the current one, so the deselection actions also run on
// controls that were not selected.
void CustomizeButton::ResetButton() {
    for (const Ref<SettingButton>& b : buttons)
        if (SettingButton* button = b.get()) button->Deseleccionar();
}

void CustomizeButton::showValues() {
    // With nothing selected the sliders keep their values.
    SettingButton* selected = actualSelected.get();
    if (!selected) return;
    // Read both first: setting a slider runs its change action, which applies it.
    const float t = selected->transparencia, e = selected->escala;
    if (Slider* s = transparencia.get()) s->setValue(t);
    if (Slider* s = escala.get()) s->setValue(e);
}

void CustomizeButton::SeleccionarBoton(const std::string& idName) {
    // Runs before the lookup, so an unknown name still clears the highlight. The selection then
    // becomes empty and the title keeps its last text.
    ResetButton();
    SettingButton* found = GetButton(idName);
    actualSelected = found ? Ref<SettingButton>(found) : Ref<SettingButton>();
    if (!found) return;
    std::string name;
    found->Seleccionar(name);
    if (Text* t = tittle.get()) t->text = name;
    // Comes after actualSelected is set, because the slider actions it triggers act on the
    // selected control.
    showValues();
}

void CustomizeButton::Transparencia(float value) {
    if (SettingButton* selected = actualSelected.get()) selected->Transparencia(value);
}

// A control near an edge can grow past it, so each resized rectangle is clamped again at its new
// size.
void CustomizeButton::Escala(float amount) {
    SettingButton* selected = actualSelected.get();
    if (!selected) return;
    std::vector<RectTransform*> rects;
    selected->Escalar(amount, rects);
    for (RectTransform* rt : rects)
        rt->setScreenPosition(LimitarPosicion(rt->screenPosition(), *rt));
}

void CustomizeButton::Guardar() {
    for (const Ref<SettingButton>& b : buttons)
        if (SettingButton* button = b.get()) button->Guardar();
}

void CustomizeButton::Reset() {
    for (const Ref<SettingButton>& b : buttons)
        if (SettingButton* button = b.get()) button->Reset();
    // Brings the sliders in line with the reset control. Their change actions then apply the same
    // 1 and 0 once more, which alters neither fade nor size.
    showValues();
}

Vec2 CustomizeButton::LimitarPosicion(Vec2 pos, RectTransform& rect) const {
    Vec2 scale(1);
    // An assigned canvas supplies one scale for both axes; otherwise the scale is measured from
    // the rectangle itself.
    if (const Canvas* c = canvas.get())
        scale = Vec2(c->scale());
    else
        scale = scaleOn(rect);
    return clampIntoScreen(pos, rect.size(), scale, screenOf(device()));
}

void CustomizeButton::onPointerDown(PointerEventData& data) {
    // -1 means that no pointer is held. The first finger keeps the drag until it is lifted, and
    // further presses are ignored.
    if (idPointer != -1) return;
    idPointer = data.pointerId;
    SettingButton* selected = actualSelected.get();
    RectTransform* first = selected ? selected->firstRect() : nullptr;
    if (!first) return;
    // The drag is worked out from these two points: where the control stood and where the finger
    // touched.
    actualPos = first->screenPosition();
    startPos = data.position;
}

void CustomizeButton::onDrag(PointerEventData& data) {
    if (data.pointerId != idPointer) return;
    // A second finger holds the control still until only one is left.
    if (device().app().isMobile() && Input::of(device()).touchCount() != 1) return;
    SettingButton* selected = actualSelected.get();
    RectTransform* first = selected ? selected->firstRect() : nullptr;
    if (!first) return;
    // The offset is measured from the press and not from the last event, so clamping leaves no
    // lasting error: a finger that went past the edge and returns finds the control where it was
    // under it. A control at (480, 310), pressed at (500, 300) and dragged to (550, 280), goes to
    // (530, 290).
    endPos = data.position - startPos;
    const Vec2 at = LimitarPosicion(actualPos + endPos, *first);
    // The base class's Mover does nothing, so for such a control this line alone does the move.
    first->setScreenPosition(at);
    selected->Mover(at);
}

void CustomizeButton::onPointerUp(PointerEventData& data) {
    // Lifting another finger does not end the drag.
    if (data.pointerId == idPointer) idPointer = -1;
}

// --- helpers -----------------------------------------------------------------------------------

void FixPos::describe(Schema<FixPos>& s) {
    s.field("canvas", &FixPos::canvas);
}

// Corrects the position once at each enabling; later movement is not watched.
void FixPos::onEnable() {
    RectTransform* rt = object().get<RectTransform>();
    if (!rt) return;
    const Vec2 scale = canvas ? Vec2(canvas->scale()) : scaleOn(*rt);
    rt->setScreenPosition(clampIntoScreen(rt->screenPosition(), rt->size(), scale, screenOf(device())));
}

void SetColor::describe(Schema<SetColor>& s) {
    s.field("butCol", &SetColor::butCol);
    s.field("textCol", &SetColor::textCol);
    s.action("Color", &SetColor::Color);
    s.action("ReturnOriginalColor", &SetColor::ReturnOriginalColor);
}

// Dead references are skipped, so each list is packed and holds one colour for each live entry, in
// list order.
void SetColor::save() {
    butList.clear();
    textList.clear();
    for (const Ref<Image>& i : butCol)
        if (Image* img = i.get()) butList.push_back(img->color);
    for (const Ref<Text>& t : textCol)
        if (Text* text = t.get()) textList.push_back(text->color);
}

void SetColor::Color(const std::string& hexColor) {
    // The colours have to be saved before the loops below overwrite them.
    save();
    const Vec4 c = GetColor(hexColor);
    for (const Ref<Image>& i : butCol)
        if (Image* img = i.get()) img->color = Vec4(c.x, c.y, c.z, img->color.w);
    for (const Ref<Text>& t : textCol)
        if (Text* text = t.get()) text->color = Vec4(c.x, c.y, c.z, text->color.w);
}

// Puts back red, green and blue but keeps the present alpha, so a fade made in the meantime
// survives. The lists are emptied at the end, which makes a second call do nothing.
void SetColor::ReturnOriginalColor() {
    size_t k = 0;
    for (const Ref<Image>& i : butCol)
        if (Image* img = i.get(); img && k < butList.size()) {
            // k advances on live entries only, as in save, so colours and objects line up as long
            // as the same references are alive.
            const Vec4 c = butList[k++];
            img->color = Vec4(c.x, c.y, c.z, img->color.w);
        }
    k = 0;
    for (const Ref<Text>& t : textCol)
        if (Text* text = t.get(); text && k < textList.size()) {
            const Vec4 c = textList[k++];
            text->color = Vec4(c.x, c.y, c.z, text->color.w);
        }
    butList.clear();
    textList.clear();
}

// Takes up to six digits with or without '#': "#FF8000" gives 1, about 0.502 and 0. A channel
// whose two digits are missing becomes 0, so "FF80" has no blue, and anything after the sixth
// digit is ignored. Alpha is fixed at 1.
Vec4 SetColor::GetColor(std::string_view hex) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    auto pair = [&](size_t at) {
        return hex.size() >= at + 2 ? HexToFloatNormalized(hex.substr(at, 2)) : 0.0f;
    };
    return {pair(0), pair(2), pair(4), 1};
}

// Reads as far as the digits go: "1G" gives 1. Text that does not start with a number, or a value
// too large for int, gives 0. A "0x" prefix is not understood; reading stops at the x and yields
// 0.
int SetColor::HexToDec(std::string_view hex) {
    int value = 0;
    auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
    (void)end;
    return ec == std::errc() ? value : 0;
}

// Pads to two upper-case digits, so 10 becomes "0A"; values above 255 come out longer.
std::string SetColor::DecToHex(int value) {
    return fmt::format("{:02X}", value);
}

float SetColor::HexToFloatNormalized(std::string_view hex) {
    return static_cast<float>(HexToDec(hex)) / 255.0f;
}

// Rounds to the nearest step instead of cutting off: 1 gives "FF" and 0.25, which is 63.75, gives
// "40". The input is not limited to the range 0 to 1.
std::string SetColor::FloatNormalizedToHex(float value) {
    return DecToHex(static_cast<int>(std::nearbyint(value * 255.0f)));
}

} // namespace qf
