/*
 * Plays sounds through a loopback output and measures what was mixed, so that panning, rolloff,
 * pausing, pitch, mixer groups and reverb are checked on the samples themselves as well as on the
 * state of the source. The fixture owns a test device with a listener; source() places a looping
 * speaker, and listen() runs whole engine frames and hands back the interleaved stereo output of
 * that time. Levels are mostly compared as ratios to a reference measured in the same test, which
 * keeps them independent of the mixer's absolute loudness. The last tests check that a silent
 * output keeps the same clock and that devices do not share listener settings.
 */
#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_service.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/one_shot.hpp"
#include "support/log_capture.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace qf {
namespace {

// Rate of the loopback and of the generated clips alike, so a clip at pitch 1 needs no change of
// rate.
constexpr int kRate = 48000;
constexpr float kFrame = 1.0f / 60; // 800 output frames at 48 kHz
// The mixer glides to a new gain; measurements after a change start once it has settled.
constexpr size_t kSettled = 2400;

/// A sine tone; `steps` splits it into equal parts of the given amplitudes.
ClipRef tone(float hz, float seconds, std::vector<float> steps = {0.5f}) {
    // Rounded and not truncated, since a product such as 0.1f * 48000 need not come out as a whole
    // number.
    auto frames = size_t(std::lround(seconds * kRate));
    // The index below picks the amplitude by position: with two steps and 48000 frames, frame
    // 23999 still uses the first and frame 24000 the second.
    std::vector<float> s(frames);
    for (size_t i = 0; i < frames; ++i)
        s[i] = steps[i * steps.size() / frames] * std::sin(2 * kPi * hz * float(i) / kRate);
    std::string error;
    auto clip = AudioClip::fromFloats("tone", kRate, 1, s, error);
    // ASSERT_TRUE cannot be used here, because it returns without a value and this function has to
    // return a clip.
    EXPECT_TRUE(clip) << error;
    return clip;
}

/// Root mean square of one channel (0 left, 1 right) over frames [from, to) of interleaved stereo.
double rms(const std::vector<float>& out, int channel, size_t from = 0, size_t to = SIZE_MAX) {
    // The default end of SIZE_MAX thus means up to the last frame; halving the size turns samples
    // into frames.
    to = std::min(to, out.size() / 2);
    // An empty range counts as silence and avoids a division by zero.
    if (to <= from) return 0;
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += double(out[2 * i + size_t(channel)]) * out[2 * i + size_t(channel)];
    return std::sqrt(sum / double(to - from));
}
// Combines the channels by power, so the result does not depend on which ear carries the sound.
double both(const std::vector<float>& out, size_t from = 0, size_t to = SIZE_MAX) {
    return std::hypot(rms(out, 0, from, to), rms(out, 1, from, to));
}
size_t at(float seconds) {
    return size_t(std::lround(seconds * kRate));
}

class AudioTest : public ::testing::Test {
protected:
    AudioTest() {
        // Runs after the members are initialized, so audio already refers to the service of td.
        audio.setOutput(AudioDevice::openLoopback(kRate));
        ears = &td.scene().create("Ears");
        ears->add<AudioListener>();
    }

    // The source is returned before it plays, so a test can still change its settings. Looping is
    // on by default here; tests that wait for an end turn it off.
    AudioSource& source(Vec3 position, ClipRef clip, float blend = 1) {
        Object& o = td.scene().create("Speaker");
        o.transform().setPosition(position);
        auto& s = o.add<AudioSource>();
        s.clip = std::move(clip);
        s.spatialBlend = blend;
        s.loop = true;
        return s;
    }
    /// Runs frames for `seconds` and returns what the output mixed meanwhile.
    std::vector<float> listen(float seconds) {
        // Throws away what was mixed before, so the result covers exactly the time run below.
        audio.output().takeRendered();
        td.run(seconds, kFrame);
        return audio.output().takeRendered();
    }

    // Has to be declared before audio, whose initializer asks this device for its service.
    test::TestDevice td;
    AudioService& audio = AudioService::of(td.device());
    Object* ears = nullptr;
    // Half a second holds 220 whole cycles of 440 Hz, so the loop joins without a jump in the
    // wave.
    ClipRef a440 = tone(440, 0.5f);
};

TEST_F(AudioTest, LoopbackMixesExactlyTheFrameTime) {
    ASSERT_EQ(audio.output().kind(), AudioDevice::Kind::Loopback);
    source({0, 0, 1}, a440).play();
    auto out = listen(1.0f);
    // 60 engine frames of 800 output frames are 48000 frames, each with a left and a right sample.
    EXPECT_EQ(out.size(), size_t(2 * kRate));
    EXPECT_GT(both(out), 0.2);
    out = listen(0.35f); // 21 frames of 16,800 output frames
    EXPECT_EQ(out.size(), size_t(2 * 16800));
}

TEST_F(AudioTest, DirectionPansBetweenTheEars) {
    // The bounds apply to right divided by left. An upper bound of INFINITY also admits a left
    // channel that is entirely silent.
    struct Case {
        Vec3 position;
        float listenerYaw;
        float spread;
        double rightOverLeftMin, rightOverLeftMax;
    } cases[] = {
        {{5, 0, 0}, 0, 0, 3, INFINITY},  // to the right
        {{-5, 0, 0}, 0, 0, 0, 1 / 3.0},  // to the left
        {{5, 0, 0}, 180, 0, 0, 1 / 3.0}, // the listener turned round: now on the left
        {{0, 0, 5}, 90, 0, 0, 1 / 3.0},  // ahead, listener turned right: on the left
        {{0, 0, 5}, 0, 0, 0.97, 1.03},   // straight ahead
        {{5, 0, 0}, 0, 180, 0.97, 1.03}, // spread all around
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.position.x << "," << c.position.z << " yaw "
                                        << c.listenerYaw << " spread " << c.spread);
        ears->transform().setEulerAngles({0, c.listenerYaw, 0});
        auto& s = source(c.position, a440);
        s.spread = c.spread;
        s.play();
        auto out = listen(0.2f);
        // The first 400 frames, half an engine frame, are skipped so that the start of the sound
        // does not count.
        double ratio = rms(out, 1, 400) / rms(out, 0, 400);
        EXPECT_GE(ratio, c.rightOverLeftMin);
        EXPECT_LE(ratio, c.rightOverLeftMax);
        // The source loops and would otherwise still be heard in the next case.
        td.scene().destroyNow(s.object());
    }
}

TEST_F(AudioTest, FlatSoundIsCentredAndIgnoresDistance) {
    // With a blend of 0 neither the position nor the rolloff may matter: at full blend, a distance
    // of 30 with a linear maximum of 10 would be silent.
    auto& s = source({30, 0, 0}, a440, 0);
    s.rolloff = Rolloff::Linear;
    s.maxDistance = 10;
    s.play();
    auto out = listen(0.2f);
    EXPECT_NEAR(rms(out, 1, 400) / rms(out, 0, 400), 1.0, 0.02);
    double flat = both(out, 400);

    // The sound keeps playing while it moves, so the measurement waits until any gain change has
    // settled.
    s.transform().setPosition({0, 0, 0.5f});
    double near = both(listen(0.2f), kSettled);
    EXPECT_NEAR(flat / near, 1.0, 0.01);
}

TEST_F(AudioTest, GainFallsWithDistanceByRolloff) {
    // With minimum 1 and maximum 10, linear at 5.5 gives (10 - 5.5) / 9 = 0.5, logarithmic gives 1
    // / distance down to 1 / 10, and the custom curve from 1 to 0.2 gives 0.6 halfway. The blend
    // mixes this with full gain: 0 * 0.5 + 0.5 = 0.5.
    struct Case {
        const char* name;
        Rolloff mode;
        float distance;
        float blend;
        double gain;
    } cases[] = {
        {"linear inside min", Rolloff::Linear, 1, 1, 1},
        {"linear halfway", Rolloff::Linear, 5.5f, 1, 0.5},
        {"linear at max", Rolloff::Linear, 10, 1, 0},
        {"linear past max", Rolloff::Linear, 14, 1, 0},
        {"linear at max, half blended", Rolloff::Linear, 10, 0.5f, 0.5},
        {"logarithmic at 2 min", Rolloff::Logarithmic, 2, 1, 0.5},
        {"logarithmic at 4 min", Rolloff::Logarithmic, 4, 1, 0.25},
        {"logarithmic held past max", Rolloff::Logarithmic, 40, 1, 0.1},
        {"custom halfway", Rolloff::Custom, 5, 1, 0.6},
        {"custom at max", Rolloff::Custom, 10, 1, 0.2},
    };
    // The mixer's loudness depends a little on spread, so each case is measured against the
    // same blend inside minDistance.
    auto loudness = [&](float distance, float blend) {
        auto& s = source({0, 0, distance}, a440, blend);
        s.play();
        double r = both(listen(0.2f), 400);
        td.scene().destroyNow(s.object());
        return r;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double reference = loudness(0.5f, c.blend);
        // Guards the division below: a silent reference would make the ratio meaningless.
        ASSERT_GT(reference, 0.1);
        auto& s = source({0, 0, c.distance}, a440, c.blend);
        s.rolloff = c.mode;
        s.minDistance = 1;
        s.maxDistance = 10;
        s.customRolloff = Curve::linear(0, 1, 1, 0.2f);
        // Checks the formula by itself first, so a failure tells a wrong gain apart from a gain
        // that the mixer applies wrongly.
        EXPECT_NEAR(s.rolloffGain(c.distance) * c.blend + (1 - c.blend), c.gain, 1e-5);
        s.play();
        double measured = both(listen(0.2f), 400) / reference;
        EXPECT_NEAR(measured, c.gain, 0.02);
        td.scene().destroyNow(s.object());
    }
}

TEST_F(AudioTest, PauseSilencesAndResumeGoesOnFromThere) {
    // Quiet first half, loud second half: resuming from the start or from "now" would show.
    auto& s = source({0, 0, 1}, tone(440, 1.0f, {0.2f, 0.6f}));
    // source() turned looping on; the end of the clip is part of this test.
    s.loop = false;
    s.play();
    auto before = listen(0.3f);
    EXPECT_NEAR(s.time(), 0.3f, 1e-4);

    s.pause();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.isPaused());
    auto paused = listen(1.0f);
    EXPECT_LT(both(paused, 400), 1e-4);
    EXPECT_NEAR(s.time(), 0.3f, 1e-4);

    s.play(); // play on a paused source resumes
    // Playback goes on at 0.3 s and the loud half starts at 0.5 s, so 0.2 s into this recording.
    // The two windows stop at 0.18 and start at 0.22 to keep the change itself out, and 0.6 / 0.2
    // gives the expected ratio of 3.
    auto after = listen(0.4f);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.7f, 1e-4);
    double quiet = both(before, 400);
    EXPECT_NEAR(both(after, 400, at(0.18f)) / quiet, 1.0, 0.05); // the rest of the quiet half
    EXPECT_NEAR(both(after, at(0.22f)) / quiet, 3.0, 0.15);      // then the loud half

    // 0.7 + 0.3 reaches the end of the one second clip, where the source stops by itself and its
    // time returns to 0.
    listen(0.3f);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.time(), 0);
}

TEST_F(AudioTest, ListenerPauseHoldsAllButThoseThatIgnoreIt) {
    // One sound on each side, so the channels tell which of the two is still heard.
    auto& held = source({-3, 0, 0}, a440);
    auto& menu = source({3, 0, 0}, a440);
    menu.ignoreListenerPause = true;
    held.play();
    menu.play();
    listen(0.1f);
    AudioListener::setPaused(td.device(), true);
    float heldAt = held.time();
    auto out = listen(0.3f);
    EXPECT_LT(rms(out, 0, 400), 0.02); // only the menu sound, from the right
    EXPECT_GT(rms(out, 1, 400), 0.1);
    EXPECT_EQ(held.time(), heldAt);
    EXPECT_TRUE(held.isPlaying()); // the source itself was not paused
    AudioListener::setPaused(td.device(), false);
    out = listen(0.2f);
    EXPECT_GT(rms(out, 0, 400), 0.1);
    // Just the 0.2 s after the pause are added; the 0.3 s under the pause do not count.
    EXPECT_NEAR(held.time(), heldAt + 0.2f, 1e-4);
}

TEST_F(AudioTest, LoopingGoesRoundAndAOneShotEnds) {
    auto& looped = source({0, 0, 1}, tone(440, 0.25f));
    looped.play();
    auto out = listen(1.0f);
    // Short windows spread over the whole second would catch a gap at any of the loop joins that a
    // single average could hide.
    for (float t = 0; t < 0.95f; t += 0.1f)
        EXPECT_GT(both(out, at(t), at(t + 0.05f)), 0.2) << "at " << t;
    EXPECT_TRUE(looped.isPlaying());
    EXPECT_NEAR(looped.time(), 0.0f, 1e-3); // four times round
    // Stopped so that the silence measured at the end belongs to the one-shot alone.
    looped.stop();

    auto& once = source({0, 0, 1}, tone(440, 0.25f));
    once.loop = false;
    once.play();
    // 14 / 60 is about 0.233 s, still inside the 0.25 s clip.
    td.frames(14, kFrame);
    EXPECT_TRUE(once.isPlaying());
    audio.output().takeRendered();
    td.frames(1, kFrame); // the fifteenth frame reaches 0.25 s
    EXPECT_FALSE(once.isPlaying());
    out = listen(0.2f);
    EXPECT_LT(both(out), 1e-4);
}

TEST_F(AudioTest, PitchSpeedsTimeAndSound) {
    auto& s = source({0, 0, 1}, a440);
    s.loop = false;
    s.pitch = 2;
    s.play();
    auto out = listen(0.2f);
    EXPECT_NEAR(s.time(), 0.4f, 1e-4);
    // A sine changes sign twice per cycle, so half the crossings per second is its frequency. The
    // window is about 0.19 s long, where one crossing more or less shifts the result by some 2.6
    // Hz, well within the tolerance.
    int crossings = 0;
    for (size_t i = 401; i < out.size() / 2; ++i)
        crossings += (out[2 * i] >= 0) != (out[2 * i - 2] >= 0);
    double hz = crossings / 2.0 / (double(out.size() / 2 - 401) / kRate);
    EXPECT_NEAR(hz, 880, 15);
    // Another 0.1 s brings the clip time to 0.6, past its end at 0.5.
    listen(0.1f);
    EXPECT_FALSE(s.isPlaying()); // 0.5 s of clip at double speed
}

TEST_F(AudioTest, MixerGroupsAndListenerVolumeScaleTheOutput) {
    auto& s = source({0, 0, 1}, a440);
    s.play();
    double full = both(listen(0.2f), 400);

    audio.master().volume = 0.5f;
    auto& music = audio.addGroup("Music");
    music.volume = 0.5f;
    // Adding a name that exists returns the existing group, so its settings are kept.
    EXPECT_EQ(&audio.addGroup("Music"), &music);
    EXPECT_EQ(music.parent(), &audio.master());
    // The group is changed while the sound plays. Its volume multiplies with that of its parent:
    // 0.5 * 0.5 = 0.25.
    s.mixerGroup = "Music";
    EXPECT_NEAR(both(listen(0.2f), kSettled) / full, 0.25, 0.005);

    audio.master().volume = 1;
    // The master is back at 1, so what remains is the music group times the listener: 0.5 * 0.4 =
    // 0.2.
    AudioListener::setVolume(td.device(), 0.4f);
    EXPECT_NEAR(both(listen(0.2f), kSettled) / full, 0.2, 0.005);
    AudioListener::setVolume(td.device(), 1);

    test::LogCapture log;
    // An unknown group leaves the sound at full level instead of silencing it, and the twelve
    // frames of this recording bring one warning, not twelve.
    s.mixerGroup = "Musci";
    EXPECT_NEAR(both(listen(0.2f), kSettled) / full, 1.0, 0.005);
    EXPECT_EQ(log.count(log::Level::Warning), 1);
    EXPECT_TRUE(log.contains("no mixer group 'Musci'"));
}

TEST_F(AudioTest, ReverbLeavesATailAfterTheSound) {
    ASSERT_TRUE(audio.output().hasReverb());
    // Plays 0.1 s of sound and measures from 0.15 to 0.45 s, when the source itself has ended and
    // whatever is left must be reverb.
    auto tail = [&](const char* group) {
        auto& s = source({0, 0, 1}, tone(440, 0.1f));
        s.loop = false;
        s.mixerGroup = group;
        s.play();
        auto out = listen(0.5f);
        EXPECT_FALSE(s.isPlaying());
        td.scene().destroyNow(s.object());
        listen(3.0f); // let any tail die away before the next
        return both(out, at(0.15f), at(0.45f));
    };
    audio.addGroup("Dry");
    auto& hall = audio.addGroup("Hall");
    hall.reverbSend = 1;
    hall.reverb.decayTime = 2;
    auto& corridor = audio.addGroup("Corridor", "Hall"); // no reverb of its own: uses the hall's

    EXPECT_LT(tail("Dry"), 1e-4);
    EXPECT_GT(tail("Hall"), 0.005);
    EXPECT_GT(tail("Corridor"), 0.005);
    (void)corridor;
}

TEST_F(AudioTest, TimeScaleStopsSoundOnlyWhenAsked) {
    auto& s = source({0, 0, 1}, a440);
    s.play();
    // A stopped game clock alone does not hold sounds; they follow it once pauseWithTimeScale is
    // set below.
    td->setTimeScale(0);
    listen(0.1f);
    EXPECT_NEAR(s.time(), 0.1f, 1e-4);
    audio.pauseWithTimeScale = true;
    auto out = listen(0.1f);
    EXPECT_NEAR(s.time(), 0.1f, 1e-4);
    EXPECT_LT(both(out, 400), 1e-4);
    td->setTimeScale(1);
    listen(0.1f);
    EXPECT_NEAR(s.time(), 0.2f, 1e-4);
}

TEST_F(AudioTest, EnablingPlaysOnAwakeAndDisablingStops) {
    // Created inactive, so the clip is in place before activation triggers play on awake.
    Object& o = td.scene().create("Radio", nullptr, false);
    auto& s = o.add<AudioSource>();
    s.clip = a440;
    s.loop = true;
    EXPECT_FALSE(s.isPlaying());
    o.setActive(true);
    EXPECT_TRUE(s.isPlaying());
    listen(0.1f);
    s.setEnabled(false);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_LT(both(listen(0.1f), 200), 1e-4);
    // With play on awake off, enabling must not bring back the sound that disabling stopped.
    s.playOnAwake = false;
    s.setEnabled(true);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, OneShotPlaysAtItsPlaceAndGoesWhenDone) {
    size_t before = td.scene().objectCount();
    AudioSource* shot = playClipAtPoint(td.scene(), tone(440, 0.3f), {4, 0, 0}, 0.8f);
    ASSERT_NE(shot, nullptr);
    // Follows the object without keeping it alive: it turns false once the object is destroyed,
    // when the plain pointer could no longer be used.
    Ref<Object> made(shot->object());
    EXPECT_EQ(made->name(), "One shot audio");
    auto out = listen(0.2f);
    EXPECT_GT(rms(out, 1, 400), 3 * rms(out, 0, 400));
    EXPECT_TRUE(made);
    // 0.35 s in total, past the end of the 0.3 s clip, so the object must have removed itself.
    listen(0.15f);
    EXPECT_FALSE(made);
    EXPECT_EQ(td.scene().objectCount(), before);

    AudioSource* stopped = playClipAtPoint(td.scene(), a440, {0, 0, 1});
    Ref<Object> second(stopped->object());
    listen(0.05f);
    // Stopping early, after 0.05 of 0.5 s, has to clean up just as reaching the end does.
    stopped->stop();
    listen(0.05f);
    EXPECT_FALSE(second);

    test::LogCapture log;
    EXPECT_EQ(playClipAtPoint(td.scene(), nullptr, {}), nullptr);
    EXPECT_TRUE(log.contains("has no clip", log::Level::Warning));
}

/// The same script of plays, pauses, seeks and frame lengths, on one output or another.
std::vector<std::pair<bool, float>> script(std::unique_ptr<AudioDevice> output, ClipRef clip) {
    // A device of its own per call, so the two runs have no scene or listener state in common.
    test::TestDevice td;
    AudioService::of(td.device()).setOutput(std::move(output));
    td.scene().create("Ears").add<AudioListener>();
    Object& o = td.scene().create("Speaker");
    auto& s = o.add<AudioSource>();
    s.clip = clip;
    s.pitch = 1.5f;
    s.loop = true;
    s.play();
    std::vector<std::pair<bool, float>> seen;
    // Commands are given before the frame runs, so entry f of the result shows the state after
    // frame f, with the command of frame f already applied.
    for (int f = 0; f < 120; ++f) {
        if (f == 20) s.pause();
        if (f == 30) s.unPause();
        if (f == 40) s.setTime(0.1f);
        if (f == 45) AudioListener::setPaused(td.device(), true);
        if (f == 50) AudioListener::setPaused(td.device(), false);
        if (f == 60) s.loop = false;
        if (f == 100) s.stop();
        if (f == 105) s.play();
        // Uneven frame lengths expose a clock that counts frames instead of adding up their time.
        td.frames(1, f % 3 == 0 ? 0.01f : 0.025f);
        seen.emplace_back(s.isPlaying(), s.time());
    }
    return seen;
}

TEST(SilentAudioTest, KeepsTheSameTimeAsARealOutput) {
    ClipRef clip = tone(440, 0.8f);
    auto silent = script(AudioDevice::openSilent(), clip);
    auto loopback = script(AudioDevice::openLoopback(kRate), clip);
    // Compared without tolerance: both outputs must arrive at the very same float after every
    // frame.
    EXPECT_EQ(silent, loopback);
    // And the script did what it says: frame f ran 0.01 s when f % 3 == 0, else 0.025 s.
    EXPECT_FALSE(silent[25].first);                             // paused
    EXPECT_TRUE(silent[35].first);                              // going again
    // 40 % 3 is 1, so this frame lasted 0.025 s, and at pitch 1.5 it moved the clip by 0.0375 s.
    EXPECT_NEAR(silent[40].second, 0.1f + 0.025f * 1.5f, 1e-5); // seeked, then one frame
    EXPECT_EQ(silent[46].second, silent[49].second);            // the listener paused it
    EXPECT_TRUE(silent[49].first);
    EXPECT_FALSE(silent[102].first); // stopped
    EXPECT_TRUE(silent[110].first);
}

TEST(SilentAudioTest, ADeviceWithNoOutputSaysSoOnce) {
    test::LogCapture log;
    auto output = AudioDevice::open();
    ASSERT_TRUE(output);
    // Whether open() finds hardware depends on the machine, so the checks below apply to the
    // silent fallback alone.
    if (output->kind() != AudioDevice::Kind::Silent) GTEST_SKIP() << "this machine has a sound device";
    EXPECT_EQ(log.count(log::Level::Warning), 1);
    EXPECT_TRUE(log.contains("runs silent"));
    // Time can be advanced on a silent output, but it produces no samples.
    output->advance(1.0);
    EXPECT_TRUE(output->rendered().empty());
}

TEST(SilentAudioTest, EveryDeviceHasItsOwnListener) {
    test::TestDevice a, b;
    AudioListener::setVolume(a.device(), 0.3f);
    AudioListener::setPaused(b.device(), true);
    EXPECT_FLOAT_EQ(AudioListener::volume(a.device()), 0.3f);
    EXPECT_FLOAT_EQ(AudioListener::volume(b.device()), 1.0f);
    EXPECT_FALSE(AudioListener::paused(a.device()));
    EXPECT_TRUE(AudioListener::paused(b.device()));
    {
        // Without a device argument the listener functions use the current device, which this
        // scope sets to a.
        DeviceScope scope(a.device());
        EXPECT_FLOAT_EQ(AudioListener::volume(), 0.3f);
    }
}

} // namespace
} // namespace qf
