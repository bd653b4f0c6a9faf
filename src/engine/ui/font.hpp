#pragma once
// Fonts for interface text: glyph metrics for layout, and glyph bitmaps packed into one atlas
// texture for drawing. Text is laid out at the pixel size it is drawn at, so it stays crisp.
//
// The default font is DejaVu Sans (Latin, Cyrillic, Greek), from QUILLFEN_FONT when set, else
// from where Debian installs it. Without a font file text still lays out, with plain box glyphs.

#include "engine/base/math.hpp"
#include "engine/ui/rect.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qf {

/// Metrics of one glyph at one pixel size, in pixels.
struct GlyphMetrics {
    float advance = 0;
    Vec2 bearing{0}; // from the pen point on the baseline to the bitmap's bottom left
    Vec2 size{0};
    bool present = false; // the font has this character (else its missing-glyph box is used)
};

/// One single-channel texture holding every glyph drawn so far.
class GlyphAtlas {
public:
    explicit GlyphAtlas(int width = 1024, int height = 1024);
    int width() const { return width_; }
    int height() const { return height_; }
    /// Coverage, one byte a pixel, rows from the top.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    /// Changes whenever pixels change, so the renderer knows to upload again.
    uint64_t version() const { return version_; }
    /// Changes when the atlas was emptied to make room; earlier texture coordinates are stale.
    uint64_t generation() const { return generation_; }
    /// Reserves a place for a bitmap; false when even an empty atlas cannot hold it.
    bool reserve(int w, int h, int& x, int& y);
    void write(int x, int y, int w, int h, const uint8_t* rows, int pitch);
    void clear();

private:
    int width_, height_;
    std::vector<uint8_t> pixels_;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    uint64_t version_ = 0, generation_ = 0;
};

/// A glyph's place in the atlas.
struct AtlasGlyph {
    Rect uv; // fractions of the atlas, y from the top
    GlyphMetrics metrics;
    bool drawable = false; // has pixels (a space has none)
};

class Font {
public:
    /// Opens a font file; a font that fails to open logs once and lays out with box glyphs.
    explicit Font(const std::string& path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool loaded() const;
    const std::string& path() const { return path_; }
    bool hasGlyph(char32_t ch) const;
    GlyphMetrics metrics(char32_t ch, int pixelSize);
    float ascender(int pixelSize);
    float lineHeight(int pixelSize);
    /// The glyph rendered into the atlas (once per character, size and atlas generation).
    AtlasGlyph glyph(char32_t ch, int pixelSize, GlyphAtlas& atlas);

    /// Where the default font lives on this system.
    static std::string defaultPath();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
};

/// The fonts and the glyph atlas of one device.
class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    Font& defaultFont();
    /// A font by file path ("" is the default).
    Font& font(const std::string& path);
    GlyphAtlas& atlas() { return atlas_; }

private:
    std::vector<std::unique_ptr<Font>> fonts_;
    GlyphAtlas atlas_;
};

} // namespace qf
