// One-shot sounds from templates or the caller's values, and ambient sounds at intervals.

#include "engine/audio/audio_source.hpp"
#include "engine/scene/object.hpp"
#include "game/core/game_scene.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/sound_manager.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

namespace qf {
namespace {

ClipRef clip(const char* name) {
    std::string error;
    std::vector<float> samples(4000, 0.2f); // half a second at 8 kHz
    return AudioClip::fromFloats(name, 8000, 1, samples, error);
}

/// A sound manager with one template, "local", at volume 0.8.
SoundManager& makeManager(Scene& scene) {
    // Stays inactive until the templates and the camera are in place, so the manager finds them
    // when it starts.
    Object& root = scene.create("Sounds", nullptr, false);
    Object& templates = scene.create("Templates", &root.transform());
    AudioSource& local = scene.create("local", &templates.transform()).add<AudioSource>();
    local.playOnAwake = false;
    local.volume = 0.8f;
    local.minDistance = 2;
    local.maxDistance = 20;
    local.spatialBlend = 1;
    SoundManager& sm = root.add<SoundManager>();
    Object& camera = scene.create("Cam");
    camera.transform().setPosition(Vec3(5, 1, 0));
    sm.camara = Ref<Object>(camera);
    root.setActive(true);
    return sm;
}

// The members depend on each other in this order: the manager is built in the device's scene while
// the scope holds that device current.
struct Sounds : ::testing::Test {
    test::TestDevice d;
    DeviceScope scope{d.device()};
    SoundManager& sm = makeManager(d.scene());
    ClipRef a = clip("a"), b = clip("b");
};

// A position of zero means "at the camera", here (5, 1, 0). The clip lasts half a second, so the
// object is still there after 0.4 seconds and gone after 0.6.
TEST_F(Sounds, AtTheZeroPointASoundPlaysAtTheCameraAndGoesWhenItEnds) {
    Object* o = sm.PlayClipAtPointOut(Vec3(0), 1, 1, 10, {}, "", a, 1, true, false);
    ASSERT_TRUE(o);
    Ref<Object> sound(o);
    EXPECT_EQ(o->transform().position(), Vec3(5, 1, 0));
    AudioSource* s = o->get<AudioSource>();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->spread, 180);
    d.run(0.4f);
    EXPECT_TRUE(sound);
    d.run(0.2f);
    EXPECT_FALSE(sound);
}

// With two clips, barring the last one forces the other. A list of one has no alternative, so its
// clip plays even right after itself.
TEST_F(Sounds, AListNeverRepeatsItsLastClipAndASingleClipAlwaysPlays) {
    auto played = [&](const std::vector<ClipRef>& list) {
        return sm.PlayClipAtPointOut(Vec3(1), 1, 1, 10, list, "", nullptr, 1, true, false)
            ->get<AudioSource>()
            ->clip;
    };
    for (int i = 0; i < 6; ++i) {
        ClipRef first = played({a, b});
        EXPECT_NE(played({a, b}), first);
        EXPECT_EQ(played({b}), b);
    }
    // An empty list with no single clip still returns an object, only without a clip.
    EXPECT_EQ(played({}), nullptr);
}

TEST_F(Sounds, VolumesComeFromTheCallerOrTheTemplate) {
    struct Case {
        float caller;
        bool force;
        float heard;
    };
    // A caller's 0 means "use the template", hence 0.8; any other value wins, as 0.3 does. The
    // force flag makes the 0 count as real silence. The distances and blend are passed as 0 and so
    // come from the template.
    for (Case c : {Case{0, false, 0.8f}, Case{0.3f, false, 0.3f}, Case{0, true, 0}}) {
        Object* o = sm.PlayClipAtPointOut(Vec3(1), c.caller, 0, 0, {}, "local", a, 0, true, c.force);
        AudioSource* s = o->get<AudioSource>();
        EXPECT_EQ(s->volume, c.heard) << c.caller << " " << c.force;
        EXPECT_EQ(s->minDistance, 2);
        EXPECT_EQ(s->maxDistance, 20);
        EXPECT_EQ(s->spatialBlend, 1);
    }
}

TEST_F(Sounds, WithoutPlayingTheObjectKeepsItsClipAndStays) {
    Object* o = sm.PlayClipAtPointOut(Vec3(1), 1, 1, 10, {}, "local", a, 1, false, false);
    Ref<Object> kept(o);
    // Four times the clip's length, so an object that was going to remove itself would be gone by
    // now.
    d.run(2);
    ASSERT_TRUE(kept);
    EXPECT_EQ(o->get<AudioSource>()->clip, a);
    EXPECT_FALSE(o->get<AudioSource>()->isPlaying());
}

TEST(RandomSoundLoop, PlaysAtOnceThenEveryIntervalAndStops) {
    test::GameContent content;
    test::TestDevice d;
    DeviceScope scope(d.device());
    SoundManager& sm = makeManager(d.scene());
    // The random sound is given no manager of its own; the game manager is handed this one before
    // it starts.
    test::buildGameScene(d.device(), content,
                         {.configure = [&](ManageGame& mg) { mg.sm = Ref<SoundManager>(sm); }});
    Object& holder = d.scene().create("Drip");
    Object& sounds = d.scene().create("DripSounds");
    RandomSound& r = holder.add<RandomSound>();
    r.sonido = {clip("drip")};
    r.timeInterval = 2;
    r.noRandomTimeInterval = true;
    r.beginWithSound = true;
    r.parent = Ref<Object>(sounds);
    d.frames(1);
    r.HandleEjecutar();
    r.HandleEjecutar(); // already running: one loop only
    std::vector<int> playing;
    // Sounds start at about 0, 2 and 4 seconds and last half a second each. The samples fall
    // alternately inside a sound and in the silence after it, and a second loop would show as a
    // count of 2.
    for (float at : {0.1f, 1.0f, 2.15f, 3.0f, 4.2f}) {
        while (d->time().time < at)
            d.frames(1);
        playing.push_back(sounds.transform().childCount());
    }
    EXPECT_EQ(playing, (std::vector<int>{1, 0, 1, 0, 1}));
    r.StopHandleEjecutar();
    EXPECT_FALSE(r.ejecutando);
    // Stopped at about 4.2 seconds. Running on to 7.2 passes the next start at 6 and lets the
    // sound already playing end, so nothing may be left.
    d.run(3);
    EXPECT_EQ(sounds.transform().childCount(), 0);
}

} // namespace
} // namespace qf
