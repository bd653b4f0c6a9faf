/*
 * Checks the kept store: saved values typed by a key list, chosen options, and the run state.
 * SaveData and GetData both look a key up in datos, whose number picks the type: 0 float, 1 int, 2
 * string. The fixture fills that list before activating the store. SaveLoad::Save() returns the
 * one registered store, while SaveLoad::state() is separate for each device.
 */
#include "engine/platform/settings_store.hpp"
#include "engine/scene/object.hpp"
#include "game/core/save_load.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

namespace qf {
namespace {

struct SaveLoadTest : ::testing::Test {
    test::TestDevice d;
    // Initialised after d, in order of declaration, because make() needs the device. The scope in
    // make() ends there, so tests that need a current device open their own.
    SaveLoad& store = make();

    SaveLoad& make() {
        DeviceScope scope(d.device());
        Object& o = d.scene().create("Store", nullptr, false);
        SaveLoad& s = o.add<SaveLoad>();
        s.datos = {{"sensibilidad", 0}, {"idioma", 1}, {"nombre", 2}, {"both", 0}, {"both", 1}};
        o.setActive(true);
        return s;
    }
};

TEST_F(SaveLoadTest, TypedThroughTheKeyList) {
    DeviceScope scope(d.device());
    EXPECT_TRUE(store.GetData("sensibilidad").isNone()); // never written: the caller's default applies
    store.SaveData("sensibilidad", Value(2.5f));
    store.SaveData("idioma", Value(3));
    store.SaveData("nombre", Value("Ana"));
    // A key missing from datos is dropped on writing, not just hidden on reading, as the settings
    // check below shows.
    store.SaveData("unlisted", Value(1));
    EXPECT_EQ(store.GetData("sensibilidad"), Value(2.5f));
    EXPECT_EQ(store.GetData("idioma"), Value(3));
    EXPECT_EQ(store.GetData("nombre"), Value("Ana"));
    EXPECT_TRUE(store.GetData("unlisted").isNone());
    EXPECT_FALSE(d->settings().hasKey("unlisted"));
    // Listed twice: written under both types (the int, written last, stays) and read through the
    // first, as a float: the store gives a float read of an int its default.
    store.SaveData("both", Value(4));
    EXPECT_EQ(d->settings().getInt("both", -1), 4);
    EXPECT_EQ(store.GetData("both"), Value(0.0f));
}

// Unlike the event hub, a second store takes its whole object with it, and the first one outlives
// a scene reset.
TEST_F(SaveLoadTest, SecondStoreRemovesItselfAndTheFirstSurvivesSceneLoads) {
    DeviceScope scope(d.device());
    EXPECT_EQ(SaveLoad::Save(), &store);
    Object& second = d.scene().create("Second");
    Ref<Object> gone(second);
    second.add<SaveLoad>();
    EXPECT_FALSE(gone); // at once
    EXPECT_EQ(SaveLoad::Save(), &store);
    d->resetScene("Next");
    EXPECT_EQ(SaveLoad::Save(), &store);
}

// "blue" replaces "red" because both use the pack "HAT". GetCustomize looks up by the first
// argument and GetHashtable by the pack. After the empty id removes the hat, only the enemy entry
// remains.
TEST_F(SaveLoadTest, ChosenOptionsReplaceByPackAndEmptyRemoves) {
    store.SetObject("hat", "red", TypeData::Hashtable, 2, "HAT");
    store.SetObject("hat", "blue", TypeData::Hashtable, 3, "HAT");
    store.SetObject("enemy", "spirit", TypeData::Hashtable, 0, "ENE");
    ASSERT_TRUE(store.GetCustomize("hat"));
    EXPECT_EQ(store.GetCustomize("hat")->idObj, "blue");
    EXPECT_EQ(store.GetHashtable("ENE")->idObj, "spirit");
    store.SetObject("hat", "", TypeData::Hashtable, 0, "HAT");
    EXPECT_EQ(store.GetCustomize("hat"), nullptr);
    EXPECT_EQ(store.customizeObj.size(), 1u);
}

// Changing idioma on one device must leave the other at its default of 0.
TEST(RunState, BelongsToEachDevice) {
    test::TestDevice a, b;
    {
        DeviceScope scope(a.device());
        SaveLoad::state().idioma = 2;
        EXPECT_FLOAT_EQ(SaveLoad::state().sensibilidad, 0.1f);
    }
    DeviceScope scope(b.device());
    EXPECT_EQ(SaveLoad::state().idioma, 0);
    EXPECT_TRUE(SaveLoad::state().firstTimeCharacter);
}

} // namespace
} // namespace qf
