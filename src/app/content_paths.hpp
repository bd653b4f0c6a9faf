#pragma once
// Where the game finds its content folder and built assets.

#include <string>

namespace qf {

struct ContentPaths {
    std::string content; // the text content: scenes, templates, data
    std::string assets;  // what the build made from it
};

/// From QUILLFEN_CONTENT when set, else beside the executable (build/bin/.. /../content), else
/// the working folder.
ContentPaths findContent();

} // namespace qf
