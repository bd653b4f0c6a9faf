// quillfen-bake: recipes into assets, then every scene checked against the schemas.

#include "bake/baker.hpp"
#include "bake/scene_types.hpp"

#include <CLI/CLI.hpp>

#include <cstdio>

int main(int argc, char** argv) {
    qf::bake::BakeOptions options;
    CLI::App app("Bakes the recipes of a content folder into glTF, PNG and WAV files, and the scenes' light.",
                 "quillfen-bake");
    app.add_option("--content", options.contentDir, "the content folder")->required();
    app.add_option("--out", options.outDir, "where the assets go")->required();
    app.add_option("--jobs", options.jobs, "recipes baked at once (0: one per core)")
        ->check(CLI::Range(0, 256));
    app.add_flag("--check-only", options.checkOnly, "check the scenes, bake nothing");
    bool quiet = false;
    app.add_flag("--quiet", quiet, "no progress lines");
    CLI11_PARSE(app, argc, argv);
    options.progress = !quiet;
    options.registerTypes = qf::bake::registerSceneTypes;

    const qf::bake::BakeResult result = qf::bake::bake(options);
    for (const std::string& error : result.errors)
        std::fprintf(stderr, "%s\n", error.c_str());
    if (!quiet || !result.ok())
        std::printf(
            "baked %zu, %zu up to date, light of %zu scenes traced, %zu up to date, %zu errors, %.2f s\n",
            result.baked.size(), result.upToDate.size(), result.lightBaked.size(),
            result.lightUpToDate.size(), result.errors.size(), result.seconds);
    return result.ok() ? 0 : 1;
}
