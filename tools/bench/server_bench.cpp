// quillfen-bench server --players N [--seconds S] [--threads T]
// Starts quillfen-server, connects N players over UDP on loopback in rooms of four, and has each
// send ten state records and one remote call a second. Prints `name value` lines: players,
// calls_lost, latency_p99_ms, server_cores, server_rss_mb.

#include "services/protocol/codec.hpp"
#include "services/transport/host.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

using namespace qf;
using Clock = std::chrono::steady_clock;

double seconds() {
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

struct Player {
    net::PeerId peer = 0;
    int index = 0;
    enum class Phase { Connecting, Greeting, Ready, Joining, InRoom, Failed } phase = Phase::Connecting;
    uint32_t actor = 0;
    uint32_t seq = 0;
    double nextState = 0, nextCall = 0;
};

/// One thread's share of the players: whole rooms, on a few client hosts.
struct Shard {
    std::vector<std::unique_ptr<net::Host>> hosts;
    std::vector<std::vector<Player>> players; // per host
    std::vector<std::unordered_map<net::PeerId, size_t>> byPeer;
    std::vector<double> latencies;
    uint64_t callsSent = 0, callsExpected = 0, callsReceived = 0;
    int inRoom = 0;
};

std::atomic<bool> measuring{false};
std::atomic<bool> sending{false};
std::atomic<bool> stop{false};

void send(net::Host& h, net::PeerId p, const net::Message& m, net::Delivery d = net::Delivery::Reliable) {
    std::vector<uint8_t> b = net::encode(m);
    h.send(p, b.data(), b.size(), d);
}

void runShard(Shard& shard, uint16_t port, int roomBase) {
    for (size_t h = 0; h < shard.hosts.size(); ++h)
        for (size_t i = 0; i < shard.players[h].size(); ++i) {
            Player& p = shard.players[h][i];
            p.peer = shard.hosts[h]->connect("127.0.0.1", port);
            shard.byPeer[h][p.peer] = i;
        }
    while (!stop) {
        double now = seconds();
        int inRoom = 0;
        for (size_t h = 0; h < shard.hosts.size(); ++h) {
            net::Host& host = *shard.hosts[h];
            auto& players = shard.players[h];
            host.service();
            net::HostEvent ev;
            while (host.poll(ev)) {
                auto it = shard.byPeer[h].find(ev.peer);
                if (it == shard.byPeer[h].end()) continue;
                Player& p = players[it->second];
                if (ev.type == net::HostEvent::Type::Connected) {
                    net::Message hello;
                    hello.kind = net::Kind::Hello;
                    hello.code = net::kProtocolVersion;
                    hello.name = "bench" + std::to_string(p.index);
                    send(host, p.peer, hello);
                    p.phase = Player::Phase::Greeting;
                } else if (ev.type == net::HostEvent::Type::Disconnected) {
                    // A connection that never made it in tries again; one lost in a room stays lost.
                    p.phase =
                        p.phase == Player::Phase::InRoom ? Player::Phase::Failed : Player::Phase::Connecting;
                    if (p.phase == Player::Phase::Connecting) {
                        shard.byPeer[h].erase(p.peer);
                        p.peer = host.connect("127.0.0.1", port);
                        shard.byPeer[h][p.peer] = it->second;
                    }
                } else {
                    net::Message m;
                    std::string error;
                    if (!net::decode(ev.data.data(), ev.data.size(), m, error)) continue;
                    if (m.kind == net::Kind::Welcome)
                        p.phase = Player::Phase::Ready;
                    else if (m.kind == net::Kind::Joined)
                        p.phase = Player::Phase::InRoom, p.actor = m.actor;
                    else if (m.kind == net::Kind::CallRelay && m.flags == 1 && !m.args.empty()) {
                        float sent = 0;
                        m.args[0].value.get(sent);
                        ++shard.callsReceived;
                        shard.latencies.push_back(now - (static_cast<double>(m.seq) + sent));
                    }
                }
            }
            for (size_t i = 0; i < players.size(); ++i) {
                Player& p = players[i];
                if (p.phase == Player::Phase::Ready) {
                    // The first of each four creates the room; the others join once it stands.
                    size_t first = i - i % 4;
                    net::Message m;
                    m.name = "b" + std::to_string(roomBase + static_cast<int>(h * 100000 + first));
                    if (i % 4 == 0) {
                        m.kind = net::Kind::CreateRoom;
                        m.code = 4;
                    } else if (players[first].phase == Player::Phase::InRoom) {
                        m.kind = net::Kind::JoinRoom;
                    } else {
                        continue;
                    }
                    send(host, p.peer, m);
                    p.phase = Player::Phase::Joining;
                }
                if (p.phase != Player::Phase::InRoom) continue;
                ++inRoom;
                if (!sending) continue;
                if (now >= p.nextState) {
                    p.nextState = std::max(p.nextState + 0.1, now);
                    net::Message s;
                    s.kind = net::Kind::State;
                    s.view = net::makeView(p.actor, 1);
                    s.seq = ++p.seq;
                    s.args = {net::Arg(Value(0.1f)), net::Arg(Value(0.2f)),          net::Arg(Value(0.3f)),
                              net::Arg(Value(1.0f)), net::Arg(Value(Vec3(1, 2, 3))), net::Arg(Value(90.0f))};
                    send(host, p.peer, s, net::Delivery::Unreliable);
                }
                if (now >= p.nextCall) {
                    p.nextCall = std::max(p.nextCall + 1.0, now);
                    if (!measuring) continue;
                    // The send time rides along as whole seconds plus a fraction, since floats are 32-bit.
                    double whole = std::floor(now);
                    net::Message c;
                    c.kind = net::Kind::Call;
                    c.view = 5;
                    c.name = "Note";
                    c.code = static_cast<int>(net::Target::Others);
                    c.seq = static_cast<uint32_t>(whole);
                    c.flags = 1; // measured
                    c.args = {net::Arg(Value(static_cast<float>(now - whole)))};
                    send(host, p.peer, c);
                    ++shard.callsSent;
                    size_t first = i - i % 4;
                    for (size_t k = first; k < first + 4; ++k)
                        if (k != i && players[k].phase == Player::Phase::InRoom) ++shard.callsExpected;
                }
            }
            host.flush();
        }
        shard.inRoom = inRoom;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

struct ProcStats {
    double cpu = 0; // seconds
    double rssMb = 0;
};

ProcStats readProc(pid_t pid) {
    ProcStats s;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    auto close = line.rfind(')');
    if (close != std::string::npos) {
        std::istringstream rest(line.substr(close + 2));
        std::string field;
        long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && rest >> field; ++i) {
            if (i == 14) utime = std::stol(field);
            if (i == 15) stime = std::stol(field);
        }
        s.cpu = static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) s.rssMb = std::stod(line.substr(6)) / 1024.0;
    return s;
}

int usage() {
    std::fprintf(stderr, "usage: quillfen-bench server --players N [--seconds S] [--threads T] [--port P]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "server") != 0) return usage();
    int players = 4300, threads = 4, port = 47311;
    double duration = 20;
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
        dup2(pipeFd[1], 1);
        std::string ps = std::to_string(port), mp = std::to_string(players + 100);
        execl(serverPath.c_str(), serverPath.c_str(), "--listen", "127.0.0.1", "--port", ps.c_str(),
              "--max-players", mp.c_str(), static_cast<char*>(nullptr));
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

    std::vector<Shard> shards(static_cast<size_t>(threads));
    int rooms = players / 4;
    for (int r = 0; r < rooms; ++r) {
        Shard& s = shards[static_cast<size_t>(r % threads)];
        // At most about 500 peers on one client socket.
        if (s.players.empty() || s.players.back().size() >= 500) {
            std::string error;
            s.hosts.push_back(net::openEnetClient(500, error));
            s.players.emplace_back();
            s.byPeer.emplace_back();
        }
        for (int k = 0; k < 4; ++k) {
            Player p;
            p.index = r * 4 + k;
            s.players.back().push_back(p);
        }
    }
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back(runShard, std::ref(shards[static_cast<size_t>(t)]), static_cast<uint16_t>(port),
                             t * 1000000);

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

    uint64_t sent = 0, expected = 0, received = 0;
    std::vector<double> lat;
    for (Shard& s : shards) {
        sent += s.callsSent;
        expected += s.callsExpected;
        received += s.callsReceived;
        lat.insert(lat.end(), s.latencies.begin(), s.latencies.end());
    }
    std::sort(lat.begin(), lat.end());
    double p99 =
        lat.empty()
            ? 0
            : lat[std::min(lat.size() - 1, static_cast<size_t>(static_cast<double>(lat.size()) * 0.99))];
    std::fprintf(stderr, "%llu calls sent, %llu deliveries expected, %llu received\n",
                 static_cast<unsigned long long>(sent), static_cast<unsigned long long>(expected),
                 static_cast<unsigned long long>(received));
    std::printf("players %d\n", finalPlayers);
    std::printf("calls_lost %lld\n", static_cast<long long>(expected > received ? expected - received : 0));
    std::printf("latency_p99_ms %.2f\n", p99 * 1000);
    std::printf("latency_p50_ms %.2f\n", lat.empty() ? 0 : lat[lat.size() / 2] * 1000);
    std::printf("server_cores %.2f\n", (after.cpu - before.cpu) / (t1 - t0));
    std::printf("server_rss_mb %.1f\n", after.rssMb);

    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    std::fprintf(stderr, "server exit status %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return 0;
}
