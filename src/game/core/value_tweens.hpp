#pragma once
// Components that move one value to a target over a set time: an interface alpha, a scale, a
// sound's volume and reach, and the listener's volume. A new target starts from the present value.

#include "engine/audio/audio_clip.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

#include <vector>

namespace qf {

class Image;
class Text;
class CanvasGroup;
class AudioSource;

/// A value on its way to a target.
struct BaseReachAmount {
    float amount = 0;
    float amountToReach = 0;
    float timeToReach = 0;
};

/// Fades an image, else a text, else a group of interface elements.
class SetFade : public Component {
public:
    static void describe(Schema<SetFade>& s);
    Ref<Image> fade;
    Ref<Text> text;
    Ref<CanvasGroup> cg;

    void TimeToReach(float seconds) { fadeReach.timeToReach = seconds; }
    void StartToReachAmount(float amount);
    void SetAlpha(float alpha);
    float alpha() const;

private:
    Routine ReachAmount();
    BaseReachAmount fadeReach;
};

/// Scales an object uniformly.
class SetScale : public Component {
public:
    static void describe(Schema<SetScale>& s);
    Ref<Object> obj;

    void SetTimeToReach(float seconds) { scaleObj.timeToReach = seconds; }
    void StartReachScale(float amount);

protected:
    void onDisable() override;

private:
    Routine IReachScale();
    BaseReachAmount scaleObj;
};

/// A sound's volume as a base volume times a multiplier, and its hearing distance.
class SetVolume : public Component {
public:
    static void describe(Schema<SetVolume>& s);
    float TimeToReach = 0;
    float volume = 0;
    bool destruir = false;
    bool autoSetVol = false;
    std::vector<ClipRef> audio; // 0 for a male player character, 1 for a female one

    void SetVolumeTo(float target);
    void SetTimeToReach(float seconds) { TimeToReach = seconds; }
    void SetModifierValue(float value);
    void SetTimeToReachModifier(float seconds) { modifier.timeToReach = seconds; }
    void SetDisTo(float distance);
    void SetTimeToReachDis(float seconds) { timeToReachDis = seconds; }
    /// Blocked, later base-volume changes do nothing.
    void Block(bool b) { block = b; }

    float baseVolume() const { return sourceVolume; }
    float multiplier() const { return modifierValue; }

protected:
    void onCreate() override;
    void onStart() override;

private:
    Routine SetVolumeTo1(float target);
    Routine ISetModifiereValue();
    Routine SetDis(float target);
    void writeVolume();
    bool block = false;
    float timeToReachDis = 0;
    float modifierValue = 1;
    float sourceVolume = 0;
    Ref<AudioSource> source;
    BaseReachAmount modifier;
};

/// The volume of everything this device plays.
class SetListener : public Component {
public:
    static void describe(Schema<SetListener>& s);
    void SetTimeToReach(float seconds) { TimeToReach = seconds; }
    void SetAudioListener(float amount);

private:
    Routine ISetAudioListener(float target);
    float TimeToReach = 0;
};

} // namespace qf
