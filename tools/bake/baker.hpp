#pragma once
// The asset baker: recipes under content/recipes into ordinary files under the assets folder.
//
// Each recipe `recipes/DIR/NAME.yaml` makes `DIR/NAME.EXT` (and siblings such as
// `NAME_normal.png`) below the output folder. A recipe is baked again only when its bytes, or
// the version of the code that bakes its kind, changed since the stamp in `.bake-state`.

#include "bake/recipe.hpp"

#include <functional>
#include <string>
#include <vector>

namespace qf {
class TypeRegistry;
class Device;
class ContentLibrary;
} // namespace qf

namespace qf::bake {

struct BakeOptions {
    std::string contentDir;
    std::string outDir;
    int jobs = 0;            // 0: one per core
    bool checkOnly = false;  // check scenes, bake nothing
    bool progress = true;    // a line per recipe baked on standard output
    bool checkScenes = true; // build every scene against the schemas after baking
    /// The component types scenes may use; the engine's when empty.
    std::function<void(TypeRegistry&)> registerTypes;
    /// Readies the device scenes are built on (what game code needs of it, such as templates).
    std::function<void(Device&, ContentLibrary&)> prepareDevice;
};

struct BakeResult {
    std::vector<std::string> baked;         // recipes baked this run, sorted, relative to recipes/
    std::vector<std::string> upToDate;      // recipes whose outputs were already current
    std::vector<std::string> lightBaked;    // scenes whose light was traced this run
    std::vector<std::string> lightUpToDate; // scenes whose baked light was current
    std::vector<std::string> errors;        // "file:line: message"
    double seconds = 0;
    bool ok() const { return errors.empty(); }
};

BakeResult bake(const BakeOptions& options);

/// The files one parsed recipe makes; `stem` is its path below recipes/ without ".yaml".
/// Throws RecipeError.
std::vector<BakedFile> bakeRecipe(const DocNode& recipe, const std::string& stem);

/// The version of the code that bakes `kind`, folded into each recipe's stamp; 0 for no such kind.
int kindVersion(std::string_view kind);

/// Writes a whole file or, on failure, leaves the old one; the error names the file.
bool writeFile(const std::string& path, const std::string& bytes, std::string& error);

/// Builds every scene and template of the content folder; the mistakes, one a line.
std::string checkScenes(const std::string& contentDir, const std::string& assetsDir,
                        const std::function<void(TypeRegistry&)>& registerTypes,
                        const std::function<void(Device&, ContentLibrary&)>& prepareDevice = {});

} // namespace qf::bake
