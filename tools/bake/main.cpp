// quillfen-bake: recipes into assets, then every scene checked against the schemas; or a picture
// of a model, a clip or a scene for review.

#include "bake/baker.hpp"
#include "bake/review.hpp"
#include "bake/scene_types.hpp"

#include <CLI/CLI.hpp>

#include <cstdio>

int main(int argc, char** argv) {
    qf::bake::BakeOptions options;
    qf::bake::ReviewOptions review;
    CLI::App app("Bakes the recipes of a content folder into glTF, PNG and WAV files, and the scenes' light.",
                 "quillfen-bake");
    app.add_option("--content", options.contentDir, "the content folder");
    app.add_option("--out", options.outDir, "where the assets go; with --render, the PNG");
    app.add_option("--jobs", options.jobs, "recipes baked at once (0: one per core)")
        ->check(CLI::Range(0, 256));
    app.add_flag("--check-only", options.checkOnly, "check the scenes, bake nothing");
    bool quiet = false;
    app.add_flag("--quiet", quiet, "no progress lines");
    // Two to four values follow: `model FILE` and `scene NAME` take two, `clip BODY CLIPS CLIP`
    // takes four.
    app.add_option("--render", review.what,
                   "model FILE | clip BODY CLIPS CLIP | scene NAME: draw it to --out")
        ->expected(2, 4);
    app.add_option("--assets", review.assetsDir, "with --render: the baked assets folder");
    app.add_option("--size", review.width, "with --render: width of the picture or of each frame");
    app.add_option("--height", review.height, "with --render: its height");
    app.add_option("--frames", review.frames, "with --render clip: frames in the strip")
        ->check(CLI::Range(1, 64));
    app.add_option("--yaw", review.yaw, "with --render: degrees the figure turns");
    app.add_option("--camera", review.camera, "with --render scene: x,y,z,pitch,yaw")->delimiter(',');
    // The options above are bound by reference, so both structs hold their defaults until this
    // line fills them in. The macro returns from main itself on --help or a bad argument, with
    // CLI11's own exit code.
    CLI11_PARSE(app, argc, argv);

    // A --render value switches to drawing one picture and returns before the bake. This comes
    // ahead of the folder check, so a missing --content or --out reaches renderReview as an empty
    // path.
    if (!review.what.empty()) {
        review.out = options.outDir;
        review.contentDir = options.contentDir;
        std::string error;
        if (!qf::bake::renderReview(review, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    // --check-only needs both folders too, as this test makes no exception for it.
    if (options.contentDir.empty() || options.outDir.empty()) {
        std::fprintf(stderr, "--content and --out are needed\n");
        return 1;
    }
    // The flag is stored the other way round: --quiet turns progress off.
    options.progress = !quiet;
    options.registerTypes = qf::bake::registerSceneTypes;
    options.prepareDevice = qf::bake::prepareSceneDevice;

    const qf::bake::BakeResult result = qf::bake::bake(options);
    for (const std::string& error : result.errors)
        std::fprintf(stderr, "%s\n", error.c_str());
    // Errors go to stderr even under --quiet, and a failed run prints this summary as well; a
    // quiet run stays silent here as long as the result is ok.
    if (!quiet || !result.ok())
        std::printf(
            "baked %zu, %zu up to date, light of %zu scenes traced, %zu up to date, %zu errors, %.2f s\n",
            result.baked.size(), result.upToDate.size(), result.lightBaked.size(),
            result.lightUpToDate.size(), result.errors.size(), result.seconds);
    return result.ok() ? 0 : 1;
}
