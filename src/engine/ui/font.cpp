/*
 * Packs glyph bitmaps into a shared atlas and serves text metrics, with FreeType doing the
 * measuring and rendering. A glyph request checks the font's cache, measures the character,
 * renders it, reserves a place and copies the pixels in. The atlas generation ties the caches to
 * the atlas: once it changes, cached places are worthless and are dropped. The face holds one size
 * and one loaded glyph at a time, so the order of calls into it matters. Without a usable face the
 * same path yields plain boxes.
 */
#include "engine/ui/font.hpp"

#include "engine/base/log.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unordered_map>

namespace qf {

GlyphAtlas::GlyphAtlas(int width, int height)
    : width_(width)
    , height_(height)
    , pixels_(static_cast<size_t>(width) * static_cast<size_t>(height), 0) {}

// Fills shelves from left to right; a shelf is as tall as its tallest bitmap plus padding. In a
// 1024-wide atlas a 10 by 12 bitmap advances the shelf by 11 and makes it at least 13 high.
bool GlyphAtlas::reserve(int w, int h, int& x, int& y) {
    const int pad = 1; // keeps neighbours from bleeding into each other under filtering
    if (w + pad > width_ || h + pad > height_) return false;
    if (shelfX_ + w + pad > width_) {
        shelfY_ += shelfH_;
        shelfX_ = 0;
        shelfH_ = 0;
    }
    // No room below either; glyph() answers this by clearing the atlas and trying once more.
    if (shelfY_ + h + pad > height_) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + pad;
    shelfH_ = std::max(shelfH_, h + pad);
    return true;
}

// Copies row by row because the source pitch can differ from both w and the atlas width. The
// rectangle must lie inside the atlas, as a place from reserve() does.
void GlyphAtlas::write(int x, int y, int w, int h, const uint8_t* rows, int pitch) {
    for (int r = 0; r < h; ++r)
        std::memcpy(
            &pixels_[static_cast<size_t>(y + r) * static_cast<size_t>(width_) + static_cast<size_t>(x)],
            rows + static_cast<ptrdiff_t>(r) * pitch, static_cast<size_t>(w));
    ++version_;
}

void GlyphAtlas::clear() {
    // write() never touches the padding, so it is this zero fill that keeps the gaps blank for the
    // next glyphs.
    std::fill(pixels_.begin(), pixels_.end(), uint8_t{0});
    shelfX_ = shelfY_ = shelfH_ = 0;
    ++version_;
    ++generation_;
}

struct Font::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int currentSize = 0;
    struct Key {
        char32_t ch;
        int size;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            // The size sits below the character: 'A' (65) at 16 px gives 65 * 65536 + 16 =
            // 4259856. Equality compares both fields, so a collision costs only time.
            return std::hash<uint64_t>()(uint64_t(k.ch) << 16 ^ uint64_t(k.size));
        }
    };
    std::unordered_map<Key, GlyphMetrics, KeyHash> metrics;
    std::unordered_map<Key, AtlasGlyph, KeyHash> glyphs;
    uint64_t glyphGeneration = 0;

    // Must succeed before a glyph is loaded or size metrics are read, since the face keeps a
    // single current size. False sends the caller to its fallback numbers.
    bool size(int px) {
        if (!face) return false;
        if (px != currentSize) {
            if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px)) != 0) return false;
            // Recorded only after success, so a refused size is tried again next time.
            currentSize = px;
        }
        return true;
    }
    ~Impl() {
        // The face goes first: closing the library also destroys its remaining faces, and the
        // pointer would then dangle.
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

Font::Font(const std::string& path)
    : impl_(std::make_unique<Impl>())
    , path_(path) {
    if (FT_Init_FreeType(&impl_->library) != 0) {
        log::error("the font engine did not start; text shows as boxes");
        return;
    }
    if (FT_New_Face(impl_->library, path.c_str(), 0, &impl_->face) != 0) {
        impl_->face = nullptr;
        log::error("font \"{}\" cannot be opened; text shows as boxes", path);
    }
}

// Defined here because unique_ptr needs the complete Impl to delete it.
Font::~Font() = default;

bool Font::loaded() const {
    return impl_->face != nullptr;
}

bool Font::hasGlyph(char32_t ch) const {
    // Index 0 is FreeType's missing-glyph entry.
    return impl_->face && FT_Get_Char_Index(impl_->face, ch) != 0;
}

GlyphMetrics Font::metrics(char32_t ch, int px) {
    px = std::max(px, 1);
    Impl::Key key{ch, px};
    if (auto it = impl_->metrics.find(key); it != impl_->metrics.end()) return it->second;
    GlyphMetrics m;
    // A character the font lacks still loads, as the missing-glyph box, and is measured like any
    // other; only `present` tells them apart.
    if (impl_->size(px) && FT_Load_Char(impl_->face, ch, FT_LOAD_DEFAULT) == 0) {
        FT_GlyphSlot g = impl_->face->glyph;
        // FreeType counts in 64ths of a pixel: 640 is 10 px.
        m.advance = static_cast<float>(g->advance.x) / 64.0f;
        m.size = Vec2(static_cast<float>(g->metrics.width), static_cast<float>(g->metrics.height)) / 64.0f;
        // Top edge minus height gives the bottom edge: a top of 512 and a height of 704 give -192,
        // or 3 px below the baseline.
        m.bearing = Vec2(static_cast<float>(g->metrics.horiBearingX),
                         static_cast<float>(g->metrics.horiBearingY - g->metrics.height)) /
                    64.0f;
        m.present = FT_Get_Char_Index(impl_->face, ch) != 0;
    } else {
        // No font: a box of half an em, so layout still works and stays deterministic.
        float em = static_cast<float>(px);
        // At 20 px a box advances 10 and measures 8 by 14; a space advances 6 and has no size, so
        // glyph() draws nothing for it.
        m.advance = ch == ' ' ? em * 0.3f : em * 0.5f;
        m.size = ch == ' ' ? Vec2(0) : Vec2(em * 0.4f, em * 0.7f);
        m.bearing = Vec2(em * 0.05f, 0);
    }
    impl_->metrics.emplace(key, m);
    return m;
}

float Font::ascender(int px) {
    px = std::max(px, 1);
    if (!impl_->size(px)) return static_cast<float>(px) * 0.8f;
    return static_cast<float>(impl_->face->size->metrics.ascender) / 64.0f;
}

float Font::lineHeight(int px) {
    px = std::max(px, 1);
    if (!impl_->size(px)) return static_cast<float>(px) * 1.2f;
    return static_cast<float>(impl_->face->size->metrics.height) / 64.0f;
}

AtlasGlyph Font::glyph(char32_t ch, int px, GlyphAtlas& atlas) {
    px = std::max(px, 1);
    // Fonts of one library share the atlas, so another font may have cleared it since the last
    // call.
    if (impl_->glyphGeneration != atlas.generation()) {
        impl_->glyphs.clear();
        impl_->glyphGeneration = atlas.generation();
    }
    Impl::Key key{ch, px};
    if (auto it = impl_->glyphs.find(key); it != impl_->glyphs.end()) return it->second;
    AtlasGlyph out;
    // Has to come before the render below: metrics() may load into the same glyph slot and would
    // replace the bitmap.
    out.metrics = metrics(ch, px);
    int w = 0, h = 0;
    const uint8_t* rows = nullptr;
    int pitch = 0;
    std::vector<uint8_t> box;
    if (impl_->size(px) && FT_Load_Char(impl_->face, ch, FT_LOAD_RENDER) == 0) {
        FT_Bitmap& bm = impl_->face->glyph->bitmap;
        w = static_cast<int>(bm.width);
        h = static_cast<int>(bm.rows);
        rows = bm.buffer;
        pitch = bm.pitch;
        if (pitch < 0) w = 0; // bottom-up bitmaps do not come from outline fonts; skip safely
    } else if (out.metrics.size != Vec2(0)) {
        // Rounds down, so without a face sizes 1 and 2 give a width of 0 and nothing drawable.
        w = static_cast<int>(out.metrics.size.x);
        h = static_cast<int>(out.metrics.size.y);
        box.assign(static_cast<size_t>(w * h), 255);
        rows = box.data();
        pitch = w;
    }
    if (w > 0 && h > 0) {
        int x = 0, y = 0;
        if (!atlas.reserve(w, h, x, y)) {
            // Full: start again. Glyphs drawn earlier this frame are drawn again by the caller.
            atlas.clear();
            impl_->glyphs.clear();
            // Adopts the new generation now, or the next call would throw away the entry about to
            // be added.
            impl_->glyphGeneration = atlas.generation();
            if (!atlas.reserve(w, h, x, y)) {
                // Too big even for an empty atlas. Caching it as not drawable keeps later requests
                // from clearing the atlas again.
                impl_->glyphs.emplace(key, out);
                return out;
            }
        }
        atlas.write(x, y, w, h, rows, pitch);
        auto aw = static_cast<float>(atlas.width()), ah = static_cast<float>(atlas.height());
        out.uv = Rect{static_cast<float>(x) / aw, static_cast<float>(y) / ah, static_cast<float>(w) / aw,
                      static_cast<float>(h) / ah};
        // The rendered bitmap has whole-pixel sides, which replace the outline's measured size so
        // that quad and texels match. The advance stays as measured.
        out.metrics.size = Vec2(static_cast<float>(w), static_cast<float>(h));
        if (impl_->face) {
            FT_GlyphSlot g = impl_->face->glyph;
            out.metrics.bearing =
                Vec2(static_cast<float>(g->bitmap_left), static_cast<float>(g->bitmap_top - h));
        }
        out.drawable = true;
    }
    impl_->glyphs.emplace(key, out);
    return out;
}

std::string Font::defaultPath() {
    if (const char* env = std::getenv("QUILLFEN_FONT"); env && *env) return env;
    static const char* const candidates[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                             "/usr/local/share/fonts/DejaVuSans.ttf"};
    for (const char* c : candidates)
        if (std::ifstream(c).good()) return c;
    // Nothing could be read, so a real path is still returned for the font to report when opening
    // fails.
    return candidates[0];
}

FontLibrary::FontLibrary() = default;
FontLibrary::~FontLibrary() = default;

Font& FontLibrary::defaultFont() {
    return font("");
}

Font& FontLibrary::font(const std::string& path) {
    std::string p = path.empty() ? Font::defaultPath() : path;
    // A bare file name is a sibling of the default font, so content can name a face of the same
    // family without knowing where the system keeps it.
    if (!path.empty() && path.find('/') == std::string::npos) {
        // With the default in /usr/share/fonts/truetype/dejavu/, "DejaVuSans-Bold.ttf" resolves to
        // that folder plus the name.
        const std::string fallback = Font::defaultPath();
        const size_t slash = fallback.rfind('/');
        if (slash != std::string::npos) p = fallback.substr(0, slash + 1) + path;
    }
    for (auto& f : fonts_)
        if (f->path() == p) return *f;
    // Held by pointer, so references handed out earlier survive growth of the vector. A font that
    // failed to open is kept too and is not retried.
    fonts_.push_back(std::make_unique<Font>(p));
    return *fonts_.back();
}

} // namespace qf
