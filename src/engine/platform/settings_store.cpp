/*
 * Keeps the settings map in memory and writes it to its file late and as a whole. The setters go
 * through set, which marks the store dirty only on a real change; flush, save and the destructor
 * then lead to write, which clears the mark when it succeeds. dirtySince_ times the delay from the
 * first flush that sees a change, and failing_ lengthens that delay after a failed write.
 * writable_ turns false only in load, and then neither flush nor save touches the file.
 */
#include "engine/platform/settings_store.hpp"

#include "engine/base/log.hpp"
#include "engine/platform/settings_file.hpp"

namespace qf {

SettingsStore::SettingsStore(SettingsFile& file)
    : file_(file) {
    load();
}

SettingsStore::~SettingsStore() {
    if (dirty_) save();
}

void SettingsStore::load() {
    SettingsFile::ReadResult read = file_.read();
    std::string problem;
    switch (read.status) {
    case SettingsFile::ReadStatus::Missing:
        log::debug("no settings at {} yet; using defaults", file_.name());
        // writable_ stays true, so the first change creates the file.
        return;
    case SettingsFile::ReadStatus::Failed:
        problem = read.error;
        break;
    case SettingsFile::ReadStatus::Ok: {
        auto parsed = parseSettings(read.contents);
        if (auto* values = std::get_if<SettingValues>(&parsed)) {
            values_ = std::move(*values);
            return;
        }
        const auto& e = std::get<SettingsFormatError>(parsed);
        problem = fmt::format("line {}: {}", e.line, e.reason);
        break;
    }
    }

    // Nothing the player set is thrown away: the file is kept under another name for them to mend.
    std::string error;
    // Reached for a failed read and for damaged text alike, with values_ still empty. Once the
    // file is moved away, the next change writes a new one under the old name.
    if (std::optional<std::string> kept = file_.setAside(error)) {
        log::error(
            "settings file {} is damaged ({}); it is kept as {} and the game starts on default settings",
            file_.name(), problem, *kept);
        return;
    }
    // Keeps later writes from replacing a file that is still in place and could not be read.
    writable_ = false;
    log::error("settings file {} cannot be used ({}) nor set aside ({}); the game starts on default settings "
               "and leaves the file as it is",
               file_.name(), problem, error);
}

int SettingsStore::getInt(std::string_view key, int fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : fallback;
}

float SettingsStore::getFloat(std::string_view key, float fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : fallback;
}

std::string SettingsStore::getString(std::string_view key, std::string_view fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::string(fallback);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(fallback);
}

void SettingsStore::setInt(std::string_view key, int value) {
    set(key, value);
}
void SettingsStore::setFloat(std::string_view key, float value) {
    set(key, value);
}
void SettingsStore::setString(std::string_view key, std::string_view value) {
    set(key, std::string(value));
}

void SettingsStore::set(std::string_view key, SettingValue value) {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
        // Menus set every control on opening; an unchanged value is no reason to write.
        if (it->second == value) return;
        it->second = std::move(value);
    }
    markDirty();
}

bool SettingsStore::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void SettingsStore::deleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    markDirty();
}

void SettingsStore::deleteAll() {
    if (values_.empty()) return;
    values_.clear();
    markDirty();
}

void SettingsStore::markDirty() {
    // Later changes leave a running delay alone, so a steady stream of them cannot put the write
    // off for ever.
    if (dirty_) return;
    dirty_ = true;
    // Setters have no clock; the empty value tells flush to start the delay with its own time.
    dirtySince_.reset();
}

bool SettingsStore::save() {
    if (!dirty_) return true;
    if (!writable_) return false;
    return write();
}

// A change first seen at 10.0 is written by the first call at 10.5 or later. If that write fails
// at 10.5, the delay restarts there and the next try comes at 15.5.
void SettingsStore::flush(double nowSeconds) {
    if (!dirty_ || !writable_) return;
    if (!dirtySince_) dirtySince_ = nowSeconds;
    const double delay = failing_ ? kRetryDelay : kWriteDelay;
    if (nowSeconds - *dirtySince_ < delay) return;
    if (!write()) dirtySince_ = nowSeconds;
}

bool SettingsStore::write() {
    std::string error;
    if (!file_.write(formatSettings(values_), error)) {
        if (!failing_)
            log::error("cannot save settings to {} ({}); they are kept in memory and saving is retried",
                       file_.name(), error);
        // dirty_ stays set, which is what keeps flush retrying, and failing_ holds back the log
        // line until a write has succeeded again.
        failing_ = true;
        return false;
    }
    if (failing_) log::info("settings saved to {} again", file_.name());
    failing_ = false;
    dirty_ = false;
    dirtySince_.reset();
    return true;
}

} // namespace qf
