// quillfen-server as a process: one ready line, rooms and chat on one connection, players told on
// SIGTERM, exit status 0; one server a port; and clear errors for bad options.

#include "services/chat/chat_wire.hpp"
#include "services/protocol/codec.hpp"
#include "services/transport/host.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace qf::net {
namespace {

struct Child {
    pid_t pid = -1;
    int out = -1;
    std::string firstLine;
};

Child launch(std::vector<std::string> args) {
    int fd[2];
    EXPECT_EQ(pipe(fd), 0);
    Child c;
    c.pid = fork();
    if (c.pid == 0) {
        dup2(fd[1], 1);
        dup2(fd[1], 2);
        std::vector<char*> argv;
        std::string path = QUILLFEN_SERVER;
        argv.push_back(path.data());
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    close(fd[1]);
    c.out = fd[0];
    char ch;
    while (read(c.out, &ch, 1) == 1 && ch != '\n')
        c.firstLine += ch;
    return c;
}

int exitStatus(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void sayHello(Host& host, PeerId peer) {
    Message hello;
    hello.kind = Kind::Hello;
    hello.code = kProtocolVersion;
    hello.name = "ana";
    auto b = encode(hello);
    host.send(peer, b.data(), b.size(), Delivery::Reliable);
}

TEST(ServerProcess, ServesUntilSigtermThenTellsItsPlayersAndExitsCleanly) {
    Child server = launch({"--listen", "127.0.0.1", "--port", "0", "--max-players", "10"});
    ASSERT_NE(server.firstLine.find("ready"), std::string::npos) << server.firstLine;
    auto colon = server.firstLine.rfind(':');
    uint16_t port = static_cast<uint16_t>(std::stoi(server.firstLine.substr(colon + 1)));

    std::string error;
    auto host = openEnetClient(1, error);
    ASSERT_TRUE(host) << error;
    PeerId peer = host->connect("127.0.0.1", port);
    std::vector<Message> got;
    std::vector<chat::ServerMessage> chatGot;
    bool closed = false;
    auto pumpFor = [&](double seconds, auto done) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until && !done()) {
            host->service();
            HostEvent ev;
            while (host->poll(ev)) {
                if (ev.type == HostEvent::Type::Connected) {
                    sayHello(*host, peer);
                    // The chat rides the same connection, behind its lane byte.
                    auto c = chat::encode(chat::ClientMessage{chat::Hello{"app", "1", "ana"}});
                    c.insert(c.begin(), uint8_t(1));
                    host->send(peer, c.data(), c.size(), Delivery::Reliable);
                } else if (ev.type == HostEvent::Type::Received && !ev.data.empty() && ev.data[0] == 1) {
                    auto d = chat::decodeServer(std::span(ev.data).subspan(1));
                    if (d.ok) chatGot.push_back(d.message);
                } else if (ev.type == HostEvent::Type::Received) {
                    Message m;
                    if (decode(ev.data.data(), ev.data.size(), m, error)) got.push_back(m);
                } else {
                    closed = true;
                }
            }
            host->flush();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    pumpFor(5, [&] { return !got.empty() && !chatGot.empty(); });
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].kind, Kind::Welcome);
    ASSERT_FALSE(chatGot.empty());
    EXPECT_EQ(chatGot[0], chat::ServerMessage{chat::Welcome{"ana"}});

    kill(server.pid, SIGTERM);
    pumpFor(5, [&] { return closed; });
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got.back().kind, Kind::Dropped);
    EXPECT_EQ(got.back().code, static_cast<int>(Cause::ServerShutdown));
    EXPECT_TRUE(closed) << "the open chat does not keep the connection past the stop";
    EXPECT_EQ(exitStatus(server.pid), 0);
}

TEST(ServerProcess, ASecondServerOnAServedPortRefusesWithOneLineWhileTheFirstGoesOn) {
    // The first spreads over two sockets on two threads: its own sockets still share the port.
    Child first = launch(
        {"--listen", "127.0.0.1", "--port", "0", "--max-players", "10", "--hosts", "2", "--io-threads", "2"});
    ASSERT_NE(first.firstLine.find("ready"), std::string::npos) << first.firstLine;
    const std::string port = first.firstLine.substr(first.firstLine.rfind(':') + 1, 5);
    const std::string portNumber = std::to_string(std::stoi(port));
    for (const char* address : {"127.0.0.1", "0.0.0.0"}) {
        Child second = launch({"--listen", address, "--port", portNumber, "--max-players", "10"});
        EXPECT_EQ(second.firstLine,
                  "quillfen-server: port " + portNumber + " is already served on this machine");
        EXPECT_EQ(exitStatus(second.pid), 1) << address;
    }

    std::string error;
    auto host = openEnetClient(1, error);
    ASSERT_TRUE(host) << error;
    PeerId peer = host->connect("127.0.0.1", static_cast<uint16_t>(std::stoi(portNumber)));
    bool welcomed = false;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!welcomed && std::chrono::steady_clock::now() < until) {
        host->service();
        HostEvent ev;
        while (host->poll(ev)) {
            Message m;
            if (ev.type == HostEvent::Type::Connected) {
                sayHello(*host, peer);
            } else if (ev.type == HostEvent::Type::Received &&
                       decode(ev.data.data(), ev.data.size(), m, error)) {
                welcomed = m.kind == Kind::Welcome;
            }
        }
        host->flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(welcomed) << "the first server still answers";
    kill(first.pid, SIGTERM);
    EXPECT_EQ(exitStatus(first.pid), 0);
}

TEST(ServerProcess, BadOptionsAreRefusedWithUsage) {
    for (std::vector<std::string> args : {std::vector<std::string>{"--port", "70000"},
                                          {"--max-players", "zero"},
                                          {"--bogus", "1"},
                                          {"--port"}}) {
        Child c = launch(args);
        EXPECT_NE(c.firstLine.find("quillfen-server:"), std::string::npos) << c.firstLine;
        EXPECT_EQ(exitStatus(c.pid), 2) << args[0];
    }
}

} // namespace
} // namespace qf::net
