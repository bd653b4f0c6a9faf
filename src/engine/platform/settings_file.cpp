/*
 * Stores settings text whole, either on disk or in memory, and works out the default path from the
 * environment. A disk write goes to a temporary file in the target's folder, is synced, and is
 * then renamed over the target, so a reader finds either the old text or the new. A disk read
 * first clears temporary files left by interrupted writes. setAside moves the current contents to
 * a numbered name, after which a read reports them missing until the next write.
 */
#include "engine/platform/settings_file.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace qf {
namespace {

std::string systemError(std::string_view what, const std::string& path) {
    // Reads errno, so it must run straight after the failed call, before anything else can change
    // it.
    return fmt::format("{} {}: {}", what, path, std::strerror(errno));
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write may take only part of the data: if 4 of 10 bytes are accepted, the next pass
        // sends the remaining 6.
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Closes a descriptor on every way out of a function.
struct FdGuard {
    int fd = -1;
    ~FdGuard() {
        if (fd >= 0) ::close(fd);
    }
    // Hands the descriptor to the caller and leaves -1 behind, so the destructor cannot close the
    // same number twice.
    int release() { return std::exchange(fd, -1); }
};

} // namespace

DiskSettingsFile::DiskSettingsFile(std::string path)
    : path_(std::move(path)) {}

void DiskSettingsFile::removeLeftovers() const {
    namespace fs = std::filesystem;
    const fs::path target(path_);
    const std::string prefix = target.filename().string() + ".tmp-";
    // With an error code the iterator does not throw; a folder that is missing or unreadable just
    // ends the loop.
    std::error_code ec;
    for (fs::directory_iterator it(target.has_parent_path() ? target.parent_path() : fs::path("."), ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The 6 matches the characters mkostemp fills in. For a target named settings the prefix
        // has 13 characters, so only names of exactly 19 are removed.
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

SettingsFile::ReadResult DiskSettingsFile::read() {
    removeLeftovers();
    FdGuard f{::open(path_.c_str(), O_RDONLY | O_CLOEXEC)};
    if (f.fd < 0) {
        // A plain file where a folder should be also means there are no settings yet.
        if (errno == ENOENT || errno == ENOTDIR) return {ReadStatus::Missing, {}, {}};
        return {ReadStatus::Failed, {}, systemError("cannot open", path_)};
    }
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) return {ReadStatus::Failed, {}, systemError("cannot inspect", path_)};
    // A folder can be opened read-only without error, so it has to be turned away here.
    if (!S_ISREG(st.st_mode)) return {ReadStatus::Failed, {}, fmt::format("{} is not a regular file", path_)};

    std::string contents;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(f.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return {ReadStatus::Failed, {}, systemError("cannot read", path_)};
        }
        if (n == 0) break;
        contents.append(buffer, static_cast<size_t>(n));
        // Checked after each chunk, so memory use stays within one buffer of the limit even if the
        // file grows while being read. A file of exactly kMaxSize bytes is accepted.
        if (contents.size() > kMaxSize)
            return {ReadStatus::Failed, {}, fmt::format("{} is larger than {} bytes", path_, kMaxSize)};
    }
    return {ReadStatus::Ok, std::move(contents), {}};
}

bool DiskSettingsFile::write(std::string_view contents, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path target(path_);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = fmt::format("cannot create folder {}: {}", folder.string(), ec.message());
        return false;
    }

    // A unique temporary name, so two copies of the game saving at once never share one.
    std::string temp = path_ + ".tmp-XXXXXX";
    // mkostemp replaces the X characters inside temp itself, so from here on temp holds the real
    // file name. The file lies beside the target because rename cannot cross file systems.
    FdGuard f{::mkostemp(temp.data(), O_CLOEXEC)};
    if (f.fd < 0) {
        error = systemError("cannot create", temp);
        return false;
    }
    // Describes errno first: the clean-up below may change it.
    const auto fail = [&](std::string_view what) {
        error = fmt::format("{}: {}", what, std::strerror(errno));
        // After the explicit close further down the guard already holds -1, so a failed close or
        // rename only unlinks here.
        if (f.fd >= 0) ::close(f.release());
        ::unlink(temp.c_str());
        return false;
    };
    reach(WriteStage::TempCreated);
    // Split only so that the hook can stop between two real writes: 5 bytes go out as 2 and then
    // 3, and empty contents write nothing.
    const size_t half = contents.size() / 2;
    if (!writeAll(f.fd, contents.substr(0, half))) return fail("cannot write " + temp);
    reach(WriteStage::TempHalfWritten);
    if (!writeAll(f.fd, contents.substr(half))) return fail("cannot write " + temp);
    // The data must reach the disk before the rename; otherwise a power cut could leave the final
    // name pointing at an incomplete file.
    if (::fsync(f.fd) != 0) return fail("cannot sync " + temp);
    if (::close(f.release()) != 0) return fail("cannot close " + temp);
    reach(WriteStage::TempSynced);
    if (::rename(temp.c_str(), path_.c_str()) != 0)
        return fail(fmt::format("cannot rename {} to {}", temp, path_));
    reach(WriteStage::Renamed);

    // The rename is only durable once the folder itself is synced.
    FdGuard dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    // Failing here returns false although the new contents are already in place under the final
    // name; only their durability is in doubt.
    if (dir.fd < 0 || ::fsync(dir.fd) != 0) {
        error = systemError("cannot sync folder", folder.string());
        return false;
    }
    return true;
}

std::optional<std::string> DiskSettingsFile::setAside(std::string& error) {
    for (int n = 1; n <= 1000; ++n) {
        std::string candidate = fmt::format("{}.damaged-{}", path_, n);
        struct stat st {};
        // rename would silently replace an existing file, so taken numbers are skipped: with -1
        // and -2 present, -3 is used. lstat also counts a dangling symbolic link as taken.
        if (::lstat(candidate.c_str(), &st) == 0) continue;
        if (::rename(path_.c_str(), candidate.c_str()) != 0) {
            error = systemError(fmt::format("cannot rename {} to", path_), candidate);
            return std::nullopt;
        }
        return candidate;
    }
    error = fmt::format("{}.damaged-1 to -1000 all exist", path_);
    return std::nullopt;
}

SettingsFile::ReadResult MemorySettingsFile::read() {
    if (!contents_) return {ReadStatus::Missing, {}, {}};
    return {ReadStatus::Ok, *contents_, {}};
}

bool MemorySettingsFile::write(std::string_view contents, std::string& error) {
    // A refused write leaves both the contents and the write count as they were.
    if (failing_) {
        error = "the disk refused the write";
        return false;
    }
    contents_ = std::string(contents);
    ++writes_;
    return true;
}

std::optional<std::string> MemorySettingsFile::setAside(std::string& error) {
    if (!contents_) {
        error = "nothing to set aside";
        return std::nullopt;
    }
    setAside_.push_back(std::move(*contents_));
    // Moving the string out leaves the optional engaged, so without the reset a later read would
    // report Ok instead of Missing.
    contents_.reset();
    return fmt::format("settings.damaged-{} (in memory)", setAside_.size());
}

std::string settingsPathFrom(const char* xdgConfigHome, const char* home) {
    // The test for a leading slash also rules out an empty value. If XDG_CONFIG_HOME is "conf" and
    // HOME is "/home/u", the path is built from HOME.
    if (xdgConfigHome && xdgConfigHome[0] == '/') return std::string(xdgConfigHome) + "/quillfen/settings";
    if (home && home[0] == '/') return std::string(home) + "/.config/quillfen/settings";
    return {};
}

std::string defaultSettingsPath() {
    // getenv gives null for an unset variable, which settingsPathFrom treats as unusable.
    return settingsPathFrom(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

} // namespace qf
