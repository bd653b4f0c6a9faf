// The enemy sees, chases and kills with each of its kill sequences; the victim revives and plays
// on; the hunted player leaving mid-chase or mid-kill frees the enemy on every other device.

#include "engine/animation/animator_components.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/transform.hpp"
#include "game/ai/attack.hpp"
#include "game/ai/enemy_ai.hpp"
#include "game/ai/enemy_hideouts.hpp"
#include "game/ai/kills.hpp"
#include "game/ai/scan.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/show_dialog.hpp"
#include "game/player/avatar_mover.hpp"
#include "game/player/controlador.hpp"
#include "game/player/hand_ik.hpp"
#include "game/player/inventory.hpp"
#include "game/player/player_health.hpp"
#include "game/player/touch_buttons.hpp"
#include "game/world/pushable.hpp"
#include "game/world/trader.hpp"
#include "support/log_capture.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace qf::test {
namespace {

// Asks for the object's own active flag, not whether its parents are active. A missing object
// counts as hidden.
bool hudShown(Side& s) {
    Object* run = s.find("/Hud/run");
    return run && run->activeSelf();
}

// Null when the side has no player or the player lacks the component. The tests dereference the
// result at once, so call it only while that side's player exists.
controlador* localPlayer(Side& s) {
    Object* me = s.mg->jugador.get();
    return me ? me->get<controlador>() : nullptr;
}

struct KillCase {
    int kind;
    // The values the animators' "accion" integer must hold during the kill, on the enemy's body
    // and on the victim's.
    int enemyCode, playerCode;
};
// The enemy's code does not identify the kill: kinds 1 and 4 both use 4 and differ only in the
// victim's code, 12 against 29.
const KillCase kKills[] = {{1, 4, 12}, {2, 14, 13}, {3, 15, 14}, {4, 4, 29}};

// Runs the whole circle for both enemies and all four kinds: attack, fatality, death, idle,
// revive, attack again. Each case gets a room of its own with a single kind to choose from, so the
// codes expected below are certain.
TEST(EnemyKill, EachKillPlaysOnTheVictimWhoRevivesAndPlaysOn) {
    for (int enemyKind : {0, 1})
        for (const KillCase& k : kKills) {
            SCOPED_TRACE(std::to_string(k.kind) +
                         (enemyKind == 0 ? " by the spirit" : " by the second enemy"));
            EnemyHideouts room;
            ASSERT_TRUE(room.start({}, {.kills = {k.kind}, .attackClass = enemyKind})) << room.content.error;
            room.placePlayer(0, {2.6f, 0.05f, 0.8f}, 90);
            ASSERT_TRUE(room.runUntilState("attack", 10));
            // The chase shows under a different animator flag for each enemy: "attack" for the
            // first, "alert" for the second.
            EXPECT_TRUE(room.enemy(0).hub->anim->getBool(enemyKind == 0 ? "attack" : "alert"));
            ASSERT_TRUE(room.runUntilState("fatality", 20)) << room.enemy(0).state();
            EnemyView enemy = room.enemy(0);
            Side& me = room.sides[0];
            playerHealth* ph = me.mg->ph.get();
            // The fatality state may begin before the victim counts as dead, so the codes and the
            // HUD are looked at only once muerto is set.
            ASSERT_TRUE(room.runUntil([&] { return ph->muerto; }, 10));
            EXPECT_EQ(enemy.hub->anim->getInteger("accion"), k.enemyCode);
            EXPECT_EQ(localPlayer(me)->anim->getInteger("accion"), k.playerCode);
            EXPECT_TRUE(enemy.kills->isKillingPlayer);
            EXPECT_FALSE(hudShown(me));
            // Back in idle the enemy must have dropped both marks of the kill, the flag and the
            // owner, while the victim is still dead; the revive comes after that and is not what
            // frees the enemy.
            ASSERT_TRUE(room.runUntilState("idle", 15));
            EXPECT_FALSE(enemy.kills->isKillingPlayer);
            EXPECT_EQ(enemy.hub->owner, "");

            room.on(0, [&](Side&) { ph->CheckRevive(); });
            // CheckRevive only sets the revive going; muerto is cleared some time later, so the
            // test waits for it before looking at the controls.
            ASSERT_TRUE(room.runUntil([&] { return !ph->muerto; }, 12));
            controlador* c = localPlayer(me);
            EXPECT_FALSE(c->haciendo);
            EXPECT_FALSE(me.mg->inputMobile->block);
            EXPECT_TRUE(hudShown(me));
            // Playing on: the enemy, which saw nothing while the player was dead, finds them again.
            EXPECT_TRUE(room.runUntilState("attack", 10, me.nickname));
        }
}

// The victim sees the kill through their own eyes: the view hangs on the head of their body and
// goes down with it, and comes back to its normal place at the revive.
TEST(EnemyKill, TheVictimsViewFollowsTheirHeadThroughTheKill) {
    EnemyHideouts room;
    ASSERT_TRUE(room.start({}, {.kills = {1}})) << room.content.error;
    room.placePlayer(0, {2.6f, 0.05f, 0.8f}, 90);
    Side& me = room.sides[0];
    playerHealth* ph = me.mg->ph.get();
    ASSERT_TRUE(room.runUntil([&] { return ph->muerto; }, 30)) << room.enemy(0).state();
    Transform& view = me.mg->MainCamara->transform();
    Transform& body = me.mg->jugador->transform();
    Transform* head = findBelow(body, "head", body);
    ASSERT_TRUE(head);
    // Climbs from the view through all its parents, so the view may hang on the head directly or
    // through objects in between.
    const auto underHead = [&] {
        for (Transform* t = view.parent(); t; t = t->parent())
            if (t == head) return true;
        return false;
    };
    // Heights are taken relative to the body's own position, so ground level drops out. The lowest
    // starts from the view's height at the moment of death, not from zero, which would hide every
    // later value.
    float lowest = view.position().y - body.position().y, farthest = 0;
    bool alwaysUnderHead = true;
    // The condition does the measuring too: each time it is asked it samples the view, then
    // reports whether the kill is over. Looking only at the end would miss a moment in which the
    // view left the head.
    room.runUntil(
        [&] {
            room.on(0, [&](Side&) {
                alwaysUnderHead = alwaysUnderHead && underHead();
                lowest = std::min(lowest, view.position().y - body.position().y);
                farthest = std::max(farthest, glm::distance(view.position(), head->position()));
            });
            return !room.enemy(0).kills->isKillingPlayer;
        },
        12);
    EXPECT_TRUE(alwaysUnderHead);
    EXPECT_LT(farthest, 0.3f) << "the view left the head";
    // The normal height checked after the revive is 1.62, so the view has to sink by more than
    // 0.42 at some point of the kill.
    EXPECT_LT(lowest, 1.2f) << "the view stayed up while the body went down";
    room.on(0, [&](Side&) { ph->CheckRevive(); });
    ASSERT_TRUE(room.runUntil([&] { return !ph->muerto; }, 12));
    EXPECT_FALSE(underHead());
    EXPECT_NEAR(view.position().y - body.position().y, 1.62f, 0.1f);
}

TEST(EnemyKill, OnlineTheVictimLosesItsControlsUntilTheReviveAndTheOthersKeepTheirs) {
    EnemyHideouts room;
    // Names take the side indices in order, ana 0 and bo 1. Keeping side 0 unseen makes bo the
    // only player the enemy can go for.
    ASSERT_TRUE(room.start({"ana", "bo"}, {.kills = {2}, .unseen = {0}})) << room.content.error;
    room.placePlayer(1, {2.6f, 0.05f, 0.8f}, 90);
    ASSERT_TRUE(room.runUntilState("fatality", 20, "bo")) << room.enemy(0).state();
    std::string why;
    // Agreement between the devices is asked for twice, during the kill and again once the enemy
    // is idle, since a device could match at one point and drift apart at the other.
    EXPECT_TRUE(room.agree(why)) << why;
    ASSERT_TRUE(room.runUntil([&] { return room.sides[1].mg->ph->muerto; }, 10));
    EXPECT_TRUE(hudShown(room.sides[0]));
    EXPECT_FALSE(hudShown(room.sides[1]));
    room.on(0, [&](Side& s) {
        // ana's copy of bo plays the kill
        Object* copy = s.copyOf("bo");
        // ASSERT leaves only this lambda, not the test; here it guards the dereference on the next
        // line.
        ASSERT_NE(copy, nullptr);
        // 13 is the victim's code for kind 2, the only kill this room was given.
        EXPECT_EQ(copy->get<controlador>()->anim->getInteger("accion"), 13);
    });
    ASSERT_TRUE(room.runUntilState("idle", 15));
    EXPECT_TRUE(room.agree(why)) << why;
    // The revive is started on bo's own device; ana's side is only expected to have kept its HUD
    // throughout.
    room.on(1, [&](Side& s) { s.mg->ph->CheckRevive(); });
    ASSERT_TRUE(room.runUntil([&] { return !room.sides[1].mg->ph->muerto; }, 12));
    EXPECT_TRUE(hudShown(room.sides[1]));
    EXPECT_TRUE(hudShown(room.sides[0]));
    EXPECT_FALSE(localPlayer(room.sides[1])->haciendo);
}

// Two moments of leaving, each in a fresh room with three devices: during the chase and during the
// kill. Both must bring the enemy back to idle on the devices that remain.
TEST(EnemyKill, TheHuntedPlayerLeavingMidChaseOrMidKillFreesTheEnemy) {
    for (const char* when : {"attack", "fatality"}) {
        SCOPED_TRACE(when);
        EnemyHideouts room;
        ASSERT_TRUE(room.start({"ana", "bo", "cy"}, {.unseen = {0, 2}})) << room.content.error;
        // The others stand out of the way: a copy between the enemy and bo would hide him.
        room.placePlayer(0, {0.4f, 0.05f, 3.0f});
        room.placePlayer(2, {0.4f, 0.05f, 2.4f});
        room.placePlayer(1, {2.6f, 0.05f, 0.8f}, 90);
        ASSERT_TRUE(room.runUntilState(when, 20, "bo")) << room.enemy(0).state();
        // The state's name alone doesn't show that the kill has taken hold, so the second case
        // also waits for the flag; otherwise bo could leave before there is a kill to break off.
        if (std::string(when) == "fatality")
            ASSERT_TRUE(room.runUntil([&] { return room.enemy(0).kills->isKillingPlayer; }, 5));
        room.leave(1);
        ASSERT_TRUE(room.runUntilState("idle", 10, "")) << room.enemy(0).state();
        // Index 1 is left out because that side has gone.
        for (size_t i : {0u, 2u}) {
            EXPECT_FALSE(room.enemy(i).kills->isKillingPlayer);
            EXPECT_TRUE(hudShown(room.sides[i]));
        }
        std::string why;
        EXPECT_TRUE(room.agree(why)) << why;
    }
}

// Goes through three stages in one approach: busy but breakable, busy and not breakable, then
// free. The enemy stays in attack through the first two and kills only in the last.
TEST(EnemyKill, ABusyPlayerWhoseActMayBeBrokenOffIsToldOncePerApproach) {
    EnemyHideouts room;
    ASSERT_TRUE(room.start({})) << room.content.error;
    room.placePlayer(0, {2.6f, 0.05f, 0.8f}, 90);
    int raised = 0;
    room.on(0, [&](Side& s) {
        ManageEvent::eventos()->PlayerIsDead.subscribe(&raised, [&raised] { ++raised; });
        // haciendo is set by hand with no real act behind it, so nothing clears it when the event
        // is raised. That keeps the enemy waiting and gives a repeated event time to show up.
        localPlayer(s)->haciendo = true;
        s.mg->ph->forceDamage = true;
    });
    ASSERT_TRUE(room.runUntilState("attack", 10));
    ASSERT_TRUE(room.runUntil([&] { return raised > 0; }, 10));
    // Three more seconds beside the player must not raise the event again.
    room.run(3);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(room.enemy(0).state(), "attack");
    // No break-off allowed: the enemy waits beside the busy player.
    room.on(0, [&](Side& s) { s.mg->ph->forceDamage = false; });
    room.run(2);
    EXPECT_EQ(room.enemy(0).state(), "attack");
    // forceDamage stays false here: a player who isn't busy can be killed without it.
    room.on(0, [&](Side& s) { localPlayer(s)->haciendo = false; });
    EXPECT_TRUE(room.runUntilState("fatality", 5));
}

TEST(EnemyKill, KillSequencePickByTheFreeLineAndTheSide) {
    EnemyHideouts room;
    // With sight switched off the enemy doesn't start a chase of its own while the test moves the
    // player and the line about. All three kinds must be in the list, because their records are
    // looked up and changed below.
    ASSERT_TRUE(room.start({}, {.sees = false, .kills = {1, 2, 3}})) << room.content.error;
    room.on(0, [&](Side& s) {
        KillPlayer* k = room.enemy(0).kills;
        auto kind = [&](int id) { return k->GetFatalityByID(id); };
        // The types are written onto the records themselves, so the ids expected below follow from
        // these three lines and not from the content.
        kind(1)->typeFatality = TypeFatality::forward;
        kind(2)->typeFatality = TypeFatality::back;
        kind(3)->typeFatality = TypeFatality::middle;
        Transform& npc = room.enemy(0).hub->transform();
        Transform& player = s.mg->jugador->transform();
        player.setPosition(npc.position() + Vec3(0, 0, 1));
        EXPECT_EQ(k->SelectFatality(npc, player), 1); // nothing between the line's ends
        // The line through the wall: blocked.
        k->startPath->transform().setPosition(Vec3(2.5f, 1, 3.5f));
        k->endPath->transform().setPosition(Vec3(2.5f, 1, 4.6f));
        player.setRotation(glm::quat(glm::radians(Vec3(0, 180, 0)))); // facing the enemy
        // With the line blocked the forward kill is out and the player's heading decides: facing
        // the enemy gives the middle one, a turned back gives the back one.
        EXPECT_EQ(k->SelectFatality(npc, player), 3);
        player.setRotation(glm::quat(glm::radians(Vec3(0, 0, 0)))); // its back to the enemy
        EXPECT_EQ(k->SelectFatality(npc, player), 2);
        // The line is still blocked and the back still turned. Retyping 2 and 3 takes away both
        // kinds that such a line could choose.
        kind(2)->typeFatality = TypeFatality::left;
        kind(3)->typeFatality = TypeFatality::right;
        EXPECT_EQ(k->SelectFatality(npc, player), 1); // no back, no middle: the first
    });
}

TEST(EnemyKill, BadStateParametersAreLoggedAndTheEnemyGoesOn) {
    // The values go to SetState as they stand; the first names the state, and the rest are too
    // few, of the wrong type or unknown to the room.
    struct Bad {
        const char* what;
        Values parametros;
    };
    const Bad cases[] = {
        {"search too short", {kSearch, 1}},
        {"search mistyped", {kSearch, 1.5f, false, 1}},
        {"search of an unknown place", {kSearch, 99, false, 1}},
        {"kill too short", {kFatality}},
        {"kill mistyped", {kFatality, "one"}},
        {"unknown kill", {kFatality, 42}},
    };
    for (const Bad& b : cases) {
        SCOPED_TRACE(b.what);
        EnemyHideouts room;
        ASSERT_TRUE(room.start({}, {.sees = false})) << room.content.error;
        room.run(0.5);
        // Capture begins after the room has settled for half a second, so errors from starting up
        // don't count towards the one expected from the bad call.
        LogCapture log(log::Level::Error);
        room.on(0, [&](Side&) { room.enemy(0).hub->SetState(b.parametros, false, false); });
        EXPECT_GE(log.count(log::Level::Error), 1);
        ASSERT_TRUE(room.runUntilState("idle", 6)) << room.enemy(0).state();
        // A refused state must leave nothing half begun: no kill, no search, and a player who
        // isn't held busy.
        EXPECT_FALSE(room.enemy(0).kills->isKillingPlayer);
        EXPECT_FALSE(room.enemy(0).scan->isInteracting);
        EXPECT_FALSE(localPlayer(room.sides[0])->haciendo);
        // and it can still be sent on a proper errand
        room.on(0, [&](Side&) { room.enemy(0).hub->SetState(Values{kSearch, 1, false, 1}, false, false); });
        EXPECT_TRUE(room.runUntilState("searchhideplace", 2));
    }
}

// The two delays lie on either side of the limit: 1.9 s is below 2.5 s and ana's device plays the
// kill, 2.8 s is above it and her device must skip it. In both cases the devices have to agree in
// the end.
TEST(EnemyKill, AKillMessageLaterThanItsLimitOnlyPutsTheVictimsCopyBack) {
    // The second kill's limit is 2.5 s.
    for (auto [delay, mirrored] : {std::pair{1.9, true}, std::pair{2.8, false}}) {
        SCOPED_TRACE(delay);
        EnemyHideouts room;
        ASSERT_TRUE(room.start({"ana", "bo"}, {.kills = {2}, .unseen = {0}})) << room.content.error;
        room.placePlayer(0, {0.4f, 0.05f, 3.0f});
        room.placePlayer(1, {2.6f, 0.05f, 0.8f}, 90);
        room.delayLink(0, delay);
        // The kill is awaited on bo's device, whose link isn't delayed; on ana's it can show only
        // later or not at all.
        ASSERT_TRUE(room.runUntil([&] { return room.enemy(1).state() == "fatality"; }, 20));
        // Latched over the whole run, since both signs are gone again by the time the two enemies
        // are idle.
        bool copyKilled = false, killedOnAna = false;
        room.runUntil(
            [&] {
                room.on(0, [&](Side& s) {
                    if (Object* copy = s.copyOf("bo"))
                        copyKilled = copyKilled || copy->get<controlador>()->anim->getInteger("accion") == 13;
                });
                killedOnAna = killedOnAna || room.enemy(0).kills->isKillingPlayer;
                return room.enemy(1).state() == "idle" && room.enemy(0).state() == "idle";
            },
            30);
        EXPECT_EQ(copyKilled, mirrored);
        EXPECT_EQ(killedOnAna, mirrored);
        room.delayLink(0, 0);
        // Runs for longer than the old delay, 2.9 s or 3.8 s, so that messages already on their
        // way have arrived before the devices are compared.
        room.run(delay + 1);
        std::string why;
        EXPECT_TRUE(room.agree(why)) << why;
    }
}

TEST(EnemyKill, ACatchBreaksOffAPushAndATalkAndThenKills) {
    for (bool pushing : {true, false}) {
        SCOPED_TRACE(pushing ? "push" : "talk");
        EnemyHideouts room;
        room.content.scene = "Yard";
        // Behind the player, who pushes the wardrobe along +x or faces the trader to the north.
        const EnemySetup setup{.at = pushing ? Vec3(2.2f, 0, 0.8f) : Vec3(1.4f, 0, 2.4f),
                               .yaw = pushing ? 90.0f : 0.0f,
                               .unseen = {0}};
        // The player starts unseen so that the push or the talk can get going undisturbed; setSeen
        // lets the enemy loose only when the act is under way.
        ASSERT_TRUE(room.start({}, setup)) << room.content.error;
        room.placePlayer(0, pushing ? Vec3(4.45f, 0.05f, 0.8f) : Vec3(1.4f, 0.05f, 4.8f),
                         pushing ? 90.0f : 0.0f);
        room.run(0.5);
        Side& me = room.sides[0];
        // Each act has its own sign: the cabinet has an owner while it is pushed, the dialog panel
        // is active while the trader talks. The same check later proves that the act has ended.
        auto acting = [&] {
            return room.on(0, [&](Side& s) {
                if (pushing) return !s.get<push>("/Cabinet")->owner.empty();
                return s.mg->dialog->panelRoot->activeSelf();
            });
        };
        room.on(0, [&](Side& s) {
            if (pushing)
                s.find("/Cabinet/Cabinet")->sendMessage("Interactuar");
            else
                s.get<Talking>("/Trader")->Interactuar();
        });
        ASSERT_TRUE(room.runUntil(acting, 8));
        int raised = 0;
        room.on(0, [&](Side&) {
            ManageEvent::eventos()->PlayerIsDead.subscribe(&raised, [&raised] { ++raised; });
        });
        room.setSeen(0, true);
        ASSERT_TRUE(room.runUntil([&] { return me.mg->ph->muerto; }, 20)) << room.enemy(0).state();
        // One event is enough to break off the act: the kill has to follow without a second one.
        EXPECT_EQ(raised, 1);
        EXPECT_EQ(room.enemy(0).state(), "fatality");
        // The act lets go of the player within its own closing steps.
        room.run(2);
        EXPECT_FALSE(acting());
        // The permission to break off belongs to the act and must go with it, or a later act would
        // inherit it.
        EXPECT_FALSE(me.mg->ph->forceDamage);
        // The mover no longer pushes, though the stick was never pulled back.
        if (pushing) EXPECT_FALSE(me.mg->jugador->get<motor>()->empujar);
    }
}

} // namespace
} // namespace qf::test
