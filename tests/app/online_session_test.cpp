// Copies of the game finding each other over UDP on loopback: the first finds no server and
// serves one itself, the others find it, and all meet in one room. Real time, real sockets; every
// test picks a port nobody holds.

#include "app/local_server.hpp"
#include "app/online_session.hpp"
#include "engine/audio/audio_service.hpp"
#include "engine/base/clock.hpp"
#include "engine/base/random.hpp"
#include "engine/scene/device.hpp"
#include "game/network/voice_controls.hpp"
#include "services/rooms/room_client.hpp"
#include "services/voice/microphone_source.hpp"
#include "services/voice/voice_codec.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <numbers>
#include <random>
#include <set>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace qf {
namespace {

// A port nobody holds for UDP on loopback, below the kernel's range of passing ports: a port the
// kernel hands out and takes back may go next to another test's client socket, which would then
// sit where these copies look for their server.
uint16_t freePort() {
    static std::mt19937 pick(
        static_cast<uint32_t>(::getpid()) * 7919u +
        static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    for (;;) {
        const auto port = static_cast<uint16_t>(20000 + pick() % 12000);
        int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(fd);
        if (free) return port;
    }
}

struct Copy {
    std::unique_ptr<Device> device;
    std::unique_ptr<OnlineSession> session;
    RoomClient& client() const { return *session->client(); }
    bool inRoomWith(size_t players) const {
        return session->phase() == OnlineSession::Phase::InRoom && client().players().size() == players;
    }
};

class OnlineSessionTest : public ::testing::Test {
protected:
    Copy& start(std::string address, uint16_t port, double probeSeconds = 0.75, bool forMenu = false,
                voice::MicrophoneSource* microphone = nullptr) {
        auto copy = std::make_unique<Copy>();
        copy->device = std::make_unique<Device>(DeviceConfig{&clock_, 11 + copies_.size(), nullptr, nullptr,
                                                             "copy" + std::to_string(copies_.size())});
        OnlineConfig config;
        config.client.region = "eu";
        config.client.regions["eu"] = {std::move(address), port};
        config.name = "ana";
        config.probeSeconds = probeSeconds;
        config.forMenu = forMenu;
        config.microphone = microphone;
        copy->session = std::make_unique<OnlineSession>(*copy->device, std::move(config));
        copies_.push_back(std::move(copy));
        return *copies_.back();
    }

    /// Frames of every copy, about a hundred a second, until `done` or `seconds` of real time.
    bool runUntil(const std::function<bool()>& done, double seconds = 10) {
        const double until = clock_.now() + seconds;
        while (clock_.now() < until) {
            for (auto& c : copies_)
                c->device->frame();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    SystemClock clock_;
    voice::PushMicrophone microphone_; // outlives the copies that speak into it
    std::vector<std::unique_ptr<Copy>> copies_;
};

TEST_F(OnlineSessionTest, TheFirstFindsNothingAndServesTheSecondFindsItAndBothMeetInOneRoom) {
    const uint16_t port = freePort();
    Copy& first = start("127.0.0.1", port);
    ASSERT_TRUE(runUntil([&] { return first.inRoomWith(1); }));
    EXPECT_TRUE(first.session->hosting());

    Copy& second = start("localhost", port);
    ASSERT_TRUE(runUntil([&] { return second.inRoomWith(2) && first.inRoomWith(2); }))
        << "second copy's phase " << static_cast<int>(second.session->phase()) << ": "
        << second.session->problem();
    EXPECT_FALSE(second.session->hosting());
    // The second copy's look for a server said goodbye: the server holds the two players only.
    EXPECT_TRUE(runUntil([&] { return first.session->localServer()->connectionCount() == 2; }, 2))
        << first.session->localServer()->connectionCount() << " connections";
    EXPECT_EQ(first.client().room().name, second.client().room().name);
    // Both list the same two players in the same order, the host's copy first and master.
    for (const Copy* c : {&first, &second}) {
        const auto& players = c->client().players();
        EXPECT_EQ(players[0].nickname, first.client().nickname());
        EXPECT_EQ(players[1].nickname, second.client().nickname());
        EXPECT_TRUE(players[0].isMaster);
    }
    // The room carries what the game scene reads back.
    for (const char* key : {"G", "R", "E"})
        EXPECT_TRUE(second.client().room().props.count(key)) << key;
}

TEST_F(OnlineSessionTest, TwoStartingAtOnceServeOnceAndMeet) {
    const uint16_t port = freePort();
    Copy& a = start("127.0.0.1", port);
    Copy& b = start("127.0.0.1", port);
    ASSERT_TRUE(runUntil([&] { return a.inRoomWith(2) && b.inRoomWith(2); }))
        << a.session->problem() << " / " << b.session->problem();
    EXPECT_NE(a.session->hosting(), b.session->hosting());
    EXPECT_EQ(a.client().room().name, b.client().room().name);
}

TEST_F(OnlineSessionTest, WhenTheServingCopyQuitsTheOthersHearTheServerStop) {
    const uint16_t port = freePort();
    Copy& host = start("127.0.0.1", port);
    ASSERT_TRUE(runUntil([&] { return host.inRoomWith(1); }));
    ASSERT_TRUE(host.session->hosting());
    Copy& guest = start("127.0.0.1", port);
    ASSERT_TRUE(runUntil([&] { return guest.inRoomWith(2); }));

    // The serving copy quits on a thread of its own while the guest's frames go on, as in two
    // processes.
    std::unique_ptr<Copy> quitting = std::move(copies_.front());
    copies_.erase(copies_.begin());
    std::thread quit([&] { quitting->session.reset(); });
    const bool heard = runUntil([&] { return guest.session->phase() == OnlineSession::Phase::Offline; }, 3);
    quit.join();
    ASSERT_TRUE(heard);
    EXPECT_EQ(guest.client().disconnectCause(), net::Cause::ServerShutdown);
}

TEST_F(OnlineSessionTest, GivesUpWithAReasonAndServesNothingForASilentAddressElsewhere) {
    // A documentation-only address: nothing will ever answer there.
    Copy& away = start("192.0.2.1", freePort(), 0.2);
    ASSERT_TRUE(runUntil([&] { return away.session->phase() == OnlineSession::Phase::Offline; }, 3));
    EXPECT_FALSE(away.session->hosting());
    EXPECT_NE(away.session->problem().find("nothing answers at 192.0.2.1:"), std::string::npos)
        << away.session->problem();

    Copy& unnamed = start("no-such-host.invalid", 5055);
    EXPECT_EQ(unnamed.session->phase(), OnlineSession::Phase::Offline);
    EXPECT_NE(unnamed.session->problem().find("no-such-host.invalid"), std::string::npos);
}

TEST_F(OnlineSessionTest, ForTheMenuItLooksOnlyWhenAskedAndTheClientHearsWhenNothingAnswers) {
    Copy& menu = start("192.0.2.1", freePort(), 0.2, true);
    std::vector<net::Cause> heard;
    menu.client().disconnected.subscribe(&heard, [&](net::Cause c) { heard.push_back(c); });
    runUntil([] { return false; }, 0.3);
    EXPECT_EQ(menu.session->phase(), OnlineSession::Phase::Idle)
        << "nothing is looked for before the menu asks";
    EXPECT_TRUE(heard.empty());

    ASSERT_TRUE(menu.session->connectTo("eu"));
    ASSERT_TRUE(runUntil([&] { return !heard.empty(); }, 3));
    runUntil([] { return false; }, 0.2);
    EXPECT_EQ(heard, std::vector<net::Cause>{net::Cause::ConnectFailed})
        << "said once, as a failed connection";
    EXPECT_EQ(menu.session->phase(), OnlineSession::Phase::Idle) << "the menu may ask again";
    EXPECT_FALSE(menu.session->connectTo("nowhere")) << "a region with no server is refused at once";

    // On this machine: the first copy asked serves, and the second finds it; neither joins a
    // room, which is the menu's to do.
    const uint16_t port = freePort();
    Copy& a = start("127.0.0.1", port, 0.75, true);
    ASSERT_TRUE(a.session->connectTo("eu"));
    ASSERT_TRUE(runUntil([&] { return a.client().state() == RoomClient::State::Connected; }));
    EXPECT_TRUE(a.session->hosting());
    Copy& b = start("127.0.0.1", port, 0.75, true);
    ASSERT_TRUE(b.session->connectTo("eu"));
    ASSERT_TRUE(runUntil([&] { return b.client().state() == RoomClient::State::Connected; }));
    EXPECT_FALSE(b.session->hosting());
    runUntil([] { return false; }, 0.3);
    EXPECT_FALSE(a.client().inRoom());
    EXPECT_FALSE(b.client().inLobby());
}

TEST_F(OnlineSessionTest, APlayerWhoTurnsTheMicrophoneOnIsHeardThroughTheOtherCopysSpeakers) {
    const uint16_t port = freePort();
    voice::PushMicrophone& microphone = microphone_;
    Copy& ana = start("127.0.0.1", port, 0.75, false, &microphone);
    Copy& bea = start("127.0.0.1", port);
    ASSERT_TRUE(runUntil([&] { return ana.inRoomWith(2) && bea.inRoomWith(2); }));
    AudioService& speakers = AudioService::of(*bea.device);
    speakers.setOutput(AudioDevice::openLoopback(voice::kSampleRate));
    voice::VoiceSession* anaVoice = ana.device->local<VoiceChat>().session;
    voice::VoiceSession* beaVoice = bea.device->local<VoiceChat>().session;
    ASSERT_TRUE(anaVoice && beaVoice) << "every copy online has a voice session";
    EXPECT_FALSE(microphone.isCapturing()) << "nothing is captured until the player asks";
    ASSERT_TRUE(anaVoice->setMicrophoneEnabled(true));
    beaVoice->setDeafened(false);
    // A 440 Hz tone spoken in real time, as a microphone hands it over.
    int64_t spoken = 0;
    const double from = clock_.now();
    auto speak = [&] {
        const auto due = static_cast<int64_t>((clock_.now() - from) * voice::kSampleRate);
        std::vector<int16_t> tone;
        for (; spoken < due; ++spoken)
            tone.push_back(
                int16_t(std::lround(8000 * std::sin(2 * std::numbers::pi * 440 * double(spoken) / 48000))));
        microphone.push(tone);
        return false;
    };
    runUntil(speak, 1.0);
    speakers.output().takeRendered();
    runUntil(speak, 1.5);
    const std::vector<float> heard = speakers.output().takeRendered();
    ASSERT_GT(heard.size(), 48000u);
    auto powerAt = [&](double hz) {
        double re = 0, im = 0;
        const size_t n = heard.size() / 2;
        for (size_t i = 0; i < n; ++i) {
            const double w = 2 * std::numbers::pi * hz * double(i) / voice::kSampleRate;
            re += heard[2 * i] * std::cos(w);
            im -= heard[2 * i] * std::sin(w);
        }
        return (re * re + im * im) / (double(n) * double(n));
    };
    EXPECT_GT(powerAt(440), 1e-3);
    EXPECT_GT(powerAt(440), 100 * powerAt(660));
}

TEST(LocalServer, ServesNoPortThatARunningServerHoldsAndServesItOnceThatServerHasGone) {
    const uint16_t port = freePort();
    server::PortClaim::Result claimed = server::PortClaim::Result::Failed;
    std::string error;
    server::PortClaim running = server::PortClaim::claim(port, claimed, error); // as quillfen-server does
    ASSERT_EQ(claimed, server::PortClaim::Result::Held) << error;

    LocalServer::Outcome outcome = LocalServer::Outcome::Serving;
    EXPECT_EQ(LocalServer::start("127.0.0.1", port, "eu", outcome, error), nullptr);
    EXPECT_EQ(outcome, LocalServer::Outcome::Taken);
    EXPECT_EQ(error, "port " + std::to_string(port) + " is already served on this machine");

    running = server::PortClaim();
    auto local = LocalServer::start("127.0.0.1", port, "eu", outcome, error);
    EXPECT_TRUE(local) << error;
    EXPECT_EQ(outcome, LocalServer::Outcome::Serving);
}

TEST(Nickname, AddsThreeDigitsFrom300To998) {
    Random random(3);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const std::string nick = numberedNickname("ana", random);
        ASSERT_EQ(nick.size(), 6u) << nick;
        ASSERT_EQ(nick.substr(0, 3), "ana");
        const int digits = std::stoi(nick.substr(3));
        ASSERT_GE(digits, 300);
        ASSERT_LE(digits, 998);
        seen.insert(digits);
    }
    EXPECT_GT(seen.size(), 500u); // a sum of two draws, not one fixed number
}

} // namespace
} // namespace qf
