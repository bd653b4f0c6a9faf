#pragma once
// Typed settings kept between runs. Each reader supplies its own default; a value stored with
// one type and read with another type's getter gives that default.
//
// Changes are written soon after they are made: the device calls flush() every frame, which
// writes once the first unsaved change is half a second old. save() writes at once, and the
// destructor writes whatever is pending. A file that cannot be read is set aside, never
// overwritten; a location that cannot be written is reported once and the values live on in
// memory until a later write succeeds.

#include "engine/platform/settings_format.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace qf {

class SettingsFile;

/// The device's stored settings: ints, floats and strings by key, backed by a settings file.
class SettingsStore {
public:
    /// How long a change waits before it is written, so a dragged slider costs one write.
    static constexpr double kWriteDelay = 0.5;
    /// How long to wait before trying again after a write failed.
    static constexpr double kRetryDelay = 5.0;

    /// Reads `file` at once. It must outlive the store.
    explicit SettingsStore(SettingsFile& file);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    int getInt(std::string_view key, int fallback = 0) const;
    float getFloat(std::string_view key, float fallback = 0) const;
    std::string getString(std::string_view key, std::string_view fallback = {}) const;

    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);

    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();

    /// Writes pending changes now. True when the file holds every value.
    bool save();
    /// Called every frame with the device's real time: writes pending changes once they are due.
    void flush(double nowSeconds);

    /// Changes not yet in the file.
    bool dirty() const { return dirty_; }
    /// False while writes fail; the values are kept in memory and writing is retried.
    bool writing() const { return !failing_ && writable_; }
    const SettingValues& values() const { return values_; }

private:
    void load();
    void set(std::string_view key, SettingValue value);
    void markDirty();
    bool write();

    SettingsFile& file_;
    SettingValues values_;
    bool dirty_ = false;
    std::optional<double> dirtySince_; // the first frame that saw the unsaved change
    bool failing_ = false;             // the last write failed (and was reported)
    bool writable_ = true;             // false when an unreadable file could not be set aside
};

} // namespace qf
