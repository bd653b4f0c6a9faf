// The UDP host whose sockets have threads of their own, on loopback: order per connection over
// many connections and sockets, goodbyes both ways after what was sent, silence, connecting out.

#include "services/transport/host.hpp"
#include "support/lossy_udp_proxy.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <thread>

namespace qf::net {
namespace {

using namespace std::chrono_literals;

// Opens one socket per thread, since hosts and ioThreads get the same number. Port 0 lets the
// system pick a free port, which the tests read back with enetPort, so parallel runs don't
// collide. A failed listen records a failure and still returns null, so callers assert on the
// result before using it.
std::unique_ptr<Host> threadedServer(int threads) {
    EnetOptions options;
    options.maxPeers = 128;
    options.hosts = threads;
    options.ioThreads = threads;
    std::string error;
    auto host = listenEnet("127.0.0.1", 0, options, error);
    EXPECT_TRUE(host) << error;
    return host;
}

std::unique_ptr<Host> client() {
    std::string error;
    auto host = openEnetClient(1, error);
    EXPECT_TRUE(host) << error;
    return host;
}

/// Runs `step` until it says done, for at most `seconds`.
template <class Step>
bool until(double seconds, Step step) {
    // The deadline is checked only before a step, so a slow step may overrun it, and a step that
    // says done after the deadline still counts. The sleep between steps gives the sockets'
    // threads time to work.
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (step()) return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

// Eight bytes: who, then seq, in the machine's own byte order, which is enough because both ends
// run in this process. The first four bytes alone are who, and the tests send just those as the
// unreliable messages.
std::vector<uint8_t> numbered(uint32_t who, uint32_t seq) {
    std::vector<uint8_t> b(8);
    std::memcpy(b.data(), &who, 4);
    std::memcpy(b.data() + 4, &seq, 4);
    return b;
}

// Reads only messages of exactly eight bytes; another length gives {0, 0} instead of reading past
// the end. A longer message must therefore be cut to its first eight bytes before it is passed in.
std::pair<uint32_t, uint32_t> numbers(const std::vector<uint8_t>& b) {
    uint32_t who = 0, seq = 0;
    if (b.size() == 8) {
        std::memcpy(&who, b.data(), 4);
        std::memcpy(&seq, b.data() + 4, 4);
    }
    return {who, seq};
}

// Every client sends its whole numbered burst as soon as it is connected, and the server echoes
// the reliable half. Order is checked twice: at the server per connection, and at the client on
// the echoes, where a message that crossed over to another connection would also show by its who.
TEST(IoThreads, KeepsEachConnectionsOrderAcrossManyConnectionsAndSockets) {
    constexpr uint32_t kClients = 48, kMessages = 100;
    auto server = threadedServer(3);
    ASSERT_TRUE(server);
    const uint16_t port = enetPort(*server);
    ASSERT_NE(port, 0);

    std::vector<std::unique_ptr<Host>> clients;
    std::vector<PeerId> links;
    for (uint32_t i = 0; i < kClients; ++i) {
        clients.push_back(client());
        links.push_back(clients.back()->connect("127.0.0.1", port));
        ASSERT_NE(links.back(), 0u);
    }
    std::vector<uint32_t> echoed(kClients, 0);
    std::map<PeerId, uint32_t> heard; // per server connection: reliable messages in order
    std::map<PeerId, bool> connected;
    // Faults inside the loop only clear this flag, so the exchange runs on to its end and is
    // judged once afterwards.
    bool faultless = true;
    bool done = until(30, [&] {
        for (uint32_t i = 0; i < kClients; ++i) {
            Host& c = *clients[i];
            c.service();
            HostEvent ev;
            while (c.poll(ev)) {
                if (ev.type == HostEvent::Type::Connected) {
                    // Unreliable ones between the reliable ones must not disturb their order.
                    for (uint32_t s = 0; s < kMessages; ++s) {
                        auto b = numbered(i, s);
                        c.send(links[i], b.data(), b.size(), Delivery::Reliable);
                        // Only four bytes long and unreliable, so the server's branch for reliable
                        // messages passes it over and no echo comes back. Losing some of these
                        // does no harm to the test.
                        c.send(links[i], b.data(), 4, Delivery::Unreliable);
                    }
                } else if (ev.type == HostEvent::Type::Received) {
                    // The server sends nothing but echoes, so whatever arrives must carry this
                    // client's index and the next number: client 5 expects {5, 0}, then {5, 1},
                    // and so on.
                    auto [who, seq] = numbers(ev.data);
                    if (who != i || seq != echoed[i]) faultless = false;
                    ++echoed[i];
                } else {
                    // What remains is a disconnect, and nobody hangs up during this test.
                    faultless = false;
                }
            }
            c.flush();
        }
        server->service();
        HostEvent ev;
        while (server->poll(ev)) {
            if (ev.type == HostEvent::Type::Connected) {
                // Looking up an unknown id inserts it as false, so the first Connected passes and
                // a second one for the same id is a fault. The size of the map afterwards is the
                // number of different ids seen.
                if (connected[ev.peer]) faultless = false;
                connected[ev.peer] = true;
            } else if (ev.type == HostEvent::Type::Received && ev.delivery == Delivery::Reliable) {
                // Data must not overtake the Connected event of its own connection, even though a
                // socket's thread takes it in and this thread polls it out.
                if (!connected[ev.peer]) faultless = false;
                auto [who, seq] = numbers(ev.data);
                // Compares with the count so far, then advances it: the first message must be 0
                // against a fresh entry, the next 1. The count goes up even after a mismatch, so
                // the totals below still tell how many arrived.
                if (seq != heard[ev.peer]++) faultless = false;
                EXPECT_TRUE(server->send(ev.peer, ev.data.data(), ev.data.size(), Delivery::Reliable));
            } else if (ev.type == HostEvent::Type::Disconnected) {
                faultless = false;
            }
        }
        server->flush();
        server->wait(0.001);
        // Done once every client has all its echoes, 48 times 100 or 4800 in all.
        for (uint32_t n : echoed)
            if (n < kMessages) return false;
        return true;
    });
    EXPECT_TRUE(done);
    EXPECT_TRUE(faultless);
    // Ids must be unique across the three sockets. If two sockets gave out the same id, the map
    // would hold fewer than 48 entries.
    EXPECT_EQ(connected.size(), kClients);
    EXPECT_EQ(server->peerCount(), kClients);
    for (auto& [peer, n] : heard)
        EXPECT_EQ(n, kMessages) << "connection " << peer;
}

// One message for many connections is handed over once and shared by the sockets' threads; each
// connection still gets every one, whole (some span several datagrams) and in its order, and a
// connection that is gone is skipped.
TEST(IoThreads, OneMessageForManyConnectionsReachesEachWholeAndInOrder) {
    // The same expectations hold for the host without threads: 0 gives one socket serviced by the
    // caller, 3 gives three sockets with a thread each.
    for (int threads : {0, 3}) {
        SCOPED_TRACE(threads ? "threaded" : "plain");
        constexpr uint32_t kClients = 12, kMessages = 40;
        EnetOptions options;
        options.maxPeers = 64;
        options.hosts = std::max(1, threads);
        options.ioThreads = threads;
        std::string error;
        auto server = listenEnet("127.0.0.1", 0, options, error);
        ASSERT_TRUE(server) << error;
        std::vector<std::unique_ptr<Host>> clients;
        for (uint32_t i = 0; i < kClients; ++i) {
            clients.push_back(client());
            clients.back()->connect("127.0.0.1", enetPort(*server));
        }
        std::vector<PeerId> in;
        std::vector<std::vector<std::vector<uint8_t>>> heard(kClients);
        // Used both while connecting and while receiving. It keeps only reliable messages, so the
        // four-byte unreliable ones never disturb the counts or the order in heard.
        auto step = [&] {
            for (uint32_t i = 0; i < kClients; ++i) {
                clients[i]->service();
                HostEvent ev;
                while (clients[i]->poll(ev))
                    if (ev.type == HostEvent::Type::Received && ev.delivery == Delivery::Reliable)
                        heard[i].push_back(ev.data);
            }
            server->service();
            HostEvent ev;
            while (server->poll(ev))
                if (ev.type == HostEvent::Type::Connected) in.push_back(ev.peer);
            server->flush();
        };
        ASSERT_TRUE(until(10, [&] {
            step();
            return in.size() == kClients;
        }));
        // Thirteen ids for twelve connections. The unknown one must neither fail the call nor be
        // counted, so sendEach has to return 12.
        std::vector<PeerId> to = in;
        to.push_back(9999); // no such connection
        for (uint32_t s = 0; s < kMessages; ++s) {
            std::vector<uint8_t> m = numbered(s, s);
            // Resizing keeps the eight numbered bytes and fills the rest with the message's
            // number: message 2 is {2, 2} followed by 2992 bytes of value 2, while message 3 stays
            // at eight bytes.
            m.resize(s % 2 ? 8 : 3000, static_cast<uint8_t>(s)); // every other one in fragments
            EXPECT_EQ(server->sendEach(to, m.data(), m.size(), Delivery::Reliable), kClients);
            EXPECT_EQ(server->sendEach(to, m.data(), 4, Delivery::Unreliable), kClients);
        }
        server->flush();
        ASSERT_TRUE(until(10, [&] {
            step();
            for (auto& h : heard)
                if (h.size() < kMessages) return false;
            return true;
        }));
        for (uint32_t i = 0; i < kClients; ++i) {
            // The wait above ends at forty or more, so the exact count here also catches a message
            // delivered twice.
            ASSERT_EQ(heard[i].size(), kMessages);
            for (uint32_t s = 0; s < kMessages; ++s) {
                EXPECT_EQ(heard[i][s].size(), s % 2 ? 8u : 3000u);
                EXPECT_EQ(numbers({heard[i][s].begin(), heard[i][s].begin() + 8}), std::pair(s, s));
                // The last byte shows that the tail of a fragmented message arrived too: message
                // 38 must end in 38.
                if (s % 2 == 0) EXPECT_EQ(heard[i][s].back(), static_cast<uint8_t>(s));
            }
        }
    }
}

// Two clients share one server and every event is logged in order, so the checks can rely on exact
// positions and counts. First a client hangs up, then the server hangs up on the other.
TEST(IoThreads, GoodbyesGoBothWaysAfterWhatWasSent) {
    auto server = threadedServer(2);
    ASSERT_TRUE(server);
    auto leaving = client(), staying = client();
    PeerId leaver = leaving->connect("127.0.0.1", enetPort(*server));
    staying->connect("127.0.0.1", enetPort(*server));

    std::vector<PeerId> in;
    std::vector<HostEvent> serverSaw, stayerSaw, leaverSaw;
    auto step = [&] {
        for (auto [h, seen] : {std::pair{leaving.get(), &leaverSaw}, std::pair{staying.get(), &stayerSaw}}) {
            h->service();
            HostEvent ev;
            while (h->poll(ev))
                seen->push_back(ev);
            h->flush();
        }
        server->service();
        HostEvent ev;
        while (server->poll(ev)) {
            if (ev.type == HostEvent::Type::Connected) in.push_back(ev.peer);
            serverSaw.push_back(ev);
        }
        server->flush();
    };
    // Waits for the clients' own Connected events as well, so that each client's log holds exactly
    // one entry before anything else happens. The count of 22 below builds on that.
    ASSERT_TRUE(until(10, [&] {
        step();
        return in.size() == 2 && leaverSaw.size() == 1 && stayerSaw.size() == 1;
    }));
    EXPECT_NE(in[0], in[1]);

    // The leaver says goodbye; the server hears it as a goodbye, not as silence.
    leaving->disconnect(leaver);
    // The count may not fall before the event has been polled out, or the last entry in serverSaw
    // would not yet be the goodbye.
    ASSERT_TRUE(until(10, [&] {
        step();
        return server->peerCount() == 1;
    }));
    ASSERT_EQ(serverSaw.back().type, HostEvent::Type::Disconnected);
    EXPECT_FALSE(serverSaw.back().timedOut);
    // The order in which the two connections came in is not fixed, so the leaver's id on the
    // server is taken from its goodbye and the other one is found by elimination.
    const PeerId gone = serverSaw.back().peer;
    EXPECT_FALSE(server->send(gone, reinterpret_cast<const uint8_t*>("x"), 1, Delivery::Reliable));

    // The server ends the other one after twenty messages, which all arrive first.
    const PeerId other = gone == in[0] ? in[1] : in[0];
    for (uint32_t s = 0; s < 20; ++s) {
        auto b = numbered(7, s);
        EXPECT_TRUE(server->send(other, b.data(), b.size(), Delivery::Reliable));
    }
    // Nothing is serviced between the last send and this call, so all twenty messages may still be
    // queued. The goodbye has to wait behind them instead of discarding them.
    server->disconnect(other);
    server->flush();
    ASSERT_TRUE(until(10, [&] {
        step();
        return !stayerSaw.empty() && stayerSaw.back().type == HostEvent::Type::Disconnected &&
               server->peerCount() == 0;
    }));
    ASSERT_EQ(stayerSaw.size(), 22u); // connected, twenty messages, goodbye
    // Entry 0 is the Connected event, so message s sits at 1 + s.
    for (uint32_t s = 0; s < 20; ++s)
        EXPECT_EQ(numbers(stayerSaw[1 + s].data), std::pair(7u, s));
    EXPECT_FALSE(stayerSaw.back().timedOut);
    EXPECT_EQ(staying->peerCount(), 0u);
}

// The client never sends a message and the server has no other connection, so no traffic can
// prompt the server to notice the silence; its own timing must do it.
TEST(IoThreads, ASilentConnectionTimesOutWhileNothingElseHappens) {
    auto server = threadedServer(2);
    ASSERT_TRUE(server);
    auto vanishing = client();
    vanishing->connect("127.0.0.1", enetPort(*server));
    std::vector<HostEvent> saw;
    auto step = [&] {
        if (vanishing) {
            vanishing->service();
            HostEvent ev;
            while (vanishing->poll(ev)) {
            }
        }
        server->service();
        HostEvent ev;
        while (server->poll(ev))
            saw.push_back(ev);
        server->wait(0.05);
    };
    ASSERT_TRUE(until(10, [&] {
        step();
        return server->peerCount() == 1;
    }));
    vanishing.reset(); // gone without a word
    // The five extra seconds are slack for a busy machine on top of the host's own limit.
    ASSERT_TRUE(until(Host::kTimeout + 5, [&] {
        step();
        return server->peerCount() == 0;
    }));
    // Just the connect and the disconnect. A goodbye sent while the client was destroyed would
    // show up as timedOut being false.
    ASSERT_EQ(saw.size(), 2u);
    EXPECT_EQ(saw[1].type, HostEvent::Type::Disconnected);
    EXPECT_TRUE(saw[1].timedOut);
}

// On a slow link the library's own resends space out from the measured round trip; whatever the
// link, a player who vanishes is noticed within 8 s, by the plain host as by the threaded one.
TEST(IoThreads, APlayerWhoVanishesBehindASlowLinkIsNoticedWithinEightSeconds) {
    for (int threads : {0, 2}) {
        SCOPED_TRACE(threads ? "threaded" : "plain");
        EnetOptions options;
        options.ioThreads = threads;
        std::string error;
        auto server = listenEnet("127.0.0.1", 0, options, error);
        ASSERT_TRUE(server) << error;
        // Nothing is lost, only held back by about a third of a second, so silence at the server
        // can come only from the client being gone.
        test::LossyUdpProxy proxy(enetPort(*server), {.loss = 0, .minDelay = 0.33, .maxDelay = 0.36}, 7);
        ASSERT_EQ(proxy.error(), "");
        auto vanishing = client();
        const PeerId link = vanishing->connect("127.0.0.1", proxy.port());
        const auto start = std::chrono::steady_clock::now();
        auto seconds = [&] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        std::vector<HostEvent> saw;
        auto step = [&] {
            // The relay moves datagrams only when pumped, so each step has to do it, with the same
            // clock that measures the result.
            proxy.pump(seconds());
            if (vanishing) {
                vanishing->service();
                HostEvent ev;
                while (vanishing->poll(ev))
                    if (ev.type == HostEvent::Type::Connected)
                        for (uint8_t i = 0; i < 4; ++i) // a few answered messages measure the link
                            vanishing->send(link, &i, 1, Delivery::Reliable);
                vanishing->flush();
            }
            server->service();
            HostEvent ev;
            while (server->poll(ev))
                saw.push_back(ev);
            server->wait(0.005);
        };
        ASSERT_TRUE(until(10, [&] {
            step();
            return saw.size() >= 5; // connected, and the four messages
        }));
        // This loop has no sleep of its own; the server's wait at the end of each step paces it.
        for (const double warm = seconds() + 3; seconds() < warm;) // pings measure the link too
            step();
        vanishing.reset();
        const double gone = seconds();
        // Allows more than the eight seconds under test, so a detection that is somewhat too slow
        // fails below with the time it took instead of ending here.
        ASSERT_TRUE(until(12, [&] {
            step();
            return server->peerCount() == 0;
        }));
        // The time runs from the client's destruction, so datagrams still held in the relay, which
        // can reach the server up to 0.36 s later, count against the limit.
        EXPECT_LT(seconds() - gone, 8.0);
        ASSERT_EQ(saw.back().type, HostEvent::Type::Disconnected);
        EXPECT_TRUE(saw.back().timedOut);
    }
}

// The roles are turned round: the threaded host calls out and a plain one listens. The greeting
// waits for the Connected event, and the reply goes to the id the callee got with the message.
TEST(IoThreads, ConnectsOutAndTalksBothWays) {
    auto caller = threadedServer(2);
    ASSERT_TRUE(caller);
    std::string error;
    auto callee = listenEnet("127.0.0.1", 0, EnetOptions{}, error);
    ASSERT_TRUE(callee) << error;
    PeerId out = caller->connect("127.0.0.1", enetPort(*callee));
    ASSERT_NE(out, 0u);
    const uint8_t hello[] = {'h', 'i'};
    std::vector<uint8_t> answer;
    bool calleeHeard = false;
    ASSERT_TRUE(until(10, [&] {
        caller->service();
        HostEvent ev;
        while (caller->poll(ev)) {
            // Every event must carry the id that connect returned, before the connection was even
            // up.
            EXPECT_EQ(ev.peer, out);
            if (ev.type == HostEvent::Type::Connected)
                EXPECT_TRUE(caller->send(out, hello, sizeof hello, Delivery::Reliable));
            if (ev.type == HostEvent::Type::Received) answer = ev.data;
        }
        caller->flush();
        callee->service();
        while (callee->poll(ev))
            if (ev.type == HostEvent::Type::Received) {
                calleeHeard = ev.data == std::vector<uint8_t>(hello, hello + 2);
                const uint8_t reply[] = {'o', 'k'};
                callee->send(ev.peer, reply, sizeof reply, Delivery::Reliable);
            }
        callee->flush();
        return !answer.empty();
    }));
    EXPECT_TRUE(calleeHeard);
    EXPECT_EQ(answer, (std::vector<uint8_t>{'o', 'k'}));
    // The exchange leaves the connection open; nobody has hung up.
    EXPECT_EQ(caller->peerCount(), 1u);
}

} // namespace
} // namespace qf::net
