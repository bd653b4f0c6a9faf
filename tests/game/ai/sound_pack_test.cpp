// A character's sound packs: no clip twice in a row, the wait between plays, the volume
// multiplier and its fade, a switched-off player, and steps that sound of the floor underfoot.

#include "engine/audio/audio_source.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/transform.hpp"
#include "game/ai/sound_pack.hpp"
#include "game/core/game_scene.hpp"
#include "game/core/manage_game.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

#include <set>

namespace qf {
namespace {

// Plays the sound packs of a SoundNpc and reads each result from the object that its last play
// left behind. Clips are made in memory, 800 samples at 8000 a second, so each lasts 0.1 s. The
// fixture builds two sound managers, one for the game scene and one for the character, because the
// plays do not all go through the same one. The body stays inactive until its packs and manager
// are set. The tests then play by pack name, let device time pass where a wait or fade matters,
// and check clip, volume and position.
ClipRef clip(const char* name) {
    std::string error;
    std::vector<float> samples(800, 0.2f);
    return AudioClip::fromFloats(name, 8000, 1, samples, error);
}

// The root is created inactive so that both templates are in place before the SoundManager wakes.
// They must not play on awake, or activating the root would start them.
SoundManager& makeManager(Scene& scene, const char* name) {
    Object& root = scene.create(name, nullptr, false);
    Object& templates = scene.create("Templates", &root.transform());
    for (const char* kind : {"local", "global"}) {
        AudioSource& s = scene.create(kind, &templates.transform()).add<AudioSource>();
        s.playOnAwake = false;
    }
    SoundManager& sm = root.add<SoundManager>();
    root.setActive(true);
    return sm;
}

// Members initialise in the order written: the device and its scope come before the managers and
// the body, which are created in that device's scene.
struct Packs : ::testing::Test {
    test::GameContent content;
    test::TestDevice d;
    DeviceScope scope{d.device()};
    SoundManager& sceneSounds = makeManager(d.scene(), "SceneSounds");
    SoundManager& ownSounds = makeManager(d.scene(), "OwnSounds");
    ClipRef a = clip("a"), b = clip("b"), c = clip("c");
    Object& body = d.scene().create("Body", nullptr, false);
    SoundNpc& voice = body.add<SoundNpc>();

    Packs() {
        test::buildGameScene(d.device(), content,
                             {.configure = [&](ManageGame& mg) { mg.sm = Ref<SoundManager>(sceneSounds); }});
        RandomSoundNpc breath;
        breath.idPackSound = "breath";
        breath.sounds = {a, b, c};
        breath.volumen = 0.5f;
        RandomSoundNpc scream;
        scream.idPackSound = "scream";
        scream.typeSound = TypeSound::Global;
        scream.sounds = {a};
        scream.DelayTime = 2;
        voice.randomSound = {breath, scream};
        voice.sm = Ref<SoundManager>(ownSounds);
        body.transform().setPosition(Vec3(3, 1, 2));
        body.setActive(true);
        d.frames(1);
    }
    // Null until something has played, so a test asserts it before reading a clip or volume.
    AudioSource* played() {
        Object* o = voice.lastPlayed();
        return o ? o->get<AudioSource>() : nullptr;
    }
};

TEST_F(Packs, APackNeverRepeatsItsLastClipAndPlaysAtTheCharacter) {
    ClipRef last;
    std::set<const AudioClip*> heard;
    // The first pass compares with an empty reference, so any clip passes it; the other 29 must
    // each differ from the one before.
    for (int i = 0; i < 30; ++i) {
        voice.PlaySoundNpc("breath");
        ASSERT_TRUE(played());
        EXPECT_NE(played()->clip, last);
        last = played()->clip;
        heard.insert(last.get());
    }
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_EQ(voice.lastPlayed()->transform().position(), Vec3(3, 1, 2));
    EXPECT_FLOAT_EQ(played()->volume, 0.5f);
    EXPECT_EQ(played()->minDistance, 6);
    EXPECT_EQ(played()->maxDistance, 15);
}

TEST_F(Packs, AWaitBetweenPlaysKeepsThePackSilentUntilItIsOver) {
    int plays = 0;
    auto tryPlay = [&] {
        // A play is recognised by a new object, not by a new clip: this pack holds a single clip,
        // which has to be allowed to repeat.
        Object* before = voice.lastPlayed();
        voice.PlaySoundNpc("scream");
        if (voice.lastPlayed() != before) ++plays;
    };
    tryPlay();
    // The pack's wait is 2 s: the second try comes at 0.9 s and stays silent, the third at 0.9 +
    // 1.2 = 2.1 s and plays.
    d.run(0.9f);
    tryPlay();
    EXPECT_EQ(plays, 1);
    d.run(1.2f);
    tryPlay();
    EXPECT_EQ(plays, 2);
}

TEST_F(Packs, TheMultiplierFadesOwnManagerPlaysButNotTheScenesOrAChosenPacksVolume) {
    // The fade time is set before the fade starts. From 1 to 0 in 0.5 s, the multiplier is near
    // 0.5 after 0.25 s and exactly 0 after 0.6 s.
    voice.TimeReachVol(0.5f);
    voice.ReachVol(0);
    d.run(0.25f);
    EXPECT_NEAR(voice.modifierVol, 0.5f, 0.05f);
    d.run(0.35f);
    EXPECT_EQ(voice.modifierVol, 0);
    voice.PlaySoundNpc("breath");
    EXPECT_EQ(played()->volume, 0) << "silence is played, not skipped";

    voice.SetRandomSound("breath");
    // Writes 0.7 into the chosen pack and plays it while the multiplier is still 0, so hearing 0.7
    // proves that the multiplier had no part in it.
    voice.SetVolumenAndPlay(0.7f);
    EXPECT_FLOAT_EQ(played()->volume, 0.7f) << "through the scene's sounds, without the multiplier";
    EXPECT_FLOAT_EQ(voice.pack("breath")->volumen, 0.7f);

    voice.SetVolumeSound(0.25f);
    voice.ReachVol(1); // inactive objects take the value at once; here it fades again
    d.run(1.1f);
    // The volume set on the player replaces the pack's: with the multiplier back at 1 the result
    // is 0.25, not the pack's 0.7 nor 0.7 x 0.25 = 0.175.
    voice.PlaySoundNpcWithVol("breath");
    EXPECT_FLOAT_EQ(played()->volume, 0.25f);
}

TEST_F(Packs, ASwitchedOffPlayerAndAnUnknownPackPlayNothing) {
    voice.PlaySoundNpc("nothing");
    EXPECT_EQ(voice.lastPlayed(), nullptr);
    voice.setEnabled(false);
    voice.PlaySoundNpc("breath");
    voice.SetVolumenAndPlay(1);
    EXPECT_EQ(voice.lastPlayed(), nullptr);

    Object& quiet = d.scene().create("Quiet", nullptr, false);
    SoundNpc& off = quiet.add<SoundNpc>();
    // Set while the object is still inactive, so that activation finds it and leaves the component
    // disabled on an active object.
    off.StartEnable = false;
    quiet.setActive(true);
    EXPECT_FALSE(off.enabled());
}

TEST_F(Packs, StepsSoundOfTheFloorUnderfootAndOfTheirOwnElsewhere) {
    ClipRef tile = clip("tile"), tile2 = clip("tile2"), carpet = clip("carpet");
    RandomSoundNpc steps;
    steps.idPackSound = "step";
    steps.sounds = {a};
    // Each surface has a name, the floor tags it answers to and its clips. The floor tagged "rug"
    // reaches the carpet clip through the second tag.
    steps.surfaces = {{"tile", {"tile"}, {tile, tile2}}, {"carpet", {"carpet", "rug"}, {carpet}}};
    voice.randomSound.push_back(steps);
    // Three floors side by side on the ground's layer, and one tagged tile on another layer.
    auto floor = [&](const char* tag, float x, int layer) {
        Object& f = d.scene().create(tag, nullptr, false);
        f.setTag(tag);
        f.setLayer(layer);
        // The box is 0.1 thick and centred at -0.05, so its top lies at height 0. At 1.8 wide and
        // 2 apart, neighbouring floors do not touch.
        f.transform().setPosition({x, -0.05f, 0});
        f.add<BoxCollider>().size = Vec3(1.8f, 0.1f, 1.8f);
        f.setActive(true);
    };
    floor("tile", 0, 0);
    floor("rug", 2, 0);
    floor("stone", 4, 0);
    floor("tile", 6, 5);
    d.frames(1);
    struct Case {
        Vec3 feet;
        std::vector<ClipRef> heard;
    };
    // The last three cases fall back to the pack's own clip for different reasons: a tag that no
    // surface lists, a tile on layer 5, and feet 3 above the floor.
    for (const Case& c : {Case{{0, 0, 0}, {tile, tile2}}, Case{{2, -0.02f, 0}, {carpet}},
                          Case{{4, 0, 0}, {a}}, Case{{6, 0, 0}, {a}}, Case{{0, 3, 0}, {a}}}) {
        body.transform().setPosition(c.feet);
        for (int i = 0; i < 4; ++i) {
            voice.PlaySoundNpc("step");
            ASSERT_TRUE(played());
            EXPECT_NE(std::find(c.heard.begin(), c.heard.end(), played()->clip), c.heard.end())
                << c.feet.x << ", " << c.feet.y << ": " << played()->clip->name();
            EXPECT_LT(glm::distance(played()->transform().position(), c.feet), 0.01f);
        }
    }
}

} // namespace
} // namespace qf
