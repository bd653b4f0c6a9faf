/*
 * Drives the in-game voice buttons on simulated devices in a match and checks three layers for
 * each press: the icon shown, the state of the voice session and microphone, and the tone the
 * other device actually played. The online tests seat two players, tap controls by their scene
 * path and advance the match with `run` so that frames can travel between them. Counters such as
 * `framesSent` are read before and after a stretch of time, so the order of taps and runs matters.
 * The permission test also carries a refusal over to a second match through the stored setting.
 */
#include "engine/platform/application.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene_files.hpp"
#include "engine/ui/graphic.hpp"
#include "game/network/match_world.hpp"
#include "game/network/voice_controls.hpp"
#include "services/voice/voice_session.hpp"

#include <gtest/gtest.h>

namespace qf::test {

namespace {
/// What a device played of one speaker over the last `seconds`, as mean power at the tone.
double heardLately(RoomWorld::Peer& listener, double seconds) {
    // The powers of every speaker in the listener's record are added up, so a listener who has
    // heard nobody gives 0.
    double total = 0;
    size_t n = static_cast<size_t>(seconds * voice::kSampleRate);
    for (auto& [speaker, samples] : listener.heard) {
        // A recording shorter than the window is used whole; the test comes first because an
        // unsigned `size() - n` would wrap round to a huge offset.
        size_t from = samples.size() > n ? samples.size() - n : 0;
        total += voice::test::powerAt(std::span<const int16_t>(samples).subspan(from), 440);
    }
    return total;
}

std::string icon(MatchWorld::Seat& s, const std::string& button) {
    return s.get<Image>("Hud/Voice/" + button + "/Icon").sprite.path;
}
} // namespace

TEST(VoiceControls, TheButtonsDriveTheVoiceServiceAndNothingIsCapturedUntilTheMicrophoneIsOn) {
    MatchWorld m(4);
    ASSERT_TRUE(m.join("Ana417"));
    ASSERT_TRUE(m.join("Bea530"));
    RoomWorld::Peer& ana = *m[0].peer;
    RoomWorld::Peer& bea = *m[1].peer;
    ana.tone.emplace(440);
    m.run(1);
    EXPECT_EQ(ana.microphone->startCount(), 0) << "nothing is captured before the microphone is on";
    EXPECT_EQ(ana.microphone->pushedWhileCapturing(), 0u);
    EXPECT_EQ(ana.voice->stats().framesSent, 0);
    EXPECT_TRUE(bea.voice->deafened()) << "incoming voices start off";

    m.tap(0, "Hud/Voice/Micro/TurnOn");
    EXPECT_TRUE(ana.voice->isTransmitting());
    EXPECT_EQ(icon(m[0], "Micro"), "icons/micro_on.png");
    m.run(1);
    // At 20 ms a frame, one second holds about 50 frames, so more than 30 leaves room for a slow
    // start.
    EXPECT_GT(ana.voice->stats().framesSent, 30);
    EXPECT_LT(heardLately(bea, 0.8), 1) << "deafened: nothing of Ana is played";

    m.tap(1, "Hud/Voice/Speaker");
    EXPECT_FALSE(bea.voice->deafened()) << "the first press after the start undeafens";
    EXPECT_EQ(icon(m[1], "Speaker"), "icons/voice_on.png");
    m.run(1);
    // The window of 0.8 s is shorter than the run of 1 s since the tap, which keeps the moments
    // before the first audible frame out of the mean.
    EXPECT_GT(heardLately(bea, 0.8), 1e5) << "Ana's tone comes through";

    // Push-to-talk released: the microphone still runs, but nothing goes out.
    auto pushToTalk = [&](bool talking) {
        // `PushToTalk` is called directly rather than through a tap, so the test has to make the
        // device current itself.
        DeviceScope scope(m[0].device());
        m[0].voice().PushToTalk(talking);
    };
    pushToTalk(false);
    int sent = ana.voice->stats().framesSent;
    m.run(0.5);
    EXPECT_TRUE(ana.microphone->isCapturing());
    // One more frame is allowed, since one may already have been under way when the talk key was
    // released.
    EXPECT_LE(ana.voice->stats().framesSent, sent + 1);
    pushToTalk(true);

    // Transmission is on again here, so the icon and the deafened state change because of Bea's
    // own button and not because Ana went silent.
    m.tap(1, "Hud/Voice/Speaker");
    EXPECT_TRUE(bea.voice->deafened());
    EXPECT_EQ(icon(m[1], "Speaker"), "icons/voice_off.png");
    m.tap(0, "Hud/Voice/Micro/TurnOff");
    EXPECT_FALSE(ana.microphone->isCapturing());
    EXPECT_EQ(icon(m[0], "Micro"), "icons/micro_off.png");
    sent = ana.voice->stats().framesSent;
    m.run(0.5);
    EXPECT_LE(ana.voice->stats().framesSent, sent + 1);
}

TEST(VoiceControls, OnAPhoneTheMicrophoneWaitsForThePermissionAndARefusalIsRemembered) {
    MatchWorld m(4);
    ASSERT_TRUE(m.join("Ana417"));
    ASSERT_TRUE(m.join("Bea530"));
    struct Case {
        size_t seat;
        PermissionAnswer answer;
    };
    // Seat 0 will refuse and seat 1 will grant. Each source answers inside the call that asks, so
    // no run is needed between the tap on Ask and the checks on its result.
    for (Case c : {Case{0, PermissionAnswer::Denied}, Case{1, PermissionAnswer::Granted}}) {
        Device& d = m[c.seat].device();
        d.app().setPlatform(PlatformKind::Mobile);
        d.app().setMicrophoneSource([a = c.answer](Application::PermissionCallback done) { done(a); });
    }
    for (size_t i = 0; i < 2; ++i) {
        m.tap(i, "Hud/Voice/Micro/TurnOn");
        EXPECT_FALSE(m[i].peer->microphone->isCapturing()) << "no permission yet";
        EXPECT_EQ(icon(m[i], "Micro"), "icons/micro_off.png");
        EXPECT_TRUE(m[i].at("Hud/Voice/Dialog").activeSelf());
        EXPECT_TRUE(m[i].at("Hud/Voice/Dialog/Window/Request").activeSelf());
        EXPECT_FALSE(m[i].at("Hud/Voice/Dialog/Window/Denied").activeSelf());
        m.tap(i, "Hud/Voice/Dialog/Window/Request/Ask");
    }
    // The default of 0 also stands for a key never written, so seat 1 reads 0 after granting.
    EXPECT_EQ(m[0].device().settings().getInt("microfono", 0), 1) << "a refusal is stored";
    EXPECT_EQ(m[0].voice().DeniedforEver, 1);
    EXPECT_EQ(m[1].device().settings().getInt("microfono", 0), 0);
    EXPECT_FALSE(m[1].peer->microphone->isCapturing()) << "granted, the microphone stays off until turned on";
    EXPECT_EQ(icon(m[1], "Micro"), "icons/micro_off.png");

    // After the refusal, and in a new game scene that reads the stored key, the denied dialog.
    EXPECT_TRUE(m[0].at("Hud/Voice/Micro/TurnOn").activeSelf()) << "the microphone is still off";
    m.tap(0, "Hud/Voice/Micro/TurnOn");
    EXPECT_TRUE(m[0].at("Hud/Voice/Dialog/Window/Denied").activeSelf());
    EXPECT_FALSE(m[0].at("Hud/Voice/Dialog/Window/Request").activeSelf());
    {
        DeviceScope scope(m[0].device());
        m[0].at("Hud/Voice").setActive(false);
    }
    // The second match has its own devices, so the refusal reaches it only through the key set by
    // hand below. Its microphone source never answers, which rules out a new refusal as the reason
    // for the denied dialog.
    MatchWorld again(4);
    ASSERT_TRUE(again.join("Ana417"));
    Device& d = again[0].device();
    d.settings().setInt("microfono", 1);
    d.app().setPlatform(PlatformKind::Mobile);
    d.app().setMicrophoneSource([](Application::PermissionCallback) {});
    {
        DeviceScope scope(d);
        // A new copy of the buttons is made because the ones already in the match were there
        // before the key was written.
        Object* fresh = instantiate(*again.library(), d.scene(), "ui/voice_buttons", Vec3(0), kIdentity,
                                    &again[0].at("Hud").transform());
        ASSERT_NE(fresh, nullptr);
        again.run(0.05);
        fresh->get<VoiceManager>()->Microfono(true);
        EXPECT_TRUE(fresh->find("Dialog/Window/Denied")->activeSelf());
    }

    // The microphone turned on once granted.
    m.tap(1, "Hud/Voice/Micro/TurnOn");
    EXPECT_TRUE(m[1].peer->microphone->isCapturing());
    EXPECT_EQ(icon(m[1], "Micro"), "icons/micro_on.png");
}

TEST(VoiceControls, OfflineTheControlsAreGone) {
    MatchWorld m(4);
    ASSERT_TRUE(m.playAlone("Ana417"));
    // Only the component is missing offline; the button objects remain, so the taps below still
    // have a target and must simply change nothing.
    EXPECT_EQ(m[0].at("Hud/Voice").get<VoiceManager>(), nullptr);
    m.tap(0, "Hud/Voice/Speaker");
    m.tap(0, "Hud/Voice/Micro/TurnOn");
    EXPECT_EQ(icon(m[0], "Micro"), "icons/micro_off.png");
}

} // namespace qf::test
