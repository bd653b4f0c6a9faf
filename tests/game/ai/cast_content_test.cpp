// The shipped characters: each enemy's animator takes every action code, flag and trigger an
// enemy's states use to the state meant for it; their sound packs, hit colliders and states are
// wired; the caretaker has the states a trader drives.

#include "engine/animation/animator_components.hpp"
#include "game/ai/ai_states.hpp"
#include "game/ai/enemy_ai.hpp"
#include "game/ai/enemy_health.hpp"
#include "game/ai/friendly.hpp"
#include "game/ai/head_look.hpp"
#include "game/ai/sound_pack.hpp"
#include "game/player/controlador.hpp"
#include "game/player/hand_ik.hpp"
#include "game/shipped_content.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

namespace qf {
namespace {

using Characters = test::ShippedContent;

/// What the animator is playing or fading into on layer 0.
std::string playing(AnimatorComponent& a) {
    // During a cross-fade the next state has a name and wins, so a state counts as reached as soon
    // as the fade to it begins; outside a fade that name is empty and the current state is taken.
    const AnimatorStateInfo next = a.nextState(0);
    return std::string(next.name.empty() ? a.currentState(0).name : next.name);
}

TEST_F(Characters, EachEnemysAnimatorTakesEveryActionToItsState) {
    struct Case {
        const char* what;
        std::function<void(AnimatorComponent&)> set;
        const char* state;
    };
    // The setters capture the code by value, because they are kept in the table and run after this
    // lambda has returned.
    const auto code = [](int c) { return [c](AnimatorComponent& a) { a.setInteger("accion", c); }; };
    // Code and trigger are set with no frame between them, so the animator sees both in one
    // update. The table's last case sets code 4 alone and must stay in locomotion.
    const auto kill = [](int c) {
        return [c](AnimatorComponent& a) {
            a.setInteger("accion", c);
            a.setTrigger("kill");
        };
    };
    const std::vector<Case> cases = {
        {"jump", code(1), "jump"},
        {"look into a locker", code(2), "search"},
        {"pull out of a locker", code(3), "find"},
        {"look under a bed", code(5), "search"},
        {"pull out from under a bed, left", code(7), "findBedL"},
        {"pull out from under a bed, right", code(8), "findBedR"},
        {"look around", code(10), "look"},
        {"look around, by trigger", [](AnimatorComponent& a) { a.setTrigger("idle"); }, "look"},
        {"stun", code(11), "stun_fall"},
        {"stun, by trigger", [](AnimatorComponent& a) { a.setTrigger("stunned"); }, "stun_fall"},
        {"kick a door", code(13), "door"},
        {"kills 1 and 4", kill(4), "kill_front"},
        {"kill 2", kill(14), "kill_back"},
        {"kill 3", kill(15), "kill_middle"},
        {"alert", [](AnimatorComponent& a) { a.setBool("alert", true); }, "locomotion-alert"},
        {"chase", [](AnimatorComponent& a) { a.setBool("attack", true); }, "locomotion-attack"},
        {"a kill code without its trigger", code(4), "locomotion"},
    };
    // Each case gets a new enemy, so no code, flag or trigger left from one can lead the next
    // astray.
    for (const char* enemy : {"enemies/spirit", "enemies/grelvina"}) {
        for (const Case& c : cases) {
            Object* o = make(enemy);
            ASSERT_TRUE(o);
            AnimatorComponent* a = o->get<AnimatorComponent>();
            ASSERT_TRUE(a);
            // Alone in an empty scene the enemy's own states stay parked; only the animator moves.
            if (auto* hub = o->get<AIController>()) hub->setEnabled(false);
            d.frames(10);
            EXPECT_EQ(playing(*a), "locomotion") << enemy;
            c.set(*a);
            // Long enough for the transition to begin, and short enough to catch states that move
            // on by themselves: the stun is seen here as stun_fall, but two seconds after the
            // trigger, further down, it has become stunned.
            d.frames(5);
            EXPECT_EQ(playing(*a), c.state) << enemy << ": " << c.what;
            d.scene().destroyNow(*o);
        }
        // The stun ends on the recover code, and every action gives way to moving again.
        Object* o = make(enemy);
        AnimatorComponent* a = o->get<AnimatorComponent>();
        o->get<AIController>()->setEnabled(false);
        d.frames(5);
        // The trigger alone takes the enemy through the fall to lying stunned. Code 12 then starts
        // the recovery and, with the code back at 0, the enemy must be in locomotion 3 seconds
        // later.
        a->setTrigger("stunned");
        d.run(2);
        EXPECT_EQ(playing(*a), "stunned") << enemy;
        a->setInteger("accion", 12);
        d.run(0.5f);
        EXPECT_EQ(playing(*a), "stun_recover") << enemy;
        a->setInteger("accion", 0);
        d.run(3);
        EXPECT_EQ(playing(*a), "locomotion") << enemy;
        d.scene().destroyNow(*o);
    }
}

// The enemies go where their feet take them: the walk and the run hand on their stride as root
// motion, or the hub, which moves them by it alone, leaves them standing in place.
TEST_F(Characters, EachEnemyIsCarriedByItsWalkAndRunAtAPaceOfItsOwn) {
    struct Case {
        const char* enemy;
        float walkAtLeast, walkAtMost, runAtLeast;
    };
    for (const Case& c :
         {Case{"enemies/spirit", 0.4f, 1.2f, 2.0f}, Case{"enemies/grelvina", 0.4f, 1.2f, 1.8f}}) {
        Object* o = make(c.enemy);
        ASSERT_TRUE(o);
        o->get<AIController>()->setEnabled(false);
        AnimatorComponent* a = o->get<AnimatorComponent>();
        // Gives the mean speed along z. The root motion is summed frame by frame over 180 frames,
        // 3 seconds at 60 a second, so a total of 2.4 comes out as 0.8. The flag and the
        // locomotion value are both set on each call, so neither carries over from the measurement
        // before.
        const auto pace = [&](float locomotion, bool alert) {
            a->setBool("alert", alert);
            a->setFloat("locomotion", locomotion);
            d.run(1); // past the cross-fade
            Vec3 travelled(0);
            const int frames = 180;
            for (int i = 0; i < frames; ++i) {
                d.frames(1);
                travelled += a->deltaPosition();
            }
            // Sideways drift may be a tenth of the distance covered; the added 0.01 is for
            // standing still, where that tenth is almost nothing.
            EXPECT_LT(std::abs(travelled.x), 0.1f * glm::length(travelled) + 0.01f)
                << c.enemy << ": straight ahead";
            return travelled.z / (frames / 60.0f);
        };
        const float walk = pace(1, false), alertWalk = pace(1, true), run = pace(2, false);
        EXPECT_GE(walk, c.walkAtLeast) << c.enemy;
        EXPECT_LE(walk, c.walkAtMost) << c.enemy;
        EXPECT_GE(alertWalk, c.walkAtLeast) << c.enemy << " alert";
        EXPECT_GE(run, c.runAtLeast) << c.enemy;
        // Measured last, after the run, so the enemy also has to come to a halt within the second
        // that pace() lets pass first.
        EXPECT_NEAR(pace(0, false), 0, 0.05f) << c.enemy << " stands still";
        d.scene().destroyNow(*o);
    }
}

TEST_F(Characters, TheEnemiesStatesPacksAndHitCollidersAreWired) {
    for (const char* enemy : {"enemies/spirit", "enemies/grelvina"}) {
        Object* o = make(enemy);
        ASSERT_TRUE(o);
        AIController* hub = o->get<AIController>();
        ASSERT_TRUE(hub);
        // Lookups by name pass -1 as the number. State number 0 has to be a Wait, while the names
        // below need only be found, whatever their class.
        EXPECT_TRUE(dynamic_cast<Wait*>(hub->GetState(0, ""))) << enemy;
        for (const char* name :
             {"idle", "patrol", "listen", "searchhideplace", "attack", "fatality", "stunned"})
            EXPECT_TRUE(hub->GetState(-1, name)) << enemy << " " << name;
        EXPECT_EQ(hub->states.front().get(), hub->GetState(-1, "idle")) << enemy << " starts idle";
        EXPECT_TRUE(hub->anim) << enemy;
        SoundNpc* voice = o->get<SoundNpc>();
        ASSERT_TRUE(voice);
        for (const char* pack : {"step", "breath", "scream"}) {
            RandomSoundNpc* p = voice->pack(pack);
            ASSERT_TRUE(p) << enemy << " " << pack;
            for (const ClipRef& clip : p->sounds)
                EXPECT_TRUE(clip) << enemy << " " << pack;
        }
        int hits = 0;
        for (HitDamageEnemy* h : o->getAllInChildren<HitDamageEnemy>(true)) {
            ++hits;
            // Each collider must point at this enemy's own health, and must not hang directly from
            // the root, where it would not follow the bones.
            EXPECT_EQ(h->health(), o->get<HealthEnemy>()) << enemy;
            EXPECT_NE(h->object().transform().parent(), &o->transform()) << enemy << ": rides on a bone";
        }
        EXPECT_EQ(hits, 3) << enemy;
        d.scene().destroyNow(*o);
    }
}

// Depth first, starting with t itself: when a name occurs twice, the first one met in child order
// wins. Null when no name matches.
Transform* findNamed(Transform& t, std::string_view name) {
    if (t.object().name() == name) return &t;
    for (int i = 0; i < t.childCount(); ++i)
        if (Transform* found = findNamed(t.child(i), name)) return found;
    return nullptr;
}

// Every action code of the player's has a state and a clip of its own: none falls through to the
// catch-all pose, and the acts that follow one another (the cord's pulls, the bed, the hang) lead
// on to theirs.
TEST_F(Characters, ThePlayersAnimatorGivesEveryActionCodeItsOwnState) {
    struct Case {
        std::vector<int> codes; // set in turn, a second apart
        const char* state;
    };
    // A pair such as {3, 5} goes in on the left and then out on the right, the second code being
    // set in the state the first one reached. Codes 12, 13, 14 and 29 are not here, as they are
    // set with the kill trigger further down.
    const std::vector<Case> cases = {
        {{1}, "Vault"},          {{2}, "Locker"},        {{3}, "BedInLeft"},     {{4}, "BedInRight"},
        {{3, 5}, "BedOutRight"}, {{4, 6}, "BedOutLeft"}, {{7}, "Push"},          {{8}, "FuseIn1"},
        {{9}, "FuseIn2"},        {{10}, "FuseIn3"},      {{11}, "FuseIn4"},      {{15}, "CordHold"},
        {{15, 16}, "CordPull"},  {{15, 17}, "CordFail"}, {{15, 18}, "CordRise"}, {{15, 19}, "CordGiveUp"},
        {{20}, "Pour"},          {{21}, "LeverDown"},    {{22}, "LeverUp"},      {{23}, "Hang"},
        {{23, 0}, "HangFree"},   {{24}, "ChainCut"},     {{25}, "KeyTurn"},      {{26}, "BoardBreak"},
        {{27}, "BookPut"},       {{28}, "KeypadPress"},  {{30}, "EdgeClimb"},
    };
    for (const Case& c : cases) {
        Object* o = make("player/avatar");
        ASSERT_TRUE(o);
        AnimatorComponent* a = o->get<AnimatorComponent>();
        d.frames(5);
        for (size_t i = 0; i < c.codes.size(); ++i) {
            a->setInteger("accion", c.codes[i]);
            // Getting into the bed gets 1.6 seconds if another code follows, and every other step
            // 0.25. So {3, 5} waits 1.6 and then 0.25, while {3} alone is checked after 0.25,
            // still on the way in.
            const bool underABed = c.codes[i] == 3 || c.codes[i] == 4;
            d.run(underABed && i + 1 < c.codes.size() ? 1.6f : 0.25f); // lying there before crawling out
        }
        EXPECT_EQ(playing(*a), c.state) << "accion " << c.codes.back();
        d.scene().destroyNow(*o);
    }
    struct Kill {
        int code;
        const char* state;
    };
    // The player's kill codes are numbered apart from the enemies': 14 with the trigger is
    // KilledMiddle here but kill_back in an enemy's animator, so a code cannot be passed from one
    // to the other unchanged.
    for (const Kill& k : {Kill{12, "KilledFront"}, Kill{13, "KilledBack"}, Kill{14, "KilledMiddle"},
                          Kill{29, "KilledFrontSide"}}) {
        Object* o = make("player/avatar");
        AnimatorComponent* a = o->get<AnimatorComponent>();
        d.frames(5);
        a->setInteger("accion", k.code);
        a->setTrigger("kill");
        d.run(0.25f);
        EXPECT_EQ(playing(*a), k.state) << "kill " << k.code;
        d.scene().destroyNow(*o);
    }
}

// Each playable character wears its own body, which the full-body mesh takes over so that the
// others see it, and speaks with the voice of its sex.
TEST_F(Characters, TheThreePlayableCharactersWearTheirOwnBodiesAndVoices) {
    struct Case {
        const char* avatar;
        const char* body;
        Genero genero;
    };
    for (const Case& c :
         {Case{"player/avatar", "player", Genero::Male}, Case{"player/avatar_b", "player_b", Genero::Female},
          Case{"player/avatar_c", "player_c", Genero::Male}}) {
        Object* o = make(c.avatar);
        ASSERT_TRUE(o);
        d.frames(2);
        EXPECT_EQ(o->get<controlador>()->genero, c.genero) << c.avatar;
        Transform* full = findNamed(o->transform(), "FullBody");
        ASSERT_TRUE(full) << c.avatar;
        // The count is asserted before the child is read, since an empty node has no child 0. The
        // child's name then tells whose body it is.
        ASSERT_EQ(full->childCount(), 1) << c.avatar << ": the body's node was not taken over";
        EXPECT_EQ(full->child(0).object().name(), c.body) << c.avatar;
        d.scene().destroyNow(*o);
    }
}

TEST_F(Characters, TheCaretakerHasTheStatesATraderDrives) {
    Object* o = make("characters/trader");
    ASSERT_TRUE(o);
    AIController* hub = o->get<AIController>();
    ASSERT_TRUE(hub);
    // The casts check the class behind each state, not just that the name is found: a state of
    // another class under the name "give" would not do.
    EXPECT_TRUE(dynamic_cast<Wait*>(hub->GetState(0, "")));
    EXPECT_TRUE(dynamic_cast<Idle*>(hub->GetState(-1, "idle")));
    EXPECT_TRUE(dynamic_cast<Patrol*>(hub->GetState(-1, "patrol")));
    EXPECT_TRUE(dynamic_cast<Talk*>(hub->GetState(-1, "talk")));
    EXPECT_TRUE(dynamic_cast<Give*>(hub->GetState(-1, "give")));
    EXPECT_TRUE(dynamic_cast<Scare*>(hub->GetState(-1, "scare")));
    EXPECT_TRUE(o->get<FriendlyTrade>());
    EXPECT_TRUE(o->get<SoundNpc>()->pack("mumble"));
}

// The angle in degrees, from 0 to 180. Rounding can bring the dot product of two equal directions
// just above 1, where acos gives NaN, hence the clamp. Neither vector may be zero, as it has no
// direction to normalise.
float degreesBetween(Vec3 a, Vec3 b) {
    return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
}

TEST_F(Characters, TheHeadTurnsToATargetAsideAndNoFurtherThanItsLimitToOneBehind) {
    Object* o = make("characters/trader");
    ASSERT_TRUE(o);
    o->get<AIController>()->setEnabled(false);
    o->get<AnimatorComponent>()->speed = 0; // a still pose, so that every turn is the look-at's
    d.frames(10);
    Transform* head = findNamed(o->transform(), "head");
    ASSERT_TRUE(head);
    const Vec3 eye = head->position();
    const Vec3 rest = head->rotation() * Vec3(0, 0, 1);
    LookAtTarget* look = o->get<LookAtTarget>();
    ASSERT_TRUE(look);

    struct Case {
        Vec3 at; // from the eyes, in the character's frame (he faces +z)
        float turnAtMost, offTargetAtMost;
    };
    // The first target lies about 37 degrees aside (1.2 across, 1.6 ahead), so the head can reach
    // it and must end within 6 degrees of it. The second is almost straight behind, about 169
    // degrees away, so what counts is the 70.5 degree limit on the turn; 180 off target admits any
    // direction.
    for (const Case& c : {Case{{1.2f, 0, 1.6f}, 45, 6}, Case{{0, -0.4f, -2}, 70.5f, 180}}) {
        Object& target = d.scene().create("LookHere");
        target.transform().setPosition(eye + c.at);
        look->SetNewTarget(&target, 0.5f, 0.5f);
        d.run(1.5f);
        EXPECT_EQ(o->get<FullBodyIk>()->lookWeight, 1);
        const Vec3 facing = head->rotation() * Vec3(0, 0, 1);
        EXPECT_LE(degreesBetween(facing, rest), c.turnAtMost) << c.at.z;
        EXPECT_GT(degreesBetween(facing, rest), 20) << "the head turned";
        EXPECT_LE(degreesBetween(facing, target.transform().position() - head->position()), c.offTargetAtMost)
            << c.at.z;
        look->StopIK(0.3f);
        // Twice the time given to StopIK, so the head is back at rest before the next target is
        // set and the second turn starts from the same pose.
        d.run(0.6f);
        EXPECT_LT(degreesBetween(head->rotation() * Vec3(0, 0, 1), rest), 3) << "back to the animation";
    }
}

// A hit collider passes shots to the enemy it is a part of, whatever the scene calls that enemy,
// and not to another that bears the template's own name.
TEST(HitColliders, PassShotsToTheEnemyTheyArePartOfWhateverItIsCalled) {
    test::TempDir dir;
    dir.write("templates/ghost.yaml",
              "name: Ghost\nHealthEnemy: {}\nchildren:\n  - name: Body\n    children:\n"
              "      - {name: Head, HitDamageEnemy: {intensifyDamage: 5}}\n");
    dir.write("scenes/build.yaml", "scenes: [Crypt]\n");
    dir.write("scenes/Crypt.yaml", "- {name: Wraith, template: ghost}\n- {name: Ghost, HealthEnemy: {}}\n");
    TypeRegistry types;
    // Both sets of types are registered before the library is made, since the files above name
    // components such as HealthEnemy.
    registerEngineTypes(types);
    registerGameTypes(types);
    ContentLibrary library(types, dir.string(), {});
    std::string error;
    ASSERT_TRUE(library.open(error)) << error;
    test::TestDevice d;
    DeviceScope scope(d.device());
    SceneBuilder builder(library, d.scene());
    builder.buildScene("scenes/Crypt.yaml");
    ASSERT_TRUE(builder.finish()) << builder.report();
    // The collider adds its 5 to the 30 dealt, so Wraith loses 35 of 100 and keeps 65, while the
    // other enemy keeps all 100.
    d.scene().find("/Wraith/Body/Head")->get<HitDamageEnemy>()->HitDamage(30);
    EXPECT_EQ(d.scene().find("/Wraith")->get<HealthEnemy>()->Health, 65);
    EXPECT_EQ(d.scene().find("/Ghost")->get<HealthEnemy>()->Health, 100);
}

} // namespace
} // namespace qf
