#pragma once
// Players in one room through the real server on the simulated network, each device with a game
// scene that holds the real match HUD and lobby from the content, at 1280x720, played through
// touches.

#include "game/core/game_scene.hpp"
#include "services/room_world.hpp"

#include <memory>
#include <string>
#include <vector>

namespace qf {

class ManageGame;
class GameStatus;
class StartGame;
class LobbyGame;
class ControlChat;
class ManagerChat;
class PointerManage;
class VoiceManager;

namespace test {

/// What a marked-up text shows, character by character, and each character's colour.
struct ShownText {
    std::string text;
    std::vector<Vec4> colours;
};
ShownText shownText(const std::string& markup);

class MatchWorld {
public:
    struct Seat {
        RoomWorld::Peer* peer = nullptr;
        ManageGame* mg = nullptr;
        Object* match = nullptr; // the match template's copy
        Device& device() const { return *peer->device; }
        /// An object of the match template by its path below it ("Hud/Chat/Open").
        Object& at(const std::string& path) const;
        template <typename T>
        T& get(const std::string& path) const {
            return *at(path).get<T>();
        }
        GameStatus& status() const;
        StartGame& start() const;
        LobbyGame& lobby() const;
        ControlChat& chat() const;
        ManagerChat& channel() const;
        PointerManage& tags() const;
        VoiceManager& voice() const;
        /// Texts of the lines under an object of the match template, in order.
        std::vector<std::string> texts(const std::string& path) const;
    };

    /// Players of a room of `maxPlayers`; a one-way latency makes messages take a few frames.
    explicit MatchWorld(int maxPlayers, double latency = 0.05);
    ~MatchWorld();

    /// A device joins the room (the first makes it) and builds its game scene; with `settle`,
    /// also waits until every device has every avatar. False when a step fails.
    bool join(const std::string& nickname, bool settle = true);
    /// Offline: one device, its game scene alone.
    bool playAlone(const std::string& nickname);

    Seat& operator[](size_t i) { return *seats_[i]; }
    size_t size() const { return seats_.size(); }
    RoomWorld& world() { return world_; }
    ContentLibrary* library() { return library_.get(); }
    /// The small test content beside the real one, for fixtures of a test's own.
    GameContent& testContent() { return content_; }

    /// A finger taps the middle of an element of seat i's match HUD.
    void tap(size_t i, const std::string& path);
    /// Seat i types into a field it has tapped and presses Return.
    void type(size_t i, const std::string& text);
    /// Seat i leaves the match through its pause menu.
    void leave(size_t i);
    void run(double seconds) { world_.run(seconds); }
    bool runUntil(const std::function<bool()>& done, double seconds) {
        return world_.runUntil(done, seconds);
    }

    /// Device i's copy of the avatar of seat j.
    Object* copyOf(size_t i, size_t j) const;

private:
    bool buildScene(Seat& seat, bool online);
    int maxPlayers_;
    RoomWorld world_;
    GameContent content_;
    std::unique_ptr<ContentLibrary> library_;
    std::vector<std::unique_ptr<Seat>> seats_;
    int fingers_ = 0;
};

} // namespace test
} // namespace qf
