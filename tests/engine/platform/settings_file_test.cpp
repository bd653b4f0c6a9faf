/*
 * Exercises DiskSettingsFile on real files, above all its promise that a write cut short leaves
 * either the old contents or the new ones whole. A child process is killed at a chosen write
 * stage, then the parent reopens the same path and inspects what survived. The other tests cover
 * replacing a file, creating missing folders, and telling a missing file from one that cannot be
 * read as settings.
 */
#include "engine/platform/settings_file.hpp"
#include "engine/platform/settings_store.hpp"
#include "support/log_capture.hpp"
#include "temp_folder.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace qf {
namespace {

using Stage = DiskSettingsFile::WriteStage;
using test::TempFolder;

// Writes `contents` in a child process that is killed outright when the write reaches `stage`.
void writeKilledAt(const std::string& path, const std::string& contents, Stage stage) {
    // The kill needs a process of its own, since SIGKILL cannot be caught and would end the test
    // run. It also skips destructors, so the child gets no chance to tidy up its temporary file.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        DiskSettingsFile file(path);
        file.setWriteHook([stage](Stage reached) {
            if (reached == stage) ::raise(SIGKILL);
        });
        std::string error;
        file.write(contents, error);
        ::_exit(3); // the hook never fired
    }
    // If the hook did not fire, the child exits with code 3, WIFSIGNALED is false and the check
    // below fails instead of passing an uninterrupted write.
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer was not killed";
}

TEST(DiskSettingsFile, AKillInMidWriteLeavesTheOldFileOrTheNewOneWhole) {
    // Large enough that a half-written temporary file is clearly neither version.
    std::string oldText = "quillfen-settings 1\n";
    std::string newText = "quillfen-settings 1\n";
    for (int i = 0; i < 2000; ++i) {
        oldText += "int old" + std::to_string(i) + " = " + std::to_string(i) + "\n";
        newText += "string new" + std::to_string(i) + " = value " + std::to_string(i) + "\n";
    }
    struct Case {
        Stage stage;
        bool hadFile;
        bool expectNew;
    };
    // The rename is the turning point: a kill at any stage before it keeps the old state, and a
    // kill at Renamed shows the new text. Without an earlier file, the old state is no file at
    // all.
    const Case cases[] = {
        {Stage::TempCreated, true, false},      {Stage::TempHalfWritten, true, false},
        {Stage::TempSynced, true, false},       {Stage::Renamed, true, true},
        {Stage::TempHalfWritten, false, false}, {Stage::Renamed, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "stage " << static_cast<int>(c.stage) << ", had file " << c.hadFile);
        TempFolder folder;
        const std::string path = folder / "settings";
        if (c.hadFile) test::writeFile(path, oldText);

        writeKilledAt(path, newText, c.stage);

        if (!c.hadFile && !c.expectNew) {
            EXPECT_FALSE(std::filesystem::exists(path));
        } else {
            EXPECT_EQ(test::readFile(path), c.expectNew ? newText : oldText);
        }
        // The next run reads it without finding damage, whatever the leftovers beside it.
        test::LogCapture log;
        DiskSettingsFile file(path);
        SettingsStore store(file);
        EXPECT_EQ(log.count(log::Level::Error), 0);
        EXPECT_EQ(store.hasKey("new0"), c.expectNew);
        EXPECT_EQ(store.hasKey("old0"), c.hadFile && !c.expectNew);
        int left = 0;
        // The killed child could not remove its temporary file, so opening or reading the settings
        // again has to do it before this count.
        for (const auto& e : std::filesystem::directory_iterator(folder.path()))
            left += e.path().filename() != "settings";
        EXPECT_EQ(left, 0) << "the temporary file of the cut-short write was left behind";
    }
}

TEST(DiskSettingsFile, AWriteReplacesTheFileAndLeavesNoTemporaryFiles) {
    TempFolder folder;
    const std::string path = folder / "deep/er/settings";
    // Neither "deep" nor "deep/er" exists yet: reading reports Missing rather than Failed, and the
    // first write has to create both folders.
    DiskSettingsFile file(path);
    EXPECT_EQ(file.read().status, SettingsFile::ReadStatus::Missing);
    std::string error;
    ASSERT_TRUE(file.write("one", error)) << error;
    ASSERT_TRUE(file.write("two", error)) << error;
    const SettingsFile::ReadResult r = file.read();
    EXPECT_EQ(r.status, SettingsFile::ReadStatus::Ok);
    EXPECT_EQ(r.contents, "two");
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder / "deep/er"))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(DiskSettingsFile, WhatIsNotAFileOfSettingsIsReadAsFailed) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "folder");
    EXPECT_EQ(DiskSettingsFile(folder / "folder").read().status, SettingsFile::ReadStatus::Failed);

    // One byte over the limit is enough to be refused, and the error has to mention the size.
    test::writeFile(folder / "big", std::string(DiskSettingsFile::kMaxSize + 1, '#'));
    const SettingsFile::ReadResult big = DiskSettingsFile(folder / "big").read();
    EXPECT_EQ(big.status, SettingsFile::ReadStatus::Failed);
    EXPECT_NE(big.error.find("larger"), std::string::npos) << big.error;
}

} // namespace
} // namespace qf
