// Two players meet from their main menus: the shipped menu on two devices, through touches,
// against the real room server on the simulated network. The first finds no room and opens one;
// as its master it loads the online level for the room, and the second finds the room and
// follows it there, where the match's chat joins its channel. Four players in the proving
// ground each get a start slot of their own.

#include "engine/input/input.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_files.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/save_load.hpp"
#include "game/core/templates.hpp"
#include "game/frontend/house_cards.hpp"
#include "game/frontend/publicidad.hpp"
#include "game/network/chats.hpp"
#include "game/shipped_content.hpp"
#include "services/room_world.hpp"
#include "support/log_capture.hpp"

#include <gtest/gtest.h>

#include <set>

namespace qf::test {
namespace {

constexpr int kOnlineLevel = 3;

struct MenuToMatch : ShippedContent {
    std::unique_ptr<SceneFileCatalog> catalog;
    RoomWorld world{Backend{"sim"}};

    void SetUp() override {
        ShippedContent::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        catalog = std::make_unique<SceneFileCatalog>(*library);
    }
    void TearDown() override {
        // The scenes' chat clients talk through the peers' links: they go first, as in the game.
        for (auto& p : world.peers()) {
            DeviceScope scope(*p->device);
            p->device->local<ChatService>().connector = {};
            p->device->resetScene();
        }
    }

    /// A device in the shipped main menu, its consent given and its name stored by an earlier run.
    RoomWorld::Peer& player(const std::string& name) {
        RoomWorld::Peer& p = world.add(name, false, catalog.get());
        DeviceScope scope(*p.device);
        setTemplateSource(*p.device, library.get());
        // The chat service is where the rooms are, as the game wires it.
        const RegionAddress server = p.client->settings().regions.at("us");
        chat::HostChatLinks* links = p.chatLinks.get();
        p.device->local<ChatService>().connector = [links, server] {
            return links->connect(server.host, server.port);
        };
        p.client->useContent(*library);
        p.device->app().setScreenSize(1280, 720);
        p.device->settings().setString("nombre", name);
        p.device->settings().setInt("npa", 0);
        Scene& scene = p.device->resetScene("MainMenu", catalog->indexOf("MainMenu"));
        std::string error;
        EXPECT_TRUE(catalog->build(scene, error)) << error;
        // The ads service's form, the app-open card the menu shows at its start when it is the
        // run's first scene, and the thank-you of a first run, each answered as a player does.
        for (int i = 0; i < 60; ++i) {
            if (shown(p, "/Run/Ads/Cards/Consent"))
                tap(p, "/Run/Ads/Cards/Consent/Window/Yes");
            else if (shown(p, "/Run/Ads/Cards/Card"))
                closeCard(p);
            else if (shown(p, "/Screen/Notices/Thanks"))
                tap(p, "/Screen/Notices/Thanks/Window/Ok");
            else
                world.run(0.05);
        }
        return p;
    }
    Object* find(RoomWorld::Peer& p, const std::string& path) {
        Object* o = p.device->scene().find(path);
        return o ? o : p.device->keptScene().find(path);
    }
    bool shown(RoomWorld::Peer& p, const std::string& path) {
        Object* o = find(p, path);
        return o && o->activeInHierarchy();
    }
    void tap(RoomWorld::Peer& p, const std::string& path) {
        Vec2 middle;
        {
            DeviceScope scope(*p.device);
            ASSERT_TRUE(shown(p, path)) << path << " is not shown";
            middle = find(p, path)->get<RectTransform>()->screenRect().center();
        }
        Input& in = Input::of(*p.device);
        in.feedTouch(4, TouchPhase::Began, middle);
        world.run(0.05);
        in.feedTouch(4, TouchPhase::Ended, middle);
        world.run(0.05);
    }
    /// Closes the house card on the screen, as the player does.
    void closeCard(RoomWorld::Peer& p) {
        const std::string card = "/Run/Ads/Cards/Card/Window/";
        tap(p, shown(p, card + "Close") ? card + "Close" : card + "Continue");
    }
    bool ready(RoomWorld::Peer& p, bool video) {
        DeviceScope scope(*p.device);
        Publicidad* ads = Publicidad::publicidad();
        return ads && (video ? ads->IsVideoReady() : ads->IsIntersticialReady());
    }
    /// From the menu's column through the region screen and one video into a random room.
    void playRandom(RoomWorld::Peer& p) {
        tap(p, "/Screen/Main/Column/Online");
        ASSERT_TRUE(world.runUntil([&] { return ready(p, false); }, 3));
        tap(p, "/Screen/Online/Settings/Connect");
        closeCard(p); // going online shows an interstitial
        ASSERT_TRUE(world.runUntil([&] { return shown(p, "/Screen/Online/Rooms/PanelGame"); }, 10));
        tap(p, "/Screen/Online/Rooms/PanelGame/Window/Random");
        ASSERT_TRUE(world.runUntil([&] { return ready(p, true); }, 3));
        tap(p, "/Screen/Online/Rooms/RandomPanel/Window/Watch");
        world.run(5.2);
        closeCard(p);
        tap(p, "/Screen/Online/Rooms/RandomPanel/Window/Play");
    }
};

TEST_F(MenuToMatch, TwoPlayersMeetInARoomFromTheirMenusAndBothLoadTheOnlineLevel) {
    ASSERT_TRUE(world.startServer());
    RoomWorld::Peer& ana = player("ana");
    RoomWorld::Peer& ben = player("ben");
    const std::string level = catalog->nameAt(kOnlineLevel);

    playRandom(ana);
    ASSERT_TRUE(world.runUntil([&] { return ana.device->scene().name() == level; }, 10))
        << "the master loads the level for the room";
    EXPECT_TRUE(ana.client->isMasterClient());

    playRandom(ben);
    ASSERT_TRUE(world.runUntil([&] { return ben.device->scene().name() == level; }, 10))
        << "the second follows the room's scene";
    EXPECT_EQ(ben.client->room().name, ana.client->room().name);
    EXPECT_FALSE(ben.client->isMasterClient());
    ASSERT_TRUE(world.runUntil([&] { return ana.client->players().size() == 2; }, 5));
    world.run(1);
    for (RoomWorld::Peer* p : {&ana, &ben}) {
        DeviceScope scope(*p->device);
        ASSERT_NE(ManageGame::mg(), nullptr) << p->nickname;
        EXPECT_TRUE(ManageGame::mg()->IsMultiplayer) << p->nickname;
        EXPECT_EQ(p->device->scene().buildIndex(), kOnlineLevel);
    }
    // The match's channel chat signs in under the player's name once the level starts.
    for (RoomWorld::Peer* p : {&ana, &ben}) {
        ManagerChat* chat = nullptr;
        {
            DeviceScope scope(*p->device);
            Object* panel = p->device->scene().find("/Match/Hud/Chat");
            ASSERT_NE(panel, nullptr);
            chat = panel->get<ManagerChat>();
            ASSERT_NE(chat, nullptr);
        }
        ASSERT_TRUE(world.runUntil(
            [&] { return chat->chatClient && chat->chatClient->isSubscribed(chat->channel); }, 5))
            << p->nickname << " did not join the channel";
        EXPECT_EQ(chat->playerName, p->nickname);
    }
}

TEST_F(MenuToMatch, FourPlayersInTheProvingGroundEachStartOnASlotOfTheirOwn) {
    ASSERT_TRUE(world.startServer());
    LogCapture log(log::Level::Warning);
    std::vector<RoomWorld::Peer*> peers;
    for (const char* name : {"ana", "ben", "cai", "dov"}) {
        RoomWorld::Peer& p = world.add(name, false, catalog.get());
        {
            DeviceScope scope(*p.device);
            setTemplateSource(*p.device, library.get());
            p.client->useContent(*library);
            p.device->app().setScreenSize(1280, 720);
        }
        ASSERT_TRUE(world.connect(p));
        if (peers.empty())
            p.client->createRoom("ground", {4, true, {{"G", 0}, {"R", 0}, {"E", 0}}});
        else
            p.client->joinRoom("ground");
        ASSERT_TRUE(world.runUntil([&] { return p.client->inRoom() && p.client->localPlayer(); }, 10));
        peers.push_back(&p);
    }
    std::set<int> slots;
    for (RoomWorld::Peer* p : peers) {
        DeviceScope scope(*p->device);
        SaveLoad::state().multijugador = true;
        Scene& scene = p->device->resetScene("Ground", catalog->indexOf("Ground"));
        std::string error;
        ASSERT_TRUE(catalog->build(scene, error)) << error;
    }
    world.run(1);
    for (RoomWorld::Peer* p : peers) {
        DeviceScope scope(*p->device);
        ManageGame* mg = ManageGame::mg();
        ASSERT_NE(mg, nullptr);
        slots.insert(mg->ourPointId);
    }
    EXPECT_EQ(slots.size(), 4u) << "a start point each";
    EXPECT_FALSE(log.contains("no start slot"));
    EXPECT_FALSE(log.contains("no start point"));
}

} // namespace
} // namespace qf::test
