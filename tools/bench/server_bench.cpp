// quillfen-bench server --players N [--seconds S] [--threads T] [--port P] [--server-hosts N]
//                       [--server-io-threads N] [--in-step 1]
// Starts quillfen-server, connects N players over UDP on loopback in rooms of four, and has each
// send ten state records and one remote call a second, each at its own point of the second
// (`--in-step 1`: all at the same instants). Prints `name value` lines: players,
// calls_lost, latency_p99_ms, server_cores, server_rss_mb, and beside them the median latency,
// the cores of the server's logic thread alone and the state records expected and received.

#include "bench_modes.hpp"
#include "bench_process.hpp"
#include "services/protocol/codec.hpp"
#include "services/transport/host.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <sys/epoll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

using namespace qf;
using bench::percentile;
using Clock = std::chrono::steady_clock;

double seconds() {
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

struct Player {
    /// Each player has a socket of its own, as real players do: the server spreads its port over
    /// several sockets by the sender's address, so many players on one client socket would all
    /// land on one server socket and fill it.
    std::unique_ptr<net::Host> host;
    net::PeerId peer = 0;
    int index = 0;
    enum class Phase { Connecting, Greeting, Ready, Joining, InRoom, Failed } phase = Phase::Connecting;
    uint32_t actor = 0;
    uint32_t seq = 0;
    double nextState = 0, nextCall = 0;
};

/// One thread's share of the players: whole rooms of four, in order.
struct Shard {
    int id = 0;
    std::vector<Player> players;
    std::vector<double> latencies;
    std::vector<double> loopSeconds;
    std::vector<double> pingSeconds; // unreliable both ways, beside the reliable calls
    uint64_t callsSent = 0, callsExpected = 0, callsReceived = 0;
    uint64_t statesExpected = 0, statesReceived = 0;
    int inRoom = 0;
};

std::atomic<bool> measuring{false};
std::atomic<bool> sending{false};
std::atomic<bool> stop{false};
/// Every player sends at the same instants, rather than at its own point of the second.
bool inStep = false;

void send(net::Host& h, net::PeerId p, const net::Message& m, net::Delivery d = net::Delivery::Reliable) {
    std::vector<uint8_t> b = net::encode(m);
    h.send(p, b.data(), b.size(), d);
}

void handle(Shard& shard, Player& p, const net::HostEvent& ev, uint16_t port) {
    if (ev.peer != p.peer) return;
    if (ev.type == net::HostEvent::Type::Connected) {
        net::Message hello;
        hello.kind = net::Kind::Hello;
        hello.code = net::kProtocolVersion;
        hello.name = "bench" + std::to_string(p.index);
        send(*p.host, p.peer, hello);
        p.phase = Player::Phase::Greeting;
    } else if (ev.type == net::HostEvent::Type::Disconnected) {
        // A connection that never made it in tries again; one lost in a room stays lost.
        if (p.phase == Player::Phase::InRoom) {
            p.phase = Player::Phase::Failed;
        } else {
            p.phase = Player::Phase::Connecting;
            p.peer = p.host->connect("127.0.0.1", port);
        }
    } else {
        net::Message m;
        std::string error;
        if (!net::decode(ev.data.data(), ev.data.size(), m, error)) return;
        if (m.kind == net::Kind::Welcome) {
            p.phase = Player::Phase::Ready;
        } else if (m.kind == net::Kind::Joined) {
            p.phase = Player::Phase::InRoom, p.actor = m.actor;
            // The avatar's view, whose state the player streams from now on.
            net::Message spawn;
            spawn.kind = net::Kind::Spawn;
            spawn.view = net::makeView(p.actor, 1);
            spawn.name = "player";
            send(*p.host, p.peer, spawn);
        } else if (m.kind == net::Kind::StateRelay && m.flags == 1) {
            ++shard.statesReceived;
        } else if (m.kind == net::Kind::Pong && m.time > 0) {
            shard.pingSeconds.push_back(seconds() - m.time);
        } else if (m.kind == net::Kind::CallRelay && m.flags == 1 && !m.args.empty()) {
            float sent = 0;
            m.args[0].value.get(sent);
            ++shard.callsReceived;
            shard.latencies.push_back(seconds() - (static_cast<double>(m.seq) + sent));
        }
    }
}

/// The players of the room of four that starts at `first` who would hear player `i`.
uint64_t othersInRoom(const std::vector<Player>& players, size_t first, size_t i) {
    uint64_t n = 0;
    for (size_t k = first; k < first + 4; ++k)
        if (k != i && players[k].phase == Player::Phase::InRoom) ++n;
    return n;
}

/// Every host is serviced at least this often, for the library's own timers (resends, pings),
/// even when nothing came for it.
constexpr double kTimerRound = 0.1;

void runShard(Shard& shard, uint16_t port) {
    std::vector<Player>& players = shard.players;
    // One wait for all the shard's sockets, so that a round costs a system call per host that has
    // something to read rather than two per host: with a thousand hosts a thread, servicing them
    // all every round made the benchmark's own rounds, not the server, the measured latency.
    int ep = epoll_create1(EPOLL_CLOEXEC);
    for (size_t i = 0; i < players.size(); ++i) {
        Player& p = players[i];
        p.peer = p.host->connect("127.0.0.1", port);
        epoll_event e{};
        e.events = EPOLLIN;
        e.data.u64 = i;
        if (ep < 0 || epoll_ctl(ep, EPOLL_CTL_ADD, net::enetClientSocket(*p.host), &e) != 0) {
            std::fprintf(stderr, "cannot wait on the players' sockets\n");
            std::exit(1);
        }
    }
    auto service = [&](Player& p) {
        p.host->service();
        net::HostEvent ev;
        while (p.host->poll(ev))
            handle(shard, p, ev, port);
    };
    std::vector<epoll_event> ready(players.size());
    size_t nextTimer = 0;
    double lastTimerRound = seconds();
    while (!stop) {
        // Looks without waiting, and sleeps between rounds: on loopback whoever sends a datagram
        // also wakes whoever waits for it, so players asleep on their sockets would charge the
        // server for the benchmark's own wake-ups, as players on other machines do not.
        int n = epoll_wait(ep, ready.data(), static_cast<int>(ready.size()), 0);
        if (n == 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            n = epoll_wait(ep, ready.data(), static_cast<int>(ready.size()), 0);
        }
        const double loopStart = seconds();
        for (int k = 0; k < n; ++k)
            service(players[ready[static_cast<size_t>(k)].data.u64]);
        // A slice of the hosts each round, so that each comes round once per timer round.
        const double since = loopStart - lastTimerRound;
        lastTimerRound = loopStart;
        auto slice =
            static_cast<size_t>(std::ceil(static_cast<double>(players.size()) * since / kTimerRound));
        for (size_t k = 0; k < std::min(slice, players.size()); ++k, ++nextTimer)
            service(players[nextTimer % players.size()]);
        int inRoom = 0;
        for (size_t i = 0; i < players.size(); ++i) {
            Player& p = players[i];
            const size_t first = i - i % 4;
            if (p.phase == Player::Phase::Ready) {
                // The first of each four creates the room; the others join once it stands.
                net::Message m;
                m.name = "b" + std::to_string(shard.id) + "." + std::to_string(first);
                if (i == first) {
                    m.kind = net::Kind::CreateRoom;
                    m.code = 4;
                } else if (players[first].phase == Player::Phase::InRoom) {
                    m.kind = net::Kind::JoinRoom;
                } else {
                    continue;
                }
                send(*p.host, p.peer, m);
                p.host->flush();
                p.phase = Player::Phase::Joining;
            }
            if (p.phase != Player::Phase::InRoom) continue;
            ++inRoom;
            if (!sending) continue;
            const double now = seconds();
            if (p.nextCall == 0 && !inStep) {
                // Players keep time each on their own: spread evenly over the second, as a
                // crowd is, not all at one instant.
                const double phase = std::fmod(p.index * 0.6180339887, 1.0);
                p.nextCall = now + phase;
                p.nextState = now + std::fmod(phase * 10, 1.0) * 0.1;
            }
            bool sent = false;
            if (now >= p.nextState) {
                p.nextState = std::max(p.nextState + 0.1, now);
                net::Message s;
                s.kind = net::Kind::State;
                s.view = net::makeView(p.actor, 1);
                s.seq = ++p.seq;
                s.flags = measuring ? 1 : 0;
                s.args = {net::Arg(Value(0.1f)), net::Arg(Value(0.2f)),          net::Arg(Value(0.3f)),
                          net::Arg(Value(1.0f)), net::Arg(Value(Vec3(1, 2, 3))), net::Arg(Value(90.0f))};
                send(*p.host, p.peer, s, net::Delivery::Unreliable);
                if (s.flags) shard.statesExpected += othersInRoom(players, first, i);
                sent = true;
            }
            if (now >= p.nextCall) {
                p.nextCall = std::max(p.nextCall + 1.0, now);
                if (measuring) {
                    // The send time rides along as whole seconds plus a fraction, since floats are
                    // 32-bit.
                    const double whole = std::floor(now);
                    net::Message c;
                    c.kind = net::Kind::Call;
                    c.view = 5;
                    c.name = "Note";
                    c.code = static_cast<int>(net::Target::Others);
                    c.seq = static_cast<uint32_t>(whole);
                    c.flags = 1; // measured
                    c.args = {net::Arg(Value(static_cast<float>(now - whole)))};
                    send(*p.host, p.peer, c);
                    net::Message ping;
                    ping.kind = net::Kind::Ping;
                    ping.time = now;
                    send(*p.host, p.peer, ping, net::Delivery::Unreliable);
                    ++shard.callsSent;
                    shard.callsExpected += othersInRoom(players, first, i);
                    sent = true;
                }
            }
            // The send time is now, not the end of this round.
            if (sent) p.host->flush();
        }
        shard.inRoom = inRoom;
        if (measuring) shard.loopSeconds.push_back(seconds() - loopStart);
    }
    ::close(ep);
}

struct ProcStats {
    double cpu = 0;      // seconds, the whole process
    double logicCpu = 0; // seconds, its first thread (where the server keeps its rules)
    double rssMb = 0;
};

/// User and system time of /proc/.../stat, in seconds.
double cpuSeconds(const std::string& statPath) {
    std::ifstream stat(statPath);
    std::string line;
    std::getline(stat, line);
    auto close = line.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

ProcStats readProc(pid_t pid) {
    ProcStats s;
    const std::string dir = "/proc/" + std::to_string(pid);
    s.cpu = cpuSeconds(dir + "/stat");
    s.logicCpu = cpuSeconds(dir + "/task/" + std::to_string(pid) + "/stat");
    s.rssMb = bench::statusMb(dir + "/status", "VmRSS");
    return s;
}

int usage() {
    std::fprintf(stderr, "usage: quillfen-bench server --players N [--seconds S] [--threads T] [--port P] "
                         "[--server-hosts N] [--server-io-threads N] [--in-step 1]\n");
    return 2;
}

} // namespace

int qf::bench::serverMode(int argc, char** argv) {
    int players = 4300, threads = 4, port = 0; // 0: a port the server is given, which nothing else holds
    double duration = 20;
    std::string serverHosts, serverIoThreads; // the server's own choice when empty
    for (int i = 2; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--players")
            players = std::atoi(argv[i + 1]);
        else if (a == "--seconds")
            duration = std::atof(argv[i + 1]);
        else if (a == "--threads")
            threads = std::max(1, std::atoi(argv[i + 1]));
        else if (a == "--port")
            port = std::atoi(argv[i + 1]);
        else if (a == "--server-hosts")
            serverHosts = argv[i + 1];
        else if (a == "--in-step")
            inStep = std::strcmp(argv[i + 1], "0") != 0;
        else if (a == "--server-io-threads")
            serverIoThreads = argv[i + 1];
        else
            return usage();
    }
    players = std::max(4, players - players % 4);

    // The real server, as a separate process, so that its cores and memory are its own.
    std::string self = argv[0];
    std::string serverPath = self.substr(0, self.rfind('/') + 1) + "quillfen-server";
    int pipeFd[2];
    if (pipe(pipeFd) != 0) return 1;
    pid_t pid = fork();
    if (pid == 0) {
        // The server goes with the benchmark, however the benchmark ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(pipeFd[1], 1);
        std::string ps = std::to_string(port), mp = std::to_string(players + 100);
        std::vector<const char*> args = {serverPath.c_str(), "--listen",      "127.0.0.1", "--port",
                                         ps.c_str(),         "--max-players", mp.c_str()};
        if (!serverHosts.empty()) args.insert(args.end(), {"--hosts", serverHosts.c_str()});
        if (!serverIoThreads.empty()) args.insert(args.end(), {"--io-threads", serverIoThreads.c_str()});
        args.push_back(nullptr);
        execv(serverPath.c_str(), const_cast<char* const*>(args.data()));
        std::perror("quillfen-server");
        _exit(127);
    }
    close(pipeFd[1]);
    char ready[256] = {};
    if (read(pipeFd[0], ready, sizeof ready - 1) <= 0) {
        std::fprintf(stderr, "the server did not start\n");
        return 1;
    }
    std::fprintf(stderr, "%s", ready);
    // "... on 127.0.0.1:PORT, ...": the port it got.
    if (const char* on = std::strstr(ready, "127.0.0.1:")) port = std::atoi(on + std::strlen("127.0.0.1:"));

    std::vector<Shard> shards(static_cast<size_t>(threads));
    int rooms = players / 4;
    for (int r = 0; r < rooms; ++r) {
        Shard& s = shards[static_cast<size_t>(r % threads)];
        for (int k = 0; k < 4; ++k) {
            Player p;
            p.index = r * 4 + k;
            std::string error;
            p.host = net::openEnetClient(1, error);
            if (!p.host) {
                std::fprintf(stderr, "player %d: %s\n", p.index, error.c_str());
                return 1;
            }
            s.players.push_back(std::move(p));
        }
    }
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        shards[static_cast<size_t>(t)].id = t;
        workers.emplace_back(runShard, std::ref(shards[static_cast<size_t>(t)]), static_cast<uint16_t>(port));
    }

    auto inRoom = [&] {
        int n = 0;
        for (Shard& s : shards)
            n += s.inRoom;
        return n;
    };
    double start = seconds();
    while (inRoom() < players && seconds() - start < 60)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::fprintf(stderr, "%d players in rooms after %.1f s\n", inRoom(), seconds() - start);
    sending = true;
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ProcStats before = readProc(pid);
    double t0 = seconds();
    measuring = true;
    std::this_thread::sleep_for(std::chrono::duration<double>(duration));
    measuring = false;
    ProcStats after = readProc(pid);
    double t1 = seconds();
    // Calls still on their way are counted when they arrive.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    int finalPlayers = inRoom();
    stop = true;
    for (auto& w : workers)
        w.join();
    int phases[6] = {};
    for (Shard& s : shards)
        for (Player& p : s.players)
            ++phases[static_cast<int>(p.phase)];
    if (phases[static_cast<int>(Player::Phase::InRoom)] < players)
        std::fprintf(stderr, "not in a room: %d connecting, %d greeting, %d ready, %d joining, %d lost\n",
                     phases[0], phases[1], phases[2], phases[3], phases[5]);

    uint64_t sent = 0, expected = 0, received = 0, statesExpected = 0, statesReceived = 0;
    std::vector<double> lat, rounds, pings;
    for (Shard& s : shards) {
        sent += s.callsSent;
        expected += s.callsExpected;
        received += s.callsReceived;
        statesExpected += s.statesExpected;
        statesReceived += s.statesReceived;
        lat.insert(lat.end(), s.latencies.begin(), s.latencies.end());
        rounds.insert(rounds.end(), s.loopSeconds.begin(), s.loopSeconds.end());
        pings.insert(pings.end(), s.pingSeconds.begin(), s.pingSeconds.end());
    }
    std::fprintf(stderr, "%llu calls sent, %llu deliveries expected, %llu received\n",
                 static_cast<unsigned long long>(sent), static_cast<unsigned long long>(expected),
                 static_cast<unsigned long long>(received));
    // A delivery waits up to one round of its receiving thread: when rounds are long, the
    // latency measured is the benchmark's own.
    std::fprintf(stderr, "client rounds: p50 %.2f ms, p99 %.2f ms\n", percentile(rounds, 0.5) * 1000,
                 percentile(rounds, 0.99) * 1000);
    std::fprintf(stderr, "ping round trips: p50 %.2f ms, p99 %.2f ms (%zu)\n", percentile(pings, 0.5) * 1000,
                 percentile(pings, 0.99) * 1000, pings.size());
    std::printf("players %d\n", finalPlayers);
    std::printf("calls_lost %lld\n", static_cast<long long>(expected > received ? expected - received : 0));
    std::printf("latency_p99_ms %.2f\n", percentile(lat, 0.99) * 1000);
    std::printf("latency_p50_ms %.2f\n", percentile(lat, 0.5) * 1000);
    std::printf("server_cores %.2f\n", (after.cpu - before.cpu) / (t1 - t0));
    std::printf("server_logic_cores %.2f\n", (after.logicCpu - before.logicCpu) / (t1 - t0));
    std::printf("server_rss_mb %.1f\n", after.rssMb);
    std::printf("states_expected %llu\n", static_cast<unsigned long long>(statesExpected));
    std::printf("states_received %llu\n", static_cast<unsigned long long>(statesReceived));

    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    std::fprintf(stderr, "server exit status %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return 0;
}
