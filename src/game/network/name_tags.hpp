#pragma once
// Name tags: a HUD element per player that follows a point on the avatar and shows the player's
// name just above it while the point is on screen; and the label over the avatar's head, which
// turns to whoever looks at it.

#include "engine/scene/component.hpp"

#include <string>
#include <vector>

namespace qf {

class Camera;
class Canvas;
class RectTransform;
struct Player;

/// One tag: projects its target each frame and places its pointer element there.
class PointerName : public Component {
public:
    static void describe(Schema<PointerName>& s);
    std::string owner;
    Ref<Canvas> canvas;
    Ref<Camera> cam;
    Ref<Object> target;
    Ref<RectTransform> pointerRectTransform; // the tag's first child
    Ref<Object> texto;                       // holds the name's text
    bool pointerTarget = false;
    std::string name;

    void StartTargetPointer();
    /// Hides the pointer element and the text.
    void StopTargetPointer();
    void PointerTarget(Object& tar) { target = Ref<Object>(tar); }

protected:
    void afterFrame() override;

private:
    void setShown(bool pointer, bool text);
};

/// Keeps a label in the world turned to this device's camera. A world canvas reads left to right
/// only when seen along its own forward, so one held in the avatar's frame is mirrored to anyone
/// in front of the avatar.
class FacingLabel : public Component {
public:
    static void describe(Schema<FacingLabel>& s);

protected:
    void afterFrame() override;
};

/// Makes and removes the tags by nickname (`ManageGame::pointerM`).
class PointerManage : public Component {
public:
    static void describe(Schema<PointerManage>& s);
    std::string pointerName; // the template of one tag
    Ref<Camera> camara;
    Ref<Canvas> rootCanvas;
    std::vector<Ref<PointerName>> pointers;

    void CreatePointerName(const std::string& namePlayer, Object* target, bool forceCreate);
    void DestroyPointerName(const std::string& idOwner);
    void PlayerLeft(const Player& player);
    /// Shows or hides one player's tag, or every tag when `idOwner` is empty.
    void PointerStatus(bool status, const std::string& idOwner);
    void ChangeCamara(Camera& cam);
    PointerName* GetPointerByOnwer(const std::string& id) const;

protected:
    void onEnable() override;
    void onDisable() override;
};

} // namespace qf
