#pragma once
// What the interface asks the renderer to draw this frame: plain data, no graphics calls.
//
// Each canvas is a list of quads in draw order. A quad's four vertices go bottom left, top left,
// top right, bottom right (two triangles 0-1-2 and 0-2-3; a triangle repeats its last vertex).
// Screen canvases give positions in screen pixels from the bottom left; world canvases give
// positions in the canvas's own space, placed by `toWorld`.

#include "engine/base/math.hpp"
#include "engine/ui/rect.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace qf {

struct DrawVertex {
    Vec2 position{0};
    Vec2 uv{0}; // y from the texture's top
    Vec4 color{1};
};

struct DrawQuad {
    DrawVertex v[4];
    uint32_t texture = 0; // an index into DrawList::textures
    bool clipped = false;
    Rect clip; // with `clipped`: draw only inside, in the same space as the positions
};

struct DrawCanvas {
    bool world = false;
    Mat4 toWorld{1};
    int sortingOrder = 0;
    std::vector<DrawQuad> quads;
};

struct DrawList {
    static constexpr uint32_t kWhite = 0;  // no texture: plain colour
    static constexpr uint32_t kGlyphs = 1; // the glyph atlas, one coverage byte a pixel
    /// Texture names by index; 0 and 1 are the two above, the rest name image files.
    std::vector<std::string> textures;
    /// World canvases, then screen canvases by sorting order, so that the screen's lie on top.
    std::vector<DrawCanvas> canvases;
    const std::vector<uint8_t>* glyphPixels = nullptr;
    int glyphWidth = 0, glyphHeight = 0;
    uint64_t glyphVersion = 0;
    size_t quadCount() const {
        size_t n = 0;
        for (auto& c : canvases)
            n += c.quads.size();
        return n;
    }
};

} // namespace qf
