/*
 * Checks SettingsStore, which loads typed values from a SettingsFile when constructed, keeps them
 * in memory and writes them back through flush, save or its destructor. Tests of timing and
 * parsing use MemorySettingsFile, which counts writes and can be told to fail; tests of paths and
 * damaged files use DiskSettingsFile in a temporary folder. The file object is declared before the
 * store and outlives it, because the destructor may still write. Time is passed to flush as a
 * number of seconds, so delays are tested without waiting. Errors are counted through LogCapture,
 * since a lasting problem must be reported once and not on every attempt.
 */
#include "engine/platform/settings_file.hpp"
#include "engine/platform/settings_store.hpp"
#include "support/log_capture.hpp"
#include "temp_folder.hpp"

#include <climits>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

namespace qf {
namespace {

using test::LogCapture;
using test::TempFolder;
using namespace std::string_literals;

// Keys and strings chosen to break a naive line format: separators, escapes, newlines,
// spaces at the ends, non-Latin text and a byte that is not UTF-8.
const std::vector<std::pair<std::string, std::string>> kAwkwardStrings = {
    {"nombre", "Ana María"},
    {"Боковая кнопка T", "Привет, мир"},
    {"a = b", "x = y"},
    {"ends with space ", " starts with space"},
    {" ", ""},
    {"", "empty key"},
    {"multi\nline", "first\nsecond\r\nthird\tend"},
    {"back\\slash", "C:\\new\\table \\n not a newline"},
    {"=", "\\"},
    {"#comment-like", "# not a comment"},
    {"bell", std::string("a\x07z\x7f", 4)},
    {"latin1", "caf\xe9"},
    {"nul", std::string("a\0b", 3)},
};

TEST(SettingsStore, EveryTypeRoundTripsThroughARealFileIntoAFreshStore) {
    TempFolder folder;
    const std::string path = folder / "config/quillfen/settings";
    const std::vector<std::pair<std::string, int>> ints = {
        {"idioma", 2}, {"zero", 0}, {"negative", -17}, {"max", INT_MAX}, {"min", INT_MIN}};
    // These values expose lossy number text: 1/3 needs nine significant digits to come back
    // exactly, 1e-45 is subnormal, and negative zero and infinity need their sign or special form
    // kept.
    const std::vector<std::pair<std::string, float>> floats = {
        {"sensibilidad", 0.4f}, {"tiny", 1e-38f},      {"huge", -3.4e38f},    {"third", 1.0f / 3.0f},
        {"negZero", -0.0f},     {"subnormal", 1e-45f}, {"infinite", INFINITY}};
    {
        // This scope ends the writing store before the reading one is built, so the values checked
        // later can only have come from the file.
        DiskSettingsFile file(path);
        SettingsStore store(file);
        for (const auto& [k, v] : ints)
            store.setInt(k, v);
        for (const auto& [k, v] : floats)
            store.setFloat(k, v);
        for (const auto& [k, v] : kAwkwardStrings)
            store.setString(k, v);
        ASSERT_TRUE(store.save());
    }

    const std::string text = test::readFile(path);
    // rfind with position 0 matches only at the very start, so this tests for a prefix.
    EXPECT_EQ(text.rfind("quillfen-settings 1\n", 0), 0u);
    // Newlines, tabs and the bell byte inside values must be escaped, leaving the line end as the
    // only byte below 0x20. The cast matters where char is signed: bytes of non-Latin letters
    // would be negative and look like control bytes.
    for (char c : text)
        EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << "raw control byte in the file";
    EXPECT_NE(text.find("string nombre = Ana María\n"), std::string::npos) << text;

    LogCapture log;
    DiskSettingsFile file(path);
    SettingsStore store(file);
    EXPECT_EQ(log.count(log::Level::Error), 0);
    for (const auto& [k, v] : ints)
        EXPECT_EQ(store.getInt(k, 99), v) << k;
    for (const auto& [k, v] : floats) {
        const float got = store.getFloat(k, 99);
        // Compares bits because == treats -0.0 and 0.0 as equal and would miss a lost sign.
        EXPECT_EQ(std::memcmp(&got, &v, sizeof v), 0) << k << ": " << got << " != " << v;
    }
    for (const auto& [k, v] : kAwkwardStrings)
        EXPECT_EQ(store.getString(k, "?"), v) << k;
    // 5 ints, 7 floats and 13 strings make 25 entries, so no key was lost, merged with another or
    // added. Loading alone must not mark the store dirty.
    EXPECT_EQ(store.values().size(), ints.size() + floats.size() + kAwkwardStrings.size());
    EXPECT_FALSE(store.dirty());
}

TEST(SettingsStore, AValueReadWithAnotherTypesGetterGivesTheDefault) {
    MemorySettingsFile file;
    SettingsStore store(file);
    store.setInt("i", 3);
    store.setFloat("f", 2.5f);
    store.setString("s", "7");

    // No conversion is tried, even where one would work: the int 3 is not given as 3.0, nor the
    // string "7" as 7. The key still exists, so hasKey and a default from a getter can go
    // together.
    EXPECT_EQ(store.getFloat("i", -1), -1);
    EXPECT_EQ(store.getString("i", "d"), "d");
    EXPECT_EQ(store.getInt("f", -1), -1);
    EXPECT_EQ(store.getString("f", "d"), "d");
    EXPECT_EQ(store.getInt("s", -1), -1);
    EXPECT_EQ(store.getFloat("s", -1), -1);
    EXPECT_EQ(store.getInt("absent", 42), 42);
    for (const char* key : {"i", "f", "s"})
        EXPECT_TRUE(store.hasKey(key)) << key;

    // Writing another type replaces the value, and the old type's getter then falls back.
    store.setString("i", "now text");
    EXPECT_EQ(store.getInt("i", -1), -1);
    EXPECT_EQ(store.getString("i"), "now text");

    // The same holds after the file is read back.
    ASSERT_TRUE(store.save());
    // Loads from the same memory file while the first store is still alive; that works because
    // save has already written everything. The types must survive in the text for these getters to
    // behave as before.
    SettingsStore reread(file);
    EXPECT_EQ(reread.getInt("f", -1), -1);
    EXPECT_EQ(reread.getFloat("f", -1), 2.5f);
}

TEST(SettingsStore, DeletionsAreStoredToo) {
    MemorySettingsFile file;
    {
        SettingsStore store(file);
        store.setInt("keep", 1);
        store.setInt("drop", 2);
        store.save();
        // Nothing saves after this deletion, so the change reaches the file only if deleting marks
        // the store as changed and the destructor writes it. Deleting an absent key is allowed.
        store.deleteKey("drop");
        store.deleteKey("never there");
        EXPECT_FALSE(store.hasKey("drop"));
    }
    {
        SettingsStore store(file);
        EXPECT_TRUE(store.hasKey("keep"));
        EXPECT_FALSE(store.hasKey("drop"));
        store.deleteAll();
    }
    SettingsStore store(file);
    EXPECT_TRUE(store.values().empty());
}

TEST(SettingsStore, ReadsHandEditedFiles) {
    // Covers what an editor or a player may leave: carriage returns before line ends, comments,
    // blank lines, extra spaces around a number, and a float written without a decimal point. None
    // of it counts as damage.
    MemorySettingsFile file("quillfen-settings 1\r\n"
                            "# the player's own note\r\n"
                            "\r\n"
                            "int calidad =  2 \r\n"
                            "float sensibilidad = 4\r\n"
                            "string nombre = Ana\r\n");
    LogCapture log;
    SettingsStore store(file);
    EXPECT_EQ(log.count(log::Level::Error), 0);
    EXPECT_EQ(store.getInt("calidad"), 2);
    EXPECT_EQ(store.getFloat("sensibilidad"), 4.0f);
    EXPECT_EQ(store.getString("nombre"), "Ana");
    EXPECT_TRUE(file.setAsideCopies().empty());
}

TEST(SettingsStore, ADamagedFileIsSetAsideReportedOnceAndDefaultsAreUsed) {
    struct Case {
        const char* what;
        std::string text;
        const char* reason; // a fragment of the reported reason
    };
    const std::string header = "quillfen-settings 1\nint good = 1\n";
    // One bad line condemns the whole file. Numbers must be used up to their last character, so
    // 12x, 1.5 for an int and 0,4 for a float all fail, and a repeated key is damage even though
    // the line itself is well formed.
    const std::vector<Case> cases = {
        {"empty file", "", "line 1"},
        {"no header", "int good = 1\n", "line 1"},
        {"another program's file", "[General]\nvolume=3\n", "line 1"},
        {"newer version", "quillfen-settings 2\nint good = 1\n", "version 2"},
        {"version not a number", "quillfen-settings one\n", "line 1"},
        {"bad int", header + "int calidad = 12x\n", "line 3"},
        {"int out of range", header + "int calidad = 99999999999\n", "line 3"},
        {"float given to int", header + "int calidad = 1.5\n", "line 3"},
        {"bad float", header + "float s = 0,4\n", "line 3"},
        {"empty number", header + "float s = \n", "line 3"},
        {"unknown type", header + "bool s = true\n", "line 3"},
        {"no separator", header + "int calidad 2\n", "line 3"},
        {"unknown escape", header + "string s = a\\qb\n", "line 3"},
        {"cut-off escape", header + "string s = a\\x4\n", "line 3"},
        {"trailing backslash", header + "string s = a\\\n", "line 3"},
        {"key twice", header + "int good = 2\n", "line 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemorySettingsFile file(c.text);
        LogCapture log;
        SettingsStore store(file);
        EXPECT_EQ(log.count(log::Level::Error), 1);
        EXPECT_TRUE(log.contains("damaged", log::Level::Error));
        EXPECT_TRUE(log.contains(c.reason, log::Level::Error));
        EXPECT_TRUE(log.contains("settings.damaged-1", log::Level::Error));
        EXPECT_FALSE(store.hasKey("good")) << "a damaged file is not half used";
        EXPECT_EQ(store.getInt("calidad", 7), 7);
        // The copy must match the original text exactly, even when the file was empty. The size is
        // asserted first because the next line indexes the list.
        ASSERT_EQ(file.setAsideCopies().size(), 1u);
        EXPECT_EQ(file.setAsideCopies()[0], c.text);
    }
}

TEST(SettingsStore, ADamagedFileOnDiskIsKeptBesideTheNewOne) {
    TempFolder folder;
    const std::string path = folder / "settings";
    // The s suffix keeps the length of the literal; as a plain C string it would end at its
    // leading zero byte.
    const std::string garbage = "\x00\x01not settings at all"s;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        test::writeFile(path, garbage + std::to_string(round));
        LogCapture log;
        DiskSettingsFile file(path);
        SettingsStore store(file);
        // Round 1 is kept as .damaged-1. In round 2 that name is taken, so the new copy has to
        // become .damaged-2.
        const std::string kept = path + ".damaged-" + std::to_string(round);
        EXPECT_EQ(log.count(log::Level::Error), 1);
        EXPECT_TRUE(log.contains(path + " is damaged", log::Level::Error));
        EXPECT_TRUE(log.contains(kept, log::Level::Error));
        EXPECT_EQ(test::readFile(kept), garbage + std::to_string(round));
        EXPECT_FALSE(std::filesystem::exists(path)) << "nothing is written before a change";

        // Saving puts a good file back at the path, which the next round then overwrites with
        // garbage. After round 2 it remains for the final check.
        store.setInt("calidad", 1);
        ASSERT_TRUE(store.save());
    }
    EXPECT_TRUE(std::filesystem::exists(path + ".damaged-1")) << "the first copy is not overwritten";
    DiskSettingsFile file(path);
    SettingsStore store(file);
    EXPECT_EQ(store.getInt("calidad"), 1);
}

// A file the store can neither read nor move away, as with a settings file the player may not touch.
class LockedFile final : public SettingsFile {
public:
    ReadResult read() override { return {ReadStatus::Failed, {}, "permission denied"}; }
    bool write(std::string_view, std::string&) override {
        // Reports success and counts the call, so a store that did try to write would be caught by
        // the count and not hidden by a failure.
        ++writes;
        return true;
    }
    std::optional<std::string> setAside(std::string& error) override {
        error = "permission denied";
        return std::nullopt;
    }
    std::string name() const override { return "locked"; }
    int writes = 0;
};

TEST(SettingsStore, AFileThatCanBeNeitherReadNorSetAsideIsNeverOverwritten) {
    LockedFile file;
    LogCapture log;
    {
        SettingsStore store(file);
        EXPECT_EQ(log.count(log::Level::Error), 1);
        EXPECT_TRUE(log.contains("locked", log::Level::Error));
        store.setInt("calidad", 1);
        // The first flush sees the change and the second comes 100 seconds later, far beyond the
        // write delay, yet neither may write. Leaving the scope tests the destructor in the same
        // way.
        store.flush(0);
        store.flush(100);
        EXPECT_FALSE(store.save());
        EXPECT_EQ(store.getInt("calidad"), 1) << "play goes on in memory";
    }
    EXPECT_EQ(file.writes, 0);
    EXPECT_EQ(log.count(log::Level::Error), 1);
}

TEST(SettingsStore, FlushWritesOnceTheFirstChangeHasWaitedAndNotAgainWhenClean) {
    MemorySettingsFile file;
    SettingsStore store(file);
    store.flush(10.0);
    EXPECT_EQ(file.writeCount(), 0) << "nothing to write";

    store.setFloat("sensibilidad", 1);
    // The wait starts at 10.0, and the later changes do not restart it. At 10.49 only 0.49 seconds
    // have passed; at 10.5 the half second is complete and one write carries the last value, 3.
    // Restarting on each change would postpone saving for as long as the slider moves.
    store.flush(10.0);
    store.setFloat("sensibilidad", 2); // a slider being dragged
    store.flush(10.2);
    store.setFloat("sensibilidad", 3);
    store.flush(10.49);
    EXPECT_EQ(file.writeCount(), 0) << "written too soon";
    EXPECT_TRUE(store.dirty());

    store.flush(10.5);
    EXPECT_EQ(file.writeCount(), 1);
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(SettingsStore(file).getFloat("sensibilidad"), 3.0f) << "the last value is the one written";

    for (double t = 10.6; t < 20; t += 0.5)
        store.flush(t);
    EXPECT_EQ(file.writeCount(), 1) << "written again while clean";

    store.setFloat("sensibilidad", 3); // unchanged: no reason to write
    // Two flushes a second apart would be enough to start and complete the wait, so the unchanged
    // count proves that setting an equal value leaves the store clean.
    store.flush(20);
    store.flush(21);
    EXPECT_EQ(file.writeCount(), 1);

    // The delay counts from the first frame that sees the change, not from the last write.
    store.setInt("idioma", 1);
    store.flush(30);
    store.flush(30.4);
    EXPECT_EQ(file.writeCount(), 1);
    store.flush(30.5);
    EXPECT_EQ(file.writeCount(), 2);
}

TEST(SettingsStore, SaveWritesAtOnceAndTheDestructorWritesWhatIsPending) {
    MemorySettingsFile file;
    {
        SettingsStore store(file);
        store.setInt("a", 1);
        EXPECT_TRUE(store.save());
        EXPECT_EQ(file.writeCount(), 1);
        EXPECT_TRUE(store.save());
        EXPECT_EQ(file.writeCount(), 1) << "save with nothing pending writes nothing";
        // Left unsaved on purpose: the end of the scope has to produce the second write.
        store.setInt("b", 2);
    }
    EXPECT_EQ(file.writeCount(), 2);
    EXPECT_EQ(SettingsStore(file).getInt("b"), 2);
}

TEST(SettingsStore, AnUnwritableLocationIsReportedOnceAndPlayGoesOnInMemory) {
    TempFolder folder;
    // A plain file where the settings folder should be: no write can succeed, even as root.
    const std::string blocker = folder / "config";
    test::writeFile(blocker, "in the way");
    const std::string path = blocker + "/quillfen/settings";

    LogCapture log;
    DiskSettingsFile file(path);
    SettingsStore store(file);
    store.setInt("calidad", 2);
    double t = 0;
    // Steps of 0.25 make 120 flushes over 30 seconds, with a changed value after each. Write
    // attempts keep failing throughout, but the log may hold only one error.
    for (; t < 30; t += 0.25) {
        store.flush(t);
        store.setFloat("sensibilidad", static_cast<float>(t));
    }
    EXPECT_FALSE(store.save());
    EXPECT_EQ(log.count(log::Level::Error), 1);
    EXPECT_TRUE(log.contains(path, log::Level::Error));
    EXPECT_FALSE(store.writing());
    EXPECT_EQ(store.getInt("calidad"), 2) << "values live on in memory";
    EXPECT_TRUE(store.dirty());

    // With the blocker gone the folders can be created. Only flush is called from here, so the
    // store has to retry by itself, at most about kRetryDelay after its last attempt; the extra
    // 0.5 leaves room for the step size.
    std::filesystem::remove(blocker);
    const double fixedAt = t;
    for (; t < fixedAt + SettingsStore::kRetryDelay + 0.5 && store.dirty(); t += 0.25)
        store.flush(t);
    EXPECT_FALSE(store.dirty()) << "saving was not retried";
    EXPECT_TRUE(store.writing());
    EXPECT_TRUE(log.contains("again", log::Level::Info));
    EXPECT_EQ(log.count(log::Level::Error), 1);

    DiskSettingsFile reread(path);
    EXPECT_EQ(SettingsStore(reread).getInt("calidad"), 2);

    // A later failure is reported again, once.
    std::filesystem::remove_all(blocker);
    test::writeFile(blocker, "in the way again");
    store.setInt("calidad", 0);
    EXPECT_FALSE(store.save());
    EXPECT_FALSE(store.save());
    EXPECT_EQ(log.count(log::Level::Error), 2);
}

TEST(SettingsStore, FailingWritesAreRetriedAfterTheRetryDelay) {
    MemorySettingsFile file;
    file.setFailing(true);
    SettingsStore store(file);
    store.setInt("a", 1);
    // The first flush only starts the half-second wait; the one at 0.5 tries to write and fails.
    // From then on kRetryDelay applies, counted from the failed attempt: 0.1 seconds short of it
    // nothing is written, and at the full delay the write goes through. A failed attempt does not
    // raise writeCount.
    store.flush(0);
    store.flush(0.5); // fails
    file.setFailing(false);
    store.flush(0.5 + SettingsStore::kRetryDelay - 0.1);
    EXPECT_EQ(file.writeCount(), 0) << "retried every frame";
    store.flush(0.5 + SettingsStore::kRetryDelay);
    EXPECT_EQ(file.writeCount(), 1);
}

TEST(SettingsPath, FollowsTheUsersConfigurationFolder) {
    // The first argument wins only if it is an absolute path; null, empty or relative falls back
    // to .config under the home folder. Home must be absolute as well, and with neither usable the
    // result is an empty path.
    EXPECT_EQ(settingsPathFrom("/xdg", "/home/ana"), "/xdg/quillfen/settings");
    EXPECT_EQ(settingsPathFrom(nullptr, "/home/ana"), "/home/ana/.config/quillfen/settings");
    EXPECT_EQ(settingsPathFrom("", "/home/ana"), "/home/ana/.config/quillfen/settings");
    EXPECT_EQ(settingsPathFrom("relative/xdg", "/home/ana"), "/home/ana/.config/quillfen/settings");
    EXPECT_EQ(settingsPathFrom(nullptr, nullptr), "");
    EXPECT_EQ(settingsPathFrom(nullptr, "relative"), "");
}

} // namespace
} // namespace qf
