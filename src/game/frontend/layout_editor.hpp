#pragma once
// The touch-control layout editor: the player moves, resizes and fades the on-screen controls,
// and the layout is kept in the stored settings under each control's object name.

#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"
#include "engine/ui/pointer_events.hpp"

#include <string>
#include <vector>

namespace qf {

class Canvas;
class Image;
class RectTransform;
class Slider;
class Text;

/// An editable on-screen control.
class SettingButton : public Component {
public:
    static void describe(Schema<SettingButton>& s);
    std::vector<Ref<Object>> rootBut;
    std::vector<Ref<Object>> childBut;
    std::string NameButton;
    std::vector<std::string> traductor;
    float escala = 0;
    float transparencia = 1;
    ActionList Seleccionado, Deseleccionado;

    virtual void Cargar() {}
    virtual void Seleccionar(std::string& name) { name.clear(); }
    virtual void Deseleccionar() {}
    virtual void Mover(Vec2 newPos) { (void)newPos; }
    virtual void Escalar(float amount, std::vector<RectTransform*>& rects) {
        (void)amount;
        rects.clear();
    }
    virtual void Transparencia(float amount) { (void)amount; }
    virtual void Guardar() {}
    virtual void Reset() {}

    RectTransform* firstRect() const;
};

/// A control stored as transparency, scale and position under its object's name plus "T",
/// "E", "PX" and "PY".
class SimpleButton : public SettingButton {
public:
    static void describe(Schema<SimpleButton>& s);
    float alpha = 0.2f;
    /// Scene paths of the root objects, looked up when loading, for a control laid on a screen
    /// that its own scene file does not hold (the level's HUD); those the scene lacks are left
    /// out.
    std::vector<std::string> rootPaths;
    Vec2 originalSize{0};
    Vec2 originalPos{0};
    bool wasReload = false;

    void Cargar() override;
    void Seleccionar(std::string& name) override;
    void Deseleccionar() override;
    void Mover(Vec2 newPos) override;
    void Escalar(float amount, std::vector<RectTransform*>& rects) override;
    void Transparencia(float amount) override;
    void Guardar() override;
    void Reset() override;

private:
    std::string key(const char* suffix) const;
};

/// The editor screen: selection by name, the drag, the two sliders, save, load and reset.
class CustomizeButton : public Component,
                        public IPointerDownHandler,
                        public IDragHandler,
                        public IPointerUpHandler {
public:
    static void describe(Schema<CustomizeButton>& s);
    Ref<Text> tittle;
    Ref<Canvas> canvas;
    std::vector<Ref<SettingButton>> buttons;
    Ref<Slider> transparencia, escala;
    Ref<SettingButton> actualSelected;
    int idPointer = -1;
    Vec2 startPos{0}, actualPos{0}, endPos{0};

    void SeleccionarBoton(const std::string& idName);
    void Transparencia(float value);
    void Escala(float amount);
    void Guardar();
    void Reset();
    void Cargar();
    SettingButton* GetButton(std::string_view id) const;
    void ResetButton();
    Vec2 LimitarPosicion(Vec2 pos, RectTransform& rect) const;

    void onPointerDown(PointerEventData& data) override;
    void onDrag(PointerEventData& data) override;
    void onPointerUp(PointerEventData& data) override;

protected:
    void onCreate() override;

private:
    void showValues();
};

/// Keeps a screen element inside the screen, with its whole rectangle, when it is shown.
class FixPos : public Component {
public:
    static void describe(Schema<FixPos>& s);
    Ref<Canvas> canvas;

protected:
    void onEnable() override;
};

/// Recolours a set of images and texts and gives them their colours back.
class SetColor : public Component {
public:
    static void describe(Schema<SetColor>& s);
    std::vector<Ref<Image>> butCol;
    std::vector<Ref<Text>> textCol;
    std::vector<Vec4> butList, textList;

    void Color(const std::string& hexColor);
    void ReturnOriginalColor();

    static Vec4 GetColor(std::string_view hex);
    static int HexToDec(std::string_view hex);
    static std::string DecToHex(int value);
    static float HexToFloatNormalized(std::string_view hex);
    static std::string FloatNormalizedToHex(float value);

private:
    void save();
};

/// The position clamped so that a rectangle of `size` canvas units, scaled by `scale`, stays
/// inside a screen of `screen` pixels.
Vec2 clampIntoScreen(Vec2 pos, Vec2 size, Vec2 scale, Vec2 screen);

} // namespace qf
