#pragma once
// The small pieces that a level's scripted start and end use from its event lists: camera
// points and vignette fades, a tap-to-skip, the head that turns to the camera at the ending, and
// the menu's flickering vignette.

#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

#include <string>
#include <vector>

namespace qf {

class Button;
class Eventos;
class PostProcessing;

/// A point the camera can be parented to.
struct SetPositionCamara {
    static void describe(Record<SetPositionCamara>& r);
    std::string name;
    int id = 0;
    Ref<Object> target;
    /// Makes `camera` the point's child, at its origin.
    void SetPos(Object& camera) const;
};

/// Camera points and vignette fades of a level's start.
class StartManage : public Component {
public:
    static void describe(Schema<StartManage>& s);
    Ref<Object> cam;
    std::vector<SetPositionCamara> managePos;
    float timeVignetteAmount = 0, timeVignetteSoftness = 0;
    Ref<PostProcessing> effect;

    void ChangeCameraPos(int id);
    void TimeToReachVignetteAmount(float time) { timeVignetteAmount = time; }
    void TimeToReachVignetteSoftness(float time) { timeVignetteSoftness = time; }
    void VignetteAmount(float value);
    void VignetteSoftness(float value);

protected:
    void onStart() override;

private:
    Routine IVignette(bool amount, float target);
};

/// A tap anywhere that skips, once, while offered.
class SkipButton : public Component {
public:
    static void describe(Schema<SkipButton>& s);
    Ref<Eventos> Show;
    bool show = false;
    Ref<Button> button;
    bool UseThis = false;

    void StatusButton(bool b) { show = b; }
    void UseSkipButton(bool b) { UseThis = b; }

protected:
    void onFrame() override;
};

/// Turns a character's head to the camera at the ending.
class EndManage : public Component {
public:
    static void describe(Schema<EndManage>& s);
    Ref<Object> lookAtTarget;
    Ref<Object> camara;

    void LookAtTarget();
};

/// The main menu's vignette, whose softness changes at random moments.
class MenuEffect : public Component {
public:
    static void describe(Schema<MenuEffect>& s);
    Ref<PostProcessing> effect;
    Vec2 RandomBetweenTwoValue{0.3f, 0.6f};
    Vec2 ChangeValue{0.05f, 0.4f};
    double tiempo = 0;

protected:
    void onStart() override;
    void onFrame() override;

private:
    double nextChange();
};

} // namespace qf
