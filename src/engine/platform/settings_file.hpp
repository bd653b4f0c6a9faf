#pragma once
// Where stored settings live between runs. A device is handed one: a file in the user's
// configuration folder in the game, an in-memory one in tests.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qf {

/// The place a settings store reads its text from and writes it back to, whole.
class SettingsFile {
public:
    enum class ReadStatus { Ok, Missing, Failed };
    struct ReadResult {
        ReadStatus status = ReadStatus::Missing;
        std::string contents; // with Ok
        std::string error;    // with Failed
    };

    virtual ~SettingsFile() = default;

    virtual ReadResult read() = 0;
    /// Replaces the contents whole: a crash part-way leaves the old contents or the new, never a mix.
    virtual bool write(std::string_view contents, std::string& error) = 0;
    /// Moves the current contents out of the way, kept under a new name that it returns.
    virtual std::optional<std::string> setAside(std::string& error) = 0;
    /// How the file is named in log lines.
    virtual std::string name() const = 0;
};

/// A settings file on disk, replaced by writing a temporary file beside it and renaming it over.
/// Reading it also removes temporary files that a write cut short by a crash left behind.
class DiskSettingsFile final : public SettingsFile {
public:
    /// Points in a write where a test can stop the process to check what a crash leaves behind.
    enum class WriteStage { TempCreated, TempHalfWritten, TempSynced, Renamed };
    using WriteHook = std::function<void(WriteStage)>;

    /// Files larger than this are not settings this game wrote; they are read as failed.
    static constexpr size_t kMaxSize = 1 << 20;

    explicit DiskSettingsFile(std::string path);

    ReadResult read() override;
    bool write(std::string_view contents, std::string& error) override;
    std::optional<std::string> setAside(std::string& error) override;
    std::string name() const override { return path_; }

    const std::string& path() const { return path_; }
    void setWriteHook(WriteHook hook) { hook_ = std::move(hook); }

private:
    void removeLeftovers() const;
    void reach(WriteStage stage) const {
        if (hook_) hook_(stage);
    }

    std::string path_;
    WriteHook hook_;
};

/// A settings file held in memory, for tests and for running without a disk.
class MemorySettingsFile final : public SettingsFile {
public:
    MemorySettingsFile() = default;
    explicit MemorySettingsFile(std::string contents)
        : contents_(std::move(contents)) {}

    ReadResult read() override;
    bool write(std::string_view contents, std::string& error) override;
    std::optional<std::string> setAside(std::string& error) override;
    std::string name() const override { return "settings (in memory)"; }

    const std::optional<std::string>& contents() const { return contents_; }
    void setContents(std::optional<std::string> contents) { contents_ = std::move(contents); }
    /// While failing, every write is refused as an unwritable disk would refuse it.
    void setFailing(bool failing) { failing_ = failing; }
    int writeCount() const { return writes_; }
    const std::vector<std::string>& setAsideCopies() const { return setAside_; }

private:
    std::optional<std::string> contents_;
    std::vector<std::string> setAside_;
    bool failing_ = false;
    int writes_ = 0;
};

/// `$XDG_CONFIG_HOME/quillfen/settings`, else `$HOME/.config/quillfen/settings`; empty when neither
/// is usable. Relative values are ignored, as the convention for these variables asks.
std::string settingsPathFrom(const char* xdgConfigHome, const char* home);
/// settingsPathFrom applied to this process's environment.
std::string defaultSettingsPath();

} // namespace qf
