// The online menu of the shipped content on several devices, through touches, against the real
// room server on the simulated network: the video gates, named and random rooms, and every
// notice a failure shows, each leaving a way on.

#include "engine/engine_types.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_files.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/dropdown.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/save_load.hpp"
#include "game/core/show_hide.hpp"
#include "game/frontend/house_cards.hpp"
#include "game/frontend/menu_multiplayer.hpp"
#include "game/frontend/publicidad.hpp"
#include "game/game_types.hpp"
#include "game/shipped_content.hpp"
#include "services/room_world.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace qf::test {
namespace {

// Drives the online menu by touch on simulated devices that share one RoomWorld and, once
// startServer() has run, one room server. player() must come first for a device: it builds the
// scene, stores the name and registers the ad cards the other helpers look up. connect() then
// takes the device from the region settings to the lobby, where the tests make or join rooms.
// World time moves inside the helpers, through world.run() and runUntil(), while a DeviceScope
// picks the device that calls without a device argument, such as SaveLoad::state(), work on.
struct OnlineMenu : ::testing::Test {
    TypeRegistry types;
    std::unique_ptr<ContentLibrary> library;
    RoomWorld world{Backend{"sim"}};

    // The skip is tested before the library, so a machine without the content reports a skipped
    // test and not a failed one.
    void SetUp() override {
        bool skipped = false;
        std::string error;
        library = openShippedContent(types, skipped, error);
        if (skipped) GTEST_SKIP() << "QUILLFEN_CONTENT is not set";
        ASSERT_TRUE(library) << error;
    }

    /// A device in the main menu's online screen, with the ads and the stored settings of a run.
    RoomWorld::Peer& player(const std::string& name, int viewAds = 0) {
        RoomWorld::Peer& p = world.add(name);
        DeviceScope scope(*p.device);
        Scene& scene = p.device->scene();
        // Written before the menu is built, so the count is there whenever the menu reads it. 0
        // leaves two videos to watch before a named room, 2 opens the form at once.
        p.device->settings().setInt("viewAds", viewAds);
        Object* ads = instantiate(*library, scene, "front/ads", Vec3(0), kIdentity);
        EXPECT_NE(ads, nullptr);
        // Looked up through the ads object while it is at hand, because a scene path no longer
        // reaches the cards once they have moved to the kept objects.
        cards_[&p] = Ref<HouseCards>(ads->find("Cards")->get<HouseCards>());
        EXPECT_NE(instantiate(*library, scene, "front/run_managers", Vec3(0), kIdentity), nullptr);
        scene.create("Events").add<ManageEvent>();
        // Created inactive, so the canvas has its scale mode and reference size before
        // setActive(true) brings the screen up.
        Object& screen = scene.create("Screen", nullptr, false);
        Canvas& canvas = screen.add<Canvas>();
        canvas.scaleMode = CanvasScaleMode::ScaleWithScreenSize;
        canvas.referenceResolution = Vec2(1280, 720);
        canvas.matchWidthOrHeight = 1;
        screen.add<RectTransform>();
        screen.setActive(true);
        Object& main = scene.create("Main", &screen.transform());
        main.add<RectTransform>();
        main.attach(std::make_unique<ShowHide>(), types.find<ShowHide>());
        EXPECT_NE(instantiate(*library, scene, "menu/online", Vec3(0), kIdentity, &screen.transform()),
                  nullptr);
        // The nickname on the server begins with this name, as the first test checks, so it has to
        // be set before the device connects.
        SaveLoad::state().nombre = name;
        // Passed by address, which is why the character is a member of the fixture and not a local
        // of this function.
        menu(p).CheckPlayButton(&character_);
        menu(p).ShowPanel("Settings");
        world.run(0.2);
        return p;
    }
    // Finds the component afresh on each call and does not test for null, so "menu/online" has to
    // be instantiated first, as player() does.
    MenuMultiplayer& menu(RoomWorld::Peer& p) {
        return *p.device->scene().find("/Screen/Online/Rooms")->get<MenuMultiplayer>();
    }
    // Paths that begin with "/Ads/Cards/" are cut by those 11 characters and searched under the
    // cards object: "/Ads/Cards/Card/Window/Close" becomes "Card/Window/Close". An unknown path
    // throws with its name, so the helpers built on this never get a null object.
    Object& at(RoomWorld::Peer& p, const std::string& path) {
        // The ads live with the kept objects once their first scene is built.
        Object* o = path.rfind("/Ads/Cards/", 0) == 0 ? cards(p).object().find(path.substr(11))
                                                      : p.device->scene().find(path);
        if (!o) throw std::runtime_error("no " + path);
        return *o;
    }
    std::string rooms(const std::string& rest) { return "/Screen/Online/Rooms/" + rest; }
    bool shown(RoomWorld::Peer& p, const std::string& path) { return at(p, path).activeInHierarchy(); }
    bool panel(RoomWorld::Peer& p, const std::string& id) {
        DeviceScope scope(*p.device);
        return menu(p).panelShown(id);
    }
    // Needs the target shown, so a tap also proves that the player could reach the button. The
    // ASSERT leaves this helper alone: the calling test goes on after the failure is recorded.
    void tap(RoomWorld::Peer& p, const std::string& path) {
        Vec2 middle;
        {
            // The scope closes before the world runs, since run() moves the whole world and not
            // just this device.
            DeviceScope scope(*p.device);
            Object& o = at(p, path);
            ASSERT_TRUE(o.activeInHierarchy()) << path << " is not shown";
            middle = o.get<RectTransform>()->screenRect().center();
        }
        Input& in = Input::of(*p.device);
        // Press and release each get 0.05 s of world time, so the press is handled before the
        // release comes, and what the tap caused can be checked on return.
        in.feedTouch(3, TouchPhase::Began, middle);
        world.run(0.05);
        in.feedTouch(3, TouchPhase::Ended, middle);
        world.run(0.05);
    }
    // Puts the text straight into the field and runs no world time, so a check right after it sees
    // what setText() itself has changed.
    void type(RoomWorld::Peer& p, const std::string& path, const std::string& text) {
        DeviceScope scope(*p.device);
        at(p, path).get<InputField>()->setText(text);
    }
    // Filled by player() and keyed by the peer's address; cards() throws for a peer that player()
    // did not make.
    std::map<RoomWorld::Peer*, Ref<HouseCards>> cards_;
    Jugador character_; // a character anyone may play
    HouseCards& cards(RoomWorld::Peer& p) { return *cards_.at(&p); }
    /// Closes the card on the screen, as the player does with its button.
    void closeCard(RoomWorld::Peer& p) {
        ASSERT_TRUE(cards(p).cardUp());
        // A card may offer Close or Continue. The one shown is taken, and if neither is up, tap()
        // fails on Continue.
        tap(p, shown(p, "/Ads/Cards/Card/Window/Close") ? "/Ads/Cards/Card/Window/Close"
                                                        : "/Ads/Cards/Card/Window/Continue");
        EXPECT_FALSE(cards(p).cardUp());
    }
    // Waits for a loaded video first, because a press without one would bring up no card. The last
    // 0.2 s give the menu time to count the video before the caller reads the bar or the buttons.
    void watchVideo(RoomWorld::Peer& p, const std::string& watchButton) {
        ASSERT_TRUE(world.runUntil(
            [&] {
                DeviceScope scope(*p.device);
                return Publicidad::publicidad()->IsVideoReady();
            },
            3));
        tap(p, watchButton);
        ASSERT_TRUE(cards(p).cardUp()) << "the video shows";
        // One of the card's two buttons has to be up after this wait, or closeCard() fails.
        world.run(5.2);
        closeCard(p);
        world.run(0.2);
    }
    // Callers wait here before a press that should show an interstitial; without one ready, the
    // closeCard() that follows would find no card.
    void untilInterstitial(RoomWorld::Peer& p) {
        ASSERT_TRUE(world.runUntil(
            [&] {
                DeviceScope scope(*p.device);
                return Publicidad::publicidad()->IsIntersticialReady();
            },
            3));
    }
    /// Into the lobby: the online button, the interstitial it shows, then the room service.
    void connect(RoomWorld::Peer& p) {
        // The order is fixed: interstitial ready, press, close the card, then up to 10 s for the
        // lobby panel.
        untilInterstitial(p);
        tap(p, "/Screen/Online/Settings/Connect");
        closeCard(p);
        ASSERT_TRUE(world.runUntil([&] { return panel(p, "PanelGame"); }, 10));
    }
    float fill(RoomWorld::Peer& p, const std::string& path) { return at(p, path).get<Image>()->fillAmount; }
};

TEST_F(OnlineMenu, TwoDevicesCreateAndJoinANamedRoomThroughTheVideoGates) {
    ASSERT_TRUE(world.startServer());
    RoomWorld::Peer& ana = player("ana");
    RoomWorld::Peer& ben = player("ben");
    connect(ana);
    EXPECT_EQ(ana.client->nickname().substr(0, 3), "ana");
    // Three characters follow the name: "ana" is 3 long, the nickname 6.
    EXPECT_EQ(ana.client->nickname().size(), 6u);

    tap(ana, rooms("PanelGame/Window/Create"));
    ASSERT_TRUE(panel(ana, "AdPanel"));
    // The bar is not simply videos divided by two: none watched shows a sliver of 0.05, one shows
    // 0.5, two show 1.0.
    EXPECT_FLOAT_EQ(fill(ana, rooms("AdPanel/Window/Progress/Bar/Fill")), 0.05f);
    watchVideo(ana, rooms("AdPanel/Window/Watch"));
    EXPECT_FLOAT_EQ(fill(ana, rooms("AdPanel/Window/Progress/Bar/Fill")), 0.5f);
    EXPECT_FALSE(shown(ana, rooms("AdPanel/Window/Create"))) << "one video is not enough";
    watchVideo(ana, rooms("AdPanel/Window/Watch"));
    EXPECT_FLOAT_EQ(fill(ana, rooms("AdPanel/Window/Progress/Bar/Fill")), 1.0f);
    tap(ana, rooms("AdPanel/Window/Create"));
    ASSERT_TRUE(panel(ana, "CreateGame"));
    EXPECT_FALSE(shown(ana, rooms("CreateGame/Window/Create"))) << "no name yet";
    // tap() checks that Create is shown before it runs any time, so typing the name has to reveal
    // the button at once.
    type(ana, rooms("CreateGame/Window/NameRow/Field"), "crypt");
    tap(ana, rooms("CreateGame/Window/Create"));
    ASSERT_TRUE(world.runUntil([&] { return ana.client->inRoom(); }, 10));
    EXPECT_EQ(ana.client->room().name, "crypt");
    EXPECT_EQ(ana.client->room().maxPlayers, 4);
    // The default of -1 tells a key that was never stored from a count put back to 0.
    EXPECT_EQ(ana.device->settings().getInt("viewAds", -1), 0) << "the next room costs two videos again";
    const net::Properties& props = ana.client->room().props;
    EXPECT_EQ(props.at("G").asInt(-1), 0);
    // Any of 0, 1 and 2 is accepted, as the value may differ from room to room; the -1 default
    // would fail the lower bound.
    EXPECT_GE(props.at("R").asInt(-1), 0);
    EXPECT_LE(props.at("R").asInt(-1), 2);
    EXPECT_TRUE(props.count("E"));

    connect(ben);
    type(ben, rooms("PanelGame/Window/JoinRow/Field"), "crypt");
    // The interstitial that connect() closed is used up, so another has to load before Join is
    // pressed.
    untilInterstitial(ben);
    tap(ben, rooms("PanelGame/Window/Join"));
    closeCard(ben); // every other press of join shows an interstitial
    ASSERT_TRUE(world.runUntil([&] { return ben.client->inRoom(); }, 10));
    EXPECT_EQ(ben.client->room().name, "crypt");
    EXPECT_EQ(ben.client->players().size(), 2u);
    EXPECT_FALSE(ben.client->isMasterClient());
}

TEST_F(OnlineMenu, FourMeetInARandomRoomAndTheLastSeesTheFirstsChoices) {
    ASSERT_TRUE(world.startServer());
    std::vector<RoomWorld::Peer*> four;
    for (const char* name : {"ana", "ben", "cleo", "dan"})
        four.push_back(&player(name));
    {
        // Saved on the first device alone and before it connects, so the choices are in place when
        // it opens the room.
        DeviceScope scope(*four[0]->device);
        SaveLoad::Save()->SetObject("enemy", "grelvina", TypeData::Hashtable, 1, "ENE");
        SaveLoad::Save()->SetObject("headwear", "cap", TypeData::Hashtable, 2, "HAT");
    }
    // One device at a time, each waiting until it is in a room. The first finds none and gets a
    // new one; the other three must then be led to it.
    for (RoomWorld::Peer* p : four) {
        connect(*p);
        tap(*p, rooms("PanelGame/Window/Random"));
        ASSERT_TRUE(panel(*p, "RandomPanel"));
        // A random room costs one video, where a named one costs two.
        EXPECT_FALSE(shown(*p, rooms("RandomPanel/Window/Play")));
        watchVideo(*p, rooms("RandomPanel/Window/Watch"));
        tap(*p, rooms("RandomPanel/Window/Play"));
        EXPECT_TRUE(panel(*p, "Search"));
        ASSERT_TRUE(world.runUntil([&] { return p->client->inRoom(); }, 10)) << p->nickname;
    }
    for (RoomWorld::Peer* p : four) {
        EXPECT_EQ(p->client->room().name, four[0]->client->room().name) << p->nickname;
        EXPECT_EQ(p->client->room().maxPlayers, 4);
    }
    ASSERT_TRUE(world.runUntil([&] { return four[3]->client->players().size() == 4; }, 10));
    // Read on the last device, which saved no choices itself: the 1 stored under "ENE" arrives as
    // "E", the 2 under "HAT" keeps its key.
    const net::Properties& seen = four[3]->client->room().props;
    EXPECT_EQ(seen.at("E").asInt(-1), 1);
    EXPECT_EQ(seen.at("HAT").asInt(-1), 2);
}

TEST_F(OnlineMenu, EveryFailureShowsItsNoticeAndLeavesAWayOn) {
    // Full region: the server's own cap. Missing server: none answers. Lost connection: the
    // server goes while the player is in the lobby.
    {
        server::ServiceConfig config;
        // With room for one player on the whole server, ana takes the place and ben is turned
        // away.
        config.rooms.maxPlayers = 1;
        ASSERT_TRUE(world.startServer(config));
        RoomWorld::Peer& ana = player("ana");
        RoomWorld::Peer& ben = player("ben");
        connect(ana);
        // The steps of connect() without its final wait, since ben never reaches PanelGame.
        untilInterstitial(ben);
        tap(ben, "/Screen/Online/Settings/Connect");
        closeCard(ben);
        ASSERT_TRUE(world.runUntil([&] { return panel(ben, "ServidorFull"); }, 10));
        EXPECT_TRUE(panel(ben, "Settings")) << "the region can be changed under the notice";
        EXPECT_FALSE(panel(ben, "ServidorSinServicio"));
        tap(ben, rooms("ServidorFull/Window/Ok"));
        EXPECT_TRUE(shown(ben, "/Screen/Online/Settings/Connect"));

        // Ana is still in the lobby from her connect(), so this cuts a live connection; the next
        // press then meets a server that is gone from the start.
        world.killServer();
        ASSERT_TRUE(world.runUntil([&] { return panel(ana, "ServidorSinServicio"); }, 15))
            << "lost connection";
        EXPECT_TRUE(panel(ana, "Settings"));
        EXPECT_FALSE(panel(ana, "ServidorFull"));
        tap(ana, "/Screen/Online/Settings/Connect"); // the interstitial was shown already
        if (cards(ana).cardUp()) closeCard(ana);
        // The notice could still be the one from the lost connection, so the wait also asks that
        // Status has closed.
        ASSERT_TRUE(
            world.runUntil([&] { return panel(ana, "ServidorSinServicio") && !panel(ana, "Status"); }, 15))
            << "missing server";
        EXPECT_TRUE(shown(ana, "/Screen/Online/Settings/Connect"));
    }
}

TEST_F(OnlineMenu, ATakenNameAndAFullRoomShowTheirErrorsWithAWayBack) {
    ASSERT_TRUE(world.startServer());
    RoomWorld::Peer& ana = player("ana", 2);
    RoomWorld::Peer& ben = player("ben", 2);
    RoomWorld::Peer& cleo = player("cleo", 2);
    for (RoomWorld::Peer* p : {&ana, &ben, &cleo})
        connect(*p);
    tap(ana, rooms("PanelGame/Window/Create"));
    ASSERT_TRUE(panel(ana, "CreateGame")) << "two videos watched earlier open the form at once";
    {
        DeviceScope scope(*ana.device);
        // Choice 0 stands for two players, so ana and one guest fill the room and a third player
        // can be refused.
        at(ana, rooms("CreateGame/Window/Players/Choice")).get<Dropdown>()->setValue(0); // "2"
    }
    type(ana, rooms("CreateGame/Window/NameRow/Field"), "crypt");
    tap(ana, rooms("CreateGame/Window/Create"));
    ASSERT_TRUE(world.runUntil([&] { return ana.client->inRoom(); }, 10));
    EXPECT_EQ(ana.client->room().maxPlayers, 2);

    tap(ben, rooms("PanelGame/Window/Create"));
    type(ben, rooms("CreateGame/Window/NameRow/Field"), "crypt");
    tap(ben, rooms("CreateGame/Window/Create"));
    ASSERT_TRUE(world.runUntil([&] { return shown(ben, rooms("CreateGame/Window/Error")); }, 10))
        << "taken name";
    EXPECT_FALSE(shown(ben, rooms("CreateGame/Window/Creating")));
    EXPECT_TRUE(shown(ben, rooms("CreateGame/Window/Back")));
    EXPECT_TRUE(shown(ben, rooms("CreateGame/Window/Create"))) << "another name can be tried";
    // Back returns to the lobby with the connection kept, so ben can join by name without
    // connecting again.
    tap(ben, rooms("CreateGame/Window/Back"));
    ASSERT_TRUE(panel(ben, "PanelGame"));
    type(ben, rooms("PanelGame/Window/JoinRow/Field"), "crypt");
    untilInterstitial(ben);
    tap(ben, rooms("PanelGame/Window/Join"));
    closeCard(ben);
    // Ben is the second of two, which makes the room full before cleo tries.
    ASSERT_TRUE(world.runUntil([&] { return ben.client->inRoom(); }, 10));

    type(cleo, rooms("PanelGame/Window/JoinRow/Field"), "crypt");
    untilInterstitial(cleo);
    tap(cleo, rooms("PanelGame/Window/Join"));
    closeCard(cleo);
    ASSERT_TRUE(world.runUntil([&] { return shown(cleo, rooms("PanelGame/Window/JoinError")); }, 10))
        << "full room";
    EXPECT_FALSE(shown(cleo, rooms("PanelGame/Window/Joining")));
    EXPECT_TRUE(shown(cleo, rooms("PanelGame/Window/Back")));
    EXPECT_TRUE(shown(cleo, rooms("PanelGame/Window/Join")));
    EXPECT_FALSE(cleo.client->inRoom());

    // No device has created a room of this name, so the join has to fail for another reason than a
    // full room.
    type(cleo, rooms("PanelGame/Window/JoinRow/Field"), "vault");
    tap(cleo, rooms("PanelGame/Window/Join")); // an odd press: no interstitial
    EXPECT_FALSE(cards(cleo).cardUp());
    ASSERT_TRUE(world.runUntil([&] { return shown(cleo, rooms("PanelGame/Window/JoinError")); }, 10))
        << "missing room";
}

} // namespace
} // namespace qf::test
