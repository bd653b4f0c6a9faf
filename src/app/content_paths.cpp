/*
 * Works out both folders from where the running executable lies, falling back to the working
 * folder when that link cannot be read.
 */
#include "app/content_paths.hpp"

#include <cstdlib>
#include <filesystem>

namespace qf {
namespace fs = std::filesystem;

ContentPaths findContent() {
    ContentPaths paths;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // For /q/build/bin/game this is /q/build, so the content is sought in /q/content.
    fs::path buildDir = ec ? fs::current_path() : exe.parent_path().parent_path();
    // A variable set to nothing counts as unset.
    if (const char* env = std::getenv("QUILLFEN_CONTENT"); env && *env) {
        paths.content = env;
    } else if (fs::is_directory(buildDir.parent_path() / "content", ec)) {
        paths.content = (buildDir.parent_path() / "content").string();
    } else {
        paths.content = (fs::current_path() / "content").string();
    }
    paths.assets = (buildDir / "assets").string();
    return paths;
}

} // namespace qf
