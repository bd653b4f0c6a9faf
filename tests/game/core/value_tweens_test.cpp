// Fades, volume and listener tweens on real interface and sound components.

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/scene/object.hpp"
#include "engine/ui/graphic.hpp"
#include "game/core/value_tweens.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

namespace qf {
namespace {

// 8000 * 10 samples at a rate of 8000 on one channel make ten seconds of sound. No run in these
// tests lasts that long, so a source that falls silent was stopped by its tween and not by the
// clip's end.
ClipRef longClip() {
    std::string error;
    std::vector<float> samples(8000 * 10, 0.1f);
    return AudioClip::fromFloats("hum", 8000, 1, samples, error);
}

struct Tweens : ::testing::Test {
    test::TestDevice d;
    DeviceScope scope{d.device()};
};

TEST_F(Tweens, AFadeToZeroEndsExactlyAtZeroAndHidesTheImage) {
    Object& o = d.scene().create("Fader");
    Image& image = o.add<Image>();
    SetFade& fade = o.add<SetFade>();
    fade.fade = Ref<Image>(image);
    fade.TimeToReach(1);
    fade.StartToReachAmount(0);
    d.run(0.5f);
    EXPECT_GT(image.color.w, 0.3f);
    EXPECT_LT(image.color.w, 0.7f);
    d.run(0.6f);
    EXPECT_EQ(image.color.w, 0);
    EXPECT_FALSE(image.enabled());

    fade.StartToReachAmount(0); // already there: nothing, not even enabling
    d.frames(2);
    EXPECT_FALSE(image.enabled());

    // A call made while inactive must not wait for the object to come back: 1.5 s after
    // reactivation is longer than the one-second fade, so a postponed start would show in the
    // alpha.
    o.setActive(false);
    fade.StartToReachAmount(1); // inactive: nothing
    o.setActive(true);
    d.run(1.5f);
    EXPECT_EQ(image.color.w, 0);
}

TEST_F(Tweens, AVolumeTweenToZeroStopsOrDestroys) {
    for (bool destruir : {false, true}) {
        Object& o = d.scene().create("Hum", nullptr, false);
        AudioSource& source = o.add<AudioSource>();
        source.clip = longClip();
        source.volume = 0.8f;
        source.loop = true;
        SetVolume& volume = o.add<SetVolume>();
        volume.destruir = destruir;
        volume.TimeToReach = 0.5f;
        o.setActive(true);
        // In the destroying round the object and its source are gone after the fade. The Ref can
        // still be asked then, while the plain reference source may be read only in the other
        // branch.
        Ref<Object> alive(o);
        ASSERT_TRUE(source.isPlaying());
        volume.SetVolumeTo(0);
        d.run(0.25f);
        EXPECT_LT(source.volume, 0.8f);
        d.run(0.5f);
        if (destruir) {
            EXPECT_FALSE(alive);
        } else {
            ASSERT_TRUE(alive);
            EXPECT_FALSE(source.isPlaying());
        }
    }
}

TEST_F(Tweens, ABlockedVolumeKeepsItsBaseWhileMultiplierAndDistanceMove) {
    Object& o = d.scene().create("Hum", nullptr, false);
    AudioSource& source = o.add<AudioSource>();
    source.clip = longClip();
    source.volume = 1;
    source.maxDistance = 10;
    SetVolume& volume = o.add<SetVolume>();
    o.setActive(true);
    // With the base blocked at 1 and the multiplier ending at 0.5, the source must play at 1 * 0.5
    // = 0.5. Had SetVolumeTo(0.2f) got through, the product would be 0.1.
    volume.Block(true);
    volume.SetTimeToReach(0.2f);
    volume.SetVolumeTo(0.2f);
    volume.SetTimeToReachModifier(0.2f);
    volume.SetModifierValue(0.5f);
    volume.SetTimeToReachDis(0.2f);
    volume.SetDisTo(30);
    d.run(0.5f);
    EXPECT_EQ(volume.baseVolume(), 1);
    EXPECT_EQ(volume.multiplier(), 0.5f);
    EXPECT_EQ(source.volume, 0.5f);
    EXPECT_EQ(source.maxDistance, 30);
}

TEST_F(Tweens, TheListenerPassesTheMiddleAndEndsOnTarget) {
    SetListener& l = d.scene().create("Ears").add<SetListener>();
    AudioListener::setVolume(d.device(), 1);
    l.SetTimeToReach(2);
    l.SetAudioListener(0.2f);
    d.run(1);
    // Going from 1 to 0.2 in two seconds, the middle is 0.6 after one. The tolerance covers a
    // frame more or less, but the end value must be exact.
    EXPECT_NEAR(AudioListener::volume(d.device()), 0.6f, 0.03f);
    d.run(1.1f);
    EXPECT_EQ(AudioListener::volume(d.device()), 0.2f);
}

} // namespace
} // namespace qf
