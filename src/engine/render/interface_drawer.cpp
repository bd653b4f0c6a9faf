/*
 * Turns a draw list of textured quads into OpenGL ES draws, batching neighbouring quads that share
 * state. `draw` and `drawWorld` refresh the glyph texture, set blending, program and buffers, then
 * hand canvases to `drawCanvas` with a matrix; that function fills one shared vertex buffer per
 * run and asks `bindTexture` what to sample. Textures stay cached between calls, while the quad
 * count starts again with each call. Both entry points must bind the vertex array and buffer
 * before `drawCanvas`, which relies on them.
 */
#include "engine/render/interface_drawer.hpp"

#include "engine/base/log.hpp"
#include "engine/render/gl.hpp"
#include "engine/render/shader_sources.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/draw_list.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <GLES3/gl3.h>
#include <map>

namespace qf {
namespace {

const char* shaderText(const char* name) {
    // The table ends at an entry with a null name; a name it lacks gives an empty string, not
    // null.
    for (const ShaderSource* s = kShaderSources; s->name; ++s)
        if (std::string_view(s->name) == name) return s->text;
    return "";
}

// The attribute setup in `create` mirrors this layout: 3, 2 and 4 floats at locations 0, 1 and 2.
// Change both together.
struct Vertex {
    Vec3 position;
    Vec2 uv;
    Vec4 color;
};

} // namespace

struct InterfaceDrawer::Impl {
    std::unique_ptr<gl::Program> program;
    GLuint vao = 0, vbo = 0;
    GLuint glyphs = 0;
    // Version of the glyph pixels now in the texture; the test in `uploadGlyphs` also asks for a
    // texture, so the first upload never depends on this starting value.
    uint64_t glyphVersion = ~0ull;
    int glyphW = 0, glyphH = 0;
    std::map<std::string, std::shared_ptr<Texture>> pictures;
    // Keyed by texture name. A null entry marks a load that failed, so it is not tried again.
    std::map<std::string, std::unique_ptr<gl::Texture2D>> uploaded;
    std::vector<Vertex> vertices;
    // Counts only quads whose texture could be bound; skipped runs add nothing.
    size_t quads = 0;

    void drawCanvas(const DrawList& list, const DrawCanvas& canvas, const Mat4& transform);

    // Zero means the object was never made, as when the program fails to build. The GL context
    // must still be current here.
    ~Impl() {
        if (vbo) glDeleteBuffers(1, &vbo);
        if (vao) glDeleteVertexArrays(1, &vao);
        if (glyphs) glDeleteTextures(1, &glyphs);
    }

    void uploadGlyphs(const DrawList& list) {
        if (!list.glyphPixels || list.glyphWidth <= 0 || list.glyphHeight <= 0) return;
        if (glyphs && list.glyphVersion == glyphVersion) return;
        if (!glyphs) glGenTextures(1, &glyphs);
        glBindTexture(GL_TEXTURE_2D, glyphs);
        // Rows are one byte per pixel and tightly packed. With the default alignment of 4, a
        // 5-pixel row would be read as 8 bytes and skew the image, so the default returns after
        // the upload.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, list.glyphWidth, list.glyphHeight, 0, GL_RED, GL_UNSIGNED_BYTE,
                     list.glyphPixels->data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glyphVersion = list.glyphVersion;
    }

    /// Binds what a texture index names; returns the shader mode, or -1 when it cannot be had.
    int bindTexture(const DrawList& list, uint32_t index) {
        // Nothing is bound, so whatever texture was bound before stays in place.
        if (index == DrawList::kWhite) return 0;
        if (index == DrawList::kGlyphs) {
            if (!glyphs) return -1;
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, glyphs);
            return 1;
        }
        if (index >= list.textures.size()) return -1;
        const std::string& name = list.textures[index];
        auto up = uploaded.find(name);
        if (up == uploaded.end()) {
            std::string error;
            std::shared_ptr<Texture> t = Texture::load(name, error);
            if (!t) {
                log::error("{}", error);
                uploaded.emplace(name, nullptr); // reported once
                return -1;
            }
            gl::TextureOptions o;
            o.repeat = false;
            o.mipmaps = false;
            up = uploaded
                     .emplace(name, std::make_unique<gl::Texture2D>(t->width, t->height, t->pixels.data(), o))
                     .first;
        }
        if (!up->second) return -1;
        up->second->bind(0);
        return 2;
    }
};

InterfaceDrawer::InterfaceDrawer(std::unique_ptr<Impl> impl)
    : impl_(std::move(impl)) {}
InterfaceDrawer::~InterfaceDrawer() = default;

std::unique_ptr<InterfaceDrawer> InterfaceDrawer::create(std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->program = gl::Program::build("interface", "", shaderText("interface.vert"),
                                       shaderText("interface.frag"), error);
    if (!impl->program) return nullptr;
    glGenVertexArrays(1, &impl->vao);
    glGenBuffers(1, &impl->vbo);
    // The vertex array records the buffer bound at each glVertexAttribPointer call, so the buffer
    // is bound first. The GL_ARRAY_BUFFER binding itself is not part of that record, which is why
    // both draw functions bind it again before uploading.
    glBindVertexArray(impl->vao);
    glBindBuffer(GL_ARRAY_BUFFER, impl->vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<InterfaceDrawer>(new InterfaceDrawer(std::move(impl)));
}

size_t InterfaceDrawer::quadsDrawn() const {
    return impl_->quads;
}

namespace {

void beginInterface() {
    // Quads show whichever way they wind, including world canvases seen from behind.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha is added at full weight so that coverage builds up: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5
    // = 0.75, where weighting it by itself would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

} // namespace

void InterfaceDrawer::Impl::drawCanvas(const DrawList& list, const DrawCanvas& canvas,
                                       const Mat4& transform) {
    program->set("uTransform", transform);
    // Runs of quads that share a texture and a clip are one draw.
    size_t i = 0;
    // If quads 0 to 2 match and quad 3 differs, the run ends with j = 3: 18 vertices, one draw, 3
    // added to the count, and the next run starts at 3. Only neighbours are merged, which keeps
    // the draw order.
    while (i < canvas.quads.size()) {
        const DrawQuad& first = canvas.quads[i];
        size_t j = i;
        vertices.clear();
        while (j < canvas.quads.size()) {
            const DrawQuad& q = canvas.quads[j];
            if (q.texture != first.texture || q.clipped != first.clipped ||
                (q.clipped && (q.clip.x != first.clip.x || q.clip.y != first.clip.y ||
                               q.clip.width != first.clip.width || q.clip.height != first.clip.height)))
                break;
            // Two triangles share the diagonal from corner 0 to corner 2, so the corners must come
            // in order around the quad.
            for (int k : {0, 1, 2, 0, 2, 3})
                vertices.push_back({Vec3(q.v[k].position, 0), q.v[k].uv, q.v[k].color});
            ++j;
        }
        int mode = bindTexture(list, first.texture);
        if (mode >= 0) {
            program->set("uMode", mode);
            program->set("uFlipV", mode == 2 ? 1.0f : 0.0f);
            // The scissor box is in framebuffer pixels, which match a screen canvas's units but
            // not those of a world canvas.
            if (first.clipped && !canvas.world) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(static_cast<GLint>(first.clip.x), static_cast<GLint>(first.clip.y),
                          static_cast<GLsizei>(std::max(0.0f, first.clip.width)),
                          static_cast<GLsizei>(std::max(0.0f, first.clip.height)));
            }
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                         vertices.data(), GL_STREAM_DRAW);
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
            // Switched off after each run, or the next unclipped one would be cut by this box.
            glDisable(GL_SCISSOR_TEST);
            quads += j - i;
        }
        // Moves on even when the texture could not be had, so only that run is lost.
        i = j;
    }
}

void InterfaceDrawer::draw(const DrawList& list, int width, int height, const Mat4& viewProjection) {
    Impl& m = *impl_;
    // Reset before the early return, so an empty list reports 0 quads.
    m.quads = 0;
    if (list.quadCount() == 0 || width <= 0 || height <= 0) return;
    m.uploadGlyphs(list);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    beginInterface();
    m.program->use();
    m.program->set("uTexture", 0);
    m.program->set("uLinear", 0.0f);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    // Canvas units are pixels with the origin at the bottom left: at width 800, x = 0, 400 and 800
    // land at -1, 0 and 1.
    const Mat4 screen =
        glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
    for (const DrawCanvas& canvas : list.canvases) {
        if (canvas.world && viewProjection == Mat4(1)) continue;
        m.drawCanvas(list, canvas, canvas.world ? viewProjection * canvas.toWorld : screen);
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

void InterfaceDrawer::drawWorld(const DrawList& list, const Mat4& viewProjection) {
    Impl& m = *impl_;
    m.quads = 0;
    if (list.quadCount() == 0) return;
    m.uploadGlyphs(list);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE); // what stands in front hides it; it hides nothing drawn after
    beginInterface();
    m.program->use();
    m.program->set("uTexture", 0);
    m.program->set("uLinear", 1.0f);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    for (const DrawCanvas& canvas : list.canvases)
        if (canvas.world) m.drawCanvas(list, canvas, viewProjection * canvas.toWorld);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    // The mask also governs glClear, so leaving it off would stop later depth clears from working.
    glDepthMask(GL_TRUE);
}

} // namespace qf
