// Every networked interactable of the proving rooms taken through the same cases on real devices:
// alone offline; three devices in time; one device's messages just under and at the object's lag
// threshold; two players claiming in the same frame; its user leaving in the middle of the act.
// Afterwards every device must agree on the object, have run its completion once, and hold no
// player or copy locked or frozen. A new interactable adds a row.

#include "engine/animation/animator_components.hpp"
#include "engine/scene/object.hpp"
#include "game/ai/ai_states.hpp"
#include "game/ai/enemy_ai.hpp"
#include "game/ai/hideplace.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/manage_objects.hpp"
#include "game/core/show_dialog.hpp"
#include "game/core/templates.hpp"
#include "game/player/controlador.hpp"
#include "game/player/floating_joystick.hpp"
#include "game/player/inventory.hpp"
#include "game/player/inventory_database.hpp"
#include "game/player/item_pickup.hpp"
#include "game/player/look_camera.hpp"
#include "game/player/set_pos.hpp"
#include "game/player/touch_buttons.hpp"
#include "game/world/bed.hpp"
#include "game/world/edge_vault.hpp"
#include "game/world/fuse_box.hpp"
#include "game/world/generator.hpp"
#include "game/world/generator_start.hpp"
#include "game/world/hideouts.hpp"
#include "game/world/item_use_spot.hpp"
#include "game/world/keypad.hpp"
#include "game/world/lever.hpp"
#include "game/world/locker.hpp"
#include "game/world/pushable.hpp"
#include "game/world/trader.hpp"
#include "game/world/weapon_bench.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace qf {
namespace {

using test::Hideouts;
using test::Side;

/// Where the thumbs go to leave a hiding place: the stick, and the sideways look.
struct Thumbs {
    Vec2 stick{0};
    float look = 0;
};

/// What the table needs to know of one interactable.
struct Member {
    const char* name;
    const char* path;          // its object in the room
    const char* mirrorRoutine; // what a mirror in time plays; a late mirror skips it ("": none)
    double lagUnder, lagAt;    // one-way delays below and at (or just over) every threshold it has
    bool completes;            // its act completes a sub-mission
    /// Readies a device's player to act (an item in hand, say).
    std::function<void(Hideouts&, size_t)> prepare;
    /// Once the player hides, what the thumbs do to leave again; none for acts that end alone.
    std::optional<Thumbs> leaveBy;
    const char* hiddenRoutine; // the own routine of the hidden player
    /// Everything every device must agree on once it is over.
    std::function<std::string(Side&)> state;
    const char* scene = "Hideouts";
    /// Sets the object up on every device before the case starts.
    std::function<void(Side&)> arrange = nullptr;
    /// Whether the act counts as done on the others when its user leaves in the middle.
    bool leaverCompletes = true;
    /// The object's own mark of completion, for acts that complete without a sub-mission.
    std::function<bool(Side&)> done = nullptr;
    /// How a device's player starts the act; none: a tap on the object.
    std::function<void(Side&)> start = nullptr;
    /// For acts held until the player ends them otherwise than with the thumbs: whether a
    /// device's player is in that part, and what ends it.
    std::function<bool(Side&)> held = nullptr;
    std::function<void(Side&)> endHeld = nullptr;
    /// For acts that take and free the object within one message: whether it reached a device.
    std::function<bool(Side&)> reached = nullptr;
    /// A claim past the lag threshold frees the object at once on the late device, which then
    /// shows nothing of it.
    bool lateLeavesNoTrace = false;
};

PickupObj* objectOf(Side& s, const Member& m) {
    Object* o = s.find(m.path);
    return o ? o->get<PickupObj>() : nullptr;
}

std::string common(Side& s, const Member& m) {
    PickupObj* p = objectOf(s, m);
    if (!p) return "missing";
    return fmt::format("owner '{}' layer {}", p->owner, p->object().layer());
}

void giveKey(Hideouts& h, size_t i) {
    h.on(i, [&](Side& s) {
        // A key of this device's own, so that two players can each hold one.
        ItemPickup* key = s.get<ItemPickup>(i == 0 ? "/Key" : "/Key" + std::to_string(i + 1));
        if (key) key->Interactuar();
    });
    h.runUntil([&] { return h.on(i, [](Side& s) { return s.mg->iv->GetItemControl(11) != nullptr; }); }, 5);
    h.on(i, [](Side& s) {
        if (ItemControl* icon = s.mg->iv->GetItemControl(11)) s.mg->iv->SelectItem(*icon, true);
    });
}

/// Device i's player picks up its own one of the cellar's items (`prefix` 1, 2, ...) and selects it.
std::function<void(Hideouts&, size_t)> takeOwn(std::string prefix, int item) {
    return [prefix, item](Hideouts& h, size_t i) {
        h.on(i, [&](Side& s) {
            if (auto* pickup = s.get<ItemPickup>(prefix + std::to_string(i + 1))) pickup->Interactuar();
        });
        h.runUntil(
            [&] { return h.on(i, [&](Side& s) { return s.mg->iv->GetItemControl(item) != nullptr; }); }, 5);
        h.on(i, [&](Side& s) {
            if (ItemControl* icon = s.mg->iv->GetItemControl(item)) s.mg->iv->SelectItem(*icon, true);
        });
    };
}

/// Taps the timing puzzle as soon as each try starts, which always lands on the mark.
class PullAtOnce : public Component {
public:
    Ref<puzzleGenerator> puzzle;

protected:
    void onFrame() override {
        if (puzzleGenerator* p = puzzle.get(); p && p->isRoutineRunning("IPuzzleRun")) p->Click();
    }
};

/// Types the keypad's code and checks it once the player stands at the keypad.
class TypeCode : public Component {
public:
    Ref<PanelNumber> panel;

protected:
    void onFrame() override {
        PanelNumber* p = panel.get();
        if (!p || !p->isInit || typed_) return;
        typed_ = true;
        for (char digit : p->password)
            p->WriteDigit(std::string(1, digit));
        p->CheckPassword();
    }

private:
    bool typed_ = false;
};

/// A second and third key on every device, so that each player can hold one.
void spareKeys(Hideouts& h) {
    for (size_t i = 0; i < h.sides.size(); ++i)
        h.on(i, [](Side& s) {
            ManageObjects* registry = s.mg->mobj.get();
            for (int view = 2; view <= 3; ++view) {
                Object* key = copyTemplate("world/key", Vec3(1.0f + 0.2f * view, 0.8f, 1.2f), kIdentity);
                key->setName("Key" + std::to_string(view));
                ItemPickup* pickup = key->get<ItemPickup>();
                pickup->idView = view;
                registry->objetos[1].objetos.emplace_back(*pickup);
            }
        });
}

/// Copies of an item's template, one more for each further device, so that each player can
/// hold one; named as the first with the device's number after it.
void spareItems(Hideouts& h, const char* itemTemplate, const std::string& name, size_t pool) {
    for (size_t i = 0; i < h.sides.size(); ++i)
        h.on(i, [&](Side& s) {
            ManageObjects* registry = s.mg->mobj.get();
            for (int view = 2; view <= static_cast<int>(h.sides.size()); ++view) {
                Object* item = copyTemplate(itemTemplate, Vec3(2.0f + 0.3f * view, 0.1f, 1.6f), kIdentity);
                item->setName(name + std::to_string(view));
                ItemPickup* pickup = item->get<ItemPickup>();
                pickup->idView = view;
                registry->objetos[pool].objetos.emplace_back(*pickup);
            }
        });
}

/// The device's player picks up a shotgun barrel of their own and takes it in hand.
void giveBarrel(Hideouts& h, size_t i) {
    h.on(i, [&](Side& s) {
        ItemPickup* barrel = s.get<ItemPickup>(i == 0 ? "/Items/Barrel" : "/Barrel" + std::to_string(i + 1));
        if (barrel) barrel->Interactuar();
    });
    h.runUntil(
        [&] { return h.on(i, [](Side& s) { return s.mg->dataBaseIv->GetObjFromList(14)->amount > 0; }); }, 5);
    h.on(i, [](Side& s) {
        if (ItemControl* icon = s.mg->iv->GetItemControl(14)) s.mg->iv->SelectItem(*icon, true);
    });
}

ShowDialog* dialogOf(Side& s) {
    return s.mg->dialog.get();
}

const std::vector<Member>& members() {
    static const std::vector<Member> rows = {
        {"Locker", "/Locker", "IEnterLockerClone", 0.45, 0.85, false, nullptr, Thumbs{{0, 1}, 0},
         "IIdleLocker",
         [](Side& s) {
             auto* l = s.get<taquilla>("/Locker");
             auto* h = s.get<LockerPlace>("/Locker");
             return fmt::format("disponible {} inside {} place '{}' {}", l->disponible, l->enterToLocker,
                                h->owner, h->canInteract);
         }},
        {"Bed", "/Bed", "IEnterBedClone", 0.55, 0.85, false, nullptr, Thumbs{{1, 0}, 1}, "IIdleBed",
         [](Side& s) {
             auto* b = s.get<bed>("/Bed");
             auto* h = s.get<BedPlace>("/Bed");
             return fmt::format("disponible {} under {} place '{}' {}", b->disponible, b->enterBed, h->owner,
                                h->canInteract);
         }},
        {"Lever", "/Lever", "ITurnClone", 0.25, 0.45, true, nullptr, std::nullopt, "",
         [](Side& s) {
             auto* l = s.get<palanca>("/Lever");
             return fmt::format("on {} disponible {} done {}", l->On, l->disponible,
                                l->executeMisionComplete);
         }},
        {"KeyLock", "/KeyLock", "IUseKeyClone", 0.75, 0.95, true, giveKey, std::nullopt, "",
         [](Side& s) {
             auto* k = s.get<llave>("/KeyLock");
             return fmt::format("done {}", k->executeMisionComplete);
         }},
        // The cellar's machines and item-use spots. The fuse box takes one fuse and the tank one
        // can here, so that a single act completes them.
        {"FuseBox", "/Cellar/FuseBox", "IPutFuseClone", 0.65, 0.75, true, takeOwn("/Items/Fuse", 2),
         std::nullopt, "",
         [](Side& s) {
             auto* b = s.get<boxfuse>("/Cellar/FuseBox");
             return fmt::format("fuses {} done {} disponible {}", b->actualAmount, b->executeMisionComplete,
                                b->disponible);
         },
         "Power", [](Side& s) { s.get<boxfuse>("/Cellar/FuseBox")->amountFuseNeeded = 1; }},
        {"FuelTank", "/Cellar/Generator", "IFullGasClone", 2.9, 3.05, false, takeOwn("/Items/Can", 3),
         std::nullopt, "",
         [](Side& s) {
             auto* g = s.get<Generator>("/Cellar/Generator");
             return fmt::format("litres {} done {} disponible {}", g->actualAmount, g->executeMisionComplete,
                                g->disponible);
         },
         "Power", [](Side& s) { s.get<Generator>("/Cellar/Generator")->maxAmount = 10; }, true,
         [](Side& s) { return s.get<Generator>("/Cellar/Generator")->executeMisionComplete; }},
        {"GeneratorCord", "/Cellar/Generator/Cord", "IEnterGeneratorClone", 0.55, 0.75, true,
         [](Hideouts& h, size_t i) {
             h.on(i, [](Side& s) {
                 s.find("/Hud")->add<PullAtOnce>().puzzle =
                     Ref<puzzleGenerator>(s.get<puzzleGenerator>("/Hud/GeneratorPuzzle"));
             });
         },
         std::nullopt, "",
         [](Side& s) {
             auto* g = s.get<GeneratorOn>("/Cellar/Generator/Cord");
             return fmt::format("pulls {} started {} disponible {}", g->actualAmount, g->completeMision,
                                g->disponible);
         },
         "Power", nullptr, false},
        {"Keypad", "/Cellar/Keypad/Unit", "IEnterPanelClone", 0.25, 0.55, true,
         [](Hideouts& h, size_t i) {
             h.on(i, [](Side& s) {
                 s.find("/Hud")->add<TypeCode>().panel =
                     Ref<PanelNumber>(s.get<PanelNumber>("/Cellar/Keypad/Unit"));
             });
         },
         std::nullopt, "",
         [](Side& s) {
             auto* k = s.get<PanelNumber>("/Cellar/Keypad/Unit");
             return fmt::format("code {} open {} disponible {}", k->password, k->completeMision,
                                k->disponible);
         },
         "Power", [](Side& s) { s.get<PanelNumber>("/Cellar/Keypad/Unit")->SetEnergy(true); }, false},
        {"BookShelf", "/Cellar/BookShelf", "IPutBookClone", 0.85, 0.95, true, takeOwn("/Items/Book", 13),
         std::nullopt, "",
         [](Side& s) {
             return fmt::format("done {}", s.get<PutBook>("/Cellar/BookShelf")->executeMisionComplete);
         },
         "Power"},
        {"Boards", "/Cellar/Boards", "IBreakClone", 0.95, 1.05, true, takeOwn("/Items/Axe", 12), std::nullopt,
         "",
         [](Side& s) {
             return fmt::format("done {}", s.get<BreakWood>("/Cellar/Boards")->executeMisionComplete);
         },
         "Power"},
        {"ChainGate", "/Cellar/Gate", "ICutChainClone", 1.15, 1.25, true, takeOwn("/Items/Cutter", 10),
         std::nullopt, "",
         [](Side& s) {
             return fmt::format("done {}", s.get<cutChain>("/Cellar/Gate")->executeMisionComplete);
         },
         "Power"},
        // Climbed from the side the players start on; the climb needs no tap, so the claim is
        // made as the check makes it.
        {"Edge", "/Ledge", "EdgeClone", 0.6, 0.85, false, nullptr, std::nullopt, "",
         [](Side& s) {
             auto* e = s.get<Edges>("/Ledge");
             return fmt::format("disponible {}", e->disponible);
         },
         "Yard", nullptr, true, nullptr, [](Side& s) { s.get<Edges>("/Ledge")->Interactuar(false); }, nullptr,
         nullptr, nullptr, true},
        // Pulling the stick back lets go of the wardrobe.
        {"Push", "/Cabinet", "IEnterPushclone", 0.2, 0.35, false, nullptr, Thumbs{{0, -1}, 0}, "IEnterPush",
         [](Side& s) {
             auto* p = s.get<push>("/Cabinet");
             return fmt::format("disponible {} pushing {} complete {} shown {} layer {} icon {}",
                                p->disponible, p->enterPush, p->completePush, p->pickup->activeSelf(),
                                p->pickup->layer(), p->icon->activeSelf());
         },
         "Yard"},
        // One part laid down: the bench is taken and freed within the one message.
        {"Bench", "/Bench", "", 0.3, 0.6, false, giveBarrel, std::nullopt, "",
         [](Side& s) {
             auto* b = s.get<BuildWeapon>("/Bench");
             std::string parts;
             for (const ObjectToCraft& p : b->objetToCraft)
                 parts += fmt::format("{}:{}/{} ", p.name, p.found, p.objeto->activeSelf());
             return fmt::format("{}done {} icon {}", parts, b->executeCompleteMision, b->icon->activeSelf());
         },
         "Yard", nullptr, true, nullptr, nullptr, nullptr, nullptr,
         [](Side& s) { return s.get<BuildWeapon>("/Bench")->objetToCraft[0].found; }},
        // A first talk with nothing to give: the trader's words stay until the player closes them.
        {"Trader", "/Trader", "", 0.3, 0.6, false, nullptr, std::nullopt, "",
         [](Side& s) {
             auto* t = s.get<Talking>("/Trader");
             return fmt::format("cans {} done {} waiting {} body {}", t->actualAmount, t->giveTheObject,
                                t->recogiendo, s.get<AIController>("/Trader")->actualState->nameState);
         },
         "Yard", nullptr, true, nullptr, nullptr,
         [](Side& s) {
             ShowDialog* d = dialogOf(s);
             return d && d->panelRoot && d->panelRoot->activeSelf();
         },
         [](Side& s) { dialogOf(s)->CloseDialog(); }},
    };
    return rows;
}

enum class Case { AloneOffline, InTime, JustUnderLag, AtLag, SameFrameClaims, UserLeaves };

const char* caseName(Case c) {
    switch (c) {
    case Case::AloneOffline:
        return "AloneOffline";
    case Case::InTime:
        return "InTime";
    case Case::JustUnderLag:
        return "JustUnderLag";
    case Case::AtLag:
        return "AtLag";
    case Case::SameFrameClaims:
        return "SameFrameClaims";
    case Case::UserLeaves:
        return "UserLeaves";
    }
    return "";
}

constexpr const char* kAtOnce = "(completed at once)";

/// What the run saw on every device.
struct Seen {
    std::vector<int> completions;            // sub-missions completed, per device
    std::vector<std::optional<bool>> played; // whether the mirror routine ran when the claim came
    std::vector<std::string> claimedBy;      // the first owner each device saw
    bool hid = false;                        // the acting player got into the hiding place
};

struct Shared : ::testing::TestWithParam<std::tuple<size_t, Case>> {
    const Member& m = members()[std::get<0>(GetParam())];
    const Case c = std::get<1>(GetParam());
    Hideouts h;
    Seen seen;
    std::vector<std::optional<double>> heldSince = std::vector<std::optional<double>>(4);

    void SetUp() override {
        const bool offline = c == Case::AloneOffline;
        h.content.scene = m.scene;
        ASSERT_TRUE(offline ? h.startOffline() : h.startOnline({"ana#01", "ben#02", "cleo#03"}))
            << h.content.error;
        if (!offline && h.content.scene == "Hideouts") spareKeys(h);
        if (!offline && h.content.scene == "Yard") spareItems(h, "items/shotgun_barrel", "Barrel", 2);
        seen.completions.assign(h.sides.size(), 0);
        seen.played.assign(h.sides.size(), std::nullopt);
        seen.claimedBy.assign(h.sides.size(), "");
        for (size_t i = 0; i < h.sides.size(); ++i)
            h.on(i, [&](Side& s) {
                // The proving room's lever may be pulled again and again; here it is one-time, so
                // that its pull completes a sub-mission like the lock's act.
                if (auto* lever = s.get<palanca>("/Lever")) lever->useOneTime = true;
                if (m.arrange) m.arrange(s);
                ManageEvent::eventos()->MisionComplete.subscribe(
                    s.mg, [this, i](const std::string&, const std::string&) { ++seen.completions[i]; });
            });
    }

    void TearDown() override {
        for (size_t i = 0; i < h.sides.size(); ++i)
            if (!h.sides[i].gone)
                h.on(i, [&](Side& s) {
                    if (ManageEvent* hub = ManageEvent::eventos()) hub->MisionComplete.unsubscribe(s.mg);
                });
    }

    /// Whether this case ends with the object's sub-mission completed.
    bool expectsCompletion() const { return m.completes && (c != Case::UserLeaves || m.leaverCompletes); }

    void tap(size_t i) {
        h.on(i, [&](Side& s) {
            if (m.start)
                m.start(s);
            else
                s.find(m.path)->sendMessage("Interactuar");
        });
    }

    /// Runs until the act is over on every device that is still there, leaving a hiding place
    /// with the thumbs once the acting player is inside.
    void playOut(size_t actor) {
        test::HoldStick* thumbs = nullptr;
        h.runUntil(
            [&] {
                for (size_t i = 0; i < h.sides.size(); ++i) {
                    if (h.sides[i].gone || seen.played[i].has_value()) continue;
                    h.on(i, [&](Side& s) {
                        PickupObj* p = objectOf(s, m);
                        if (!p) return;
                        // A late claim may complete the object within the message itself.
                        if (seen.claimedBy[i].empty() && !p->owner.empty()) seen.claimedBy[i] = p->owner;
                        const bool doneAtOnce = seen.completions[i] > 0 || (m.done && m.done(s));
                        if (seen.claimedBy[i].empty() && doneAtOnce) seen.claimedBy[i] = kAtOnce;
                        if (seen.claimedBy[i].empty() && m.reached && m.reached(s))
                            seen.claimedBy[i] = kAtOnce;
                        if (seen.claimedBy[i].empty() || seen.claimedBy[i] == s.mg->playerName) return;
                        seen.played[i] = p->isRoutineRunning(m.mirrorRoutine);
                    });
                }
                if (m.leaveBy && !thumbs && !h.sides[actor].gone)
                    h.on(actor, [&](Side& s) {
                        if (objectOf(s, m)->isRoutineRunning(m.hiddenRoutine)) {
                            seen.hid = true;
                            thumbs = &s.mg->jugador->add<test::HoldStick>();
                            thumbs->stick = m.leaveBy->stick;
                            thumbs->look = m.leaveBy->look;
                        }
                    });
                // A held act is ended after a second of it, once every device has had time to see it.
                for (size_t i = 0; m.held && i < h.sides.size(); ++i)
                    if (!h.sides[i].gone)
                        h.on(i, [&](Side& s) {
                            if (!m.held(s)) return;
                            seen.hid = true;
                            const double now = s.device->time().time;
                            if (!heldSince[i]) heldSince[i] = now;
                            if (now - *heldSince[i] < 1.0) return;
                            heldSince[i].reset();
                            m.endHeld(s);
                        });
                for (size_t i = 0; i < h.sides.size(); ++i) {
                    if (h.sides[i].gone) continue;
                    const bool busy = h.on(i, [&](Side& s) {
                        PickupObj* p = objectOf(s, m);
                        controlador* me = s.mg->jugador->get<controlador>();
                        const bool taken = p && !p->owner.empty() && !expectsCompletion();
                        const bool pending = expectsCompletion() && seen.completions[i] == 0;
                        const bool unseen = m.reached && seen.claimedBy[i].empty();
                        return taken || pending || unseen || me->haciendo;
                    });
                    if (busy) return false;
                }
                return true;
            },
            40);
        if (thumbs)
            h.on(actor, [&](Side&) {
                thumbs->stick = Vec2(0);
                thumbs->look = 0;
            });
        h.run(2);
    }

    /// Every device saw the same player take the object; the one who acted, unless two raced.
    void expectClaimed(const std::string& by) {
        for (size_t i = 0; i < h.sides.size(); ++i) {
            if (h.sides[i].gone) continue;
            EXPECT_FALSE(seen.claimedBy[i].empty()) << "device " << i << " never saw the object taken";
            if (seen.claimedBy[i] == kAtOnce) continue;
            if (!by.empty()) EXPECT_EQ(seen.claimedBy[i], by) << "device " << i;
            EXPECT_EQ(seen.claimedBy[i], seen.claimedBy[h.sides[0].gone ? 1 : 0]) << "device " << i;
        }
    }

    void expectSettled() {
        std::optional<std::string> first;
        for (size_t i = 0; i < h.sides.size(); ++i) {
            if (h.sides[i].gone) continue;
            h.on(i, [&](Side& s) {
                const std::string state = common(s, m) + " " + m.state(s);
                if (!first) first = state;
                EXPECT_EQ(state, *first) << "device " << i << " disagrees";
                EXPECT_EQ(seen.completions[i], expectsCompletion() ? 1 : 0) << "completions on device " << i;
                if (m.done && (c != Case::UserLeaves || m.leaverCompletes))
                    EXPECT_TRUE(m.done(s)) << "device " << i << " never completed it";

                controlador* me = s.mg->jugador->get<controlador>();
                EXPECT_FALSE(me->haciendo) << "device " << i << ": the player is still busy";
                EXPECT_FALSE(s.mg->inputMobile->block) << "device " << i << ": the input is still blocked";
                EXPECT_FALSE(s.mg->joystick->bloqueado) << "device " << i << ": the stick is still locked";
                for (const Ref<ItemControl>& icon : s.mg->iv->itemsInventory)
                    EXPECT_FALSE(icon && icon->lockByMision) << "device " << i << ": the inventory is locked";
                cam* look = s.mg->MainCamara->get<cam>();
                EXPECT_FALSE(look->bloqueado) << "device " << i << ": the camera is still held";
                for (size_t j = 0; j < h.sides.size(); ++j) {
                    if (j == i || h.sides[j].gone) continue;
                    Object* copy = s.copyOf(h.sides[j].nickname);
                    ASSERT_NE(copy, nullptr) << "device " << i << " lost the copy of " << j;
                    EXPECT_EQ(copy->get<AnimatorComponent>()->getInteger("accion"), 0)
                        << "device " << i << ": the copy of " << j << " still acts";
                    EXPECT_FALSE(copy->get<SetPos>()->enabled())
                        << "device " << i << ": the copy of " << j << " is still held on a stand point";
                }
            });
        }
    }
};

TEST_P(Shared, EndsAgreedCompletedOnceAndFree) {
    const size_t actor = 0;
    switch (c) {
    case Case::AloneOffline:
    case Case::InTime:
        if (m.prepare) m.prepare(h, actor);
        tap(actor);
        playOut(actor);
        expectClaimed(h.sides[actor].mg->playerName);
        EXPECT_EQ(seen.hid, m.leaveBy.has_value() || m.held != nullptr)
            << "the player never got into the hiding place";
        break;
    case Case::JustUnderLag:
    case Case::AtLag:
        if (m.prepare) m.prepare(h, actor);
        h.delayLink(2, c == Case::AtLag ? m.lagAt : m.lagUnder);
        tap(actor);
        playOut(actor);
        if (m.lateLeavesNoTrace && c == Case::AtLag && seen.claimedBy[2].empty()) {
            seen.claimedBy[2] = kAtOnce;
            seen.played[2] = false;
        }
        expectClaimed(h.sides[actor].nickname);
        ASSERT_TRUE(seen.played[2].has_value()) << "the claim never reached the late device";
        if (*m.mirrorRoutine) {
            EXPECT_EQ(*seen.played[2], c == Case::JustUnderLag) << "the late device took the wrong path";
            EXPECT_TRUE(seen.played[1].value_or(false)) << "a device in time skipped the act";
        }
        break;
    case Case::SameFrameClaims:
        if (m.prepare) {
            m.prepare(h, 0);
            m.prepare(h, 1);
        }
        tap(0);
        tap(1);
        playOut(0);
        playOut(1);
        expectClaimed("");
        break;
    case Case::UserLeaves:
        if (m.prepare) m.prepare(h, actor);
        tap(actor);
        h.run(0.6);
        h.leave(actor);
        playOut(actor);
        expectClaimed(h.sides[actor].nickname);
        break;
    }
    expectSettled();
}

INSTANTIATE_TEST_SUITE_P(Interactables, Shared,
                         ::testing::Combine(::testing::Range<size_t>(0, members().size()),
                                            ::testing::Values(Case::AloneOffline, Case::InTime,
                                                              Case::JustUnderLag, Case::AtLag,
                                                              Case::SameFrameClaims, Case::UserLeaves)),
                         [](const auto& info) {
                             return std::string(members()[std::get<0>(info.param)].name) + "_" +
                                    caseName(std::get<1>(info.param));
                         });

} // namespace
} // namespace qf
