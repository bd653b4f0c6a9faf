/*
 * Wraps OpenGL ES 3 objects in classes that own them and delete them in their destructors, so the
 * context must still be current when they die. Attribute slots tie the classes together:
 * Program::build gives shader inputs fixed slots, VertexArray fills slots by index, and
 * InstanceBuffer::attach feeds slots 8 to 13 once per instance. Many calls here change global GL
 * bindings and leave them changed, so bind what a draw needs just before it.
 */
#include "engine/render/gl.hpp"

#include <glm/gtc/type_ptr.hpp>

#include <GLES3/gl3.h>

namespace qf::gl {

namespace {

// Returns 0 and fills `error` on failure; otherwise the caller owns the shader and must delete it.
uint32_t compile(GLenum kind, std::string_view name, std::string_view defines, std::string_view source,
                 std::string& error) {
    GLuint shader = glCreateShader(kind);
    // GLSL ES wants the version directive before anything else, so the defines can only follow it.
    std::string text = "#version 300 es\n";
    text += defines;
    // Restarts line numbering, so that errors in the log point at lines of `source` and do not
    // count the version line and defines.
    text += "\n#line 1\n";
    text += source;
    const char* p = text.c_str();
    glShaderSource(shader, 1, &p, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string(name) + (kind == GL_VERTEX_SHADER ? ".vert: " : ".frag: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

// Each failure path deletes the GL objects made so far and returns null with `error` set.
std::unique_ptr<Program> Program::build(std::string_view name, std::string_view defines,
                                        std::string_view vertex, std::string_view fragment,
                                        std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, name, defines, vertex, error);
    if (!vs) return nullptr;
    GLuint fs = compile(GL_FRAGMENT_SHADER, name, defines, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return nullptr;
    }
    GLuint id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    // Attribute slots are fixed so that one vertex layout serves every program.
    const char* names[] = {"aPosition", "aNormal", "aUv",      "aUv2",
                           "aTangent",  "aJoints", "aWeights", "aColor"};
    // The position in `names` is the slot, so aUv is 2. Bindings take effect at the next link, so
    // they must all come before glLinkProgram. Binding a name the shader lacks is no error.
    for (GLuint i = 0; i < 8; ++i)
        glBindAttribLocation(id, i, names[i]);
    glBindAttribLocation(id, 8, "aModel"); // a matrix: 8 to 11
    glBindAttribLocation(id, 12, "aAmbient");
    glBindAttribLocation(id, 13, "aLightmapST");
    glLinkProgram(id);
    // Attached shaders are only marked for deletion here; GL frees them along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(id, sizeof log, nullptr, log);
        error = std::string(name) + ": " + log;
        glDeleteProgram(id);
        return nullptr;
    }
    return std::unique_ptr<Program>(new Program(id));
}

Program::~Program() {
    glDeleteProgram(id_);
}

void Program::use() const {
    glUseProgram(id_);
}

// A missing uniform is cached as -1 too, so the driver is asked once per name. The cache stays
// valid because the program is linked once, before this object exists.
int Program::location(const std::string& name) {
    auto it = locations_.find(name);
    if (it != locations_.end()) return it->second;
    int loc = glGetUniformLocation(id_, name.c_str());
    locations_.emplace(name, loc);
    return loc;
}

// glUniform calls write to the program in use, so call use() before this and the other setters. A
// uniform that is missing or was optimised out has location -1 and is skipped.
void Program::set(const std::string& name, int v) {
    if (int l = location(name); l >= 0) glUniform1i(l, v);
}
void Program::set(const std::string& name, float v) {
    if (int l = location(name); l >= 0) glUniform1f(l, v);
}
void Program::set(const std::string& name, Vec2 v) {
    if (int l = location(name); l >= 0) glUniform2f(l, v.x, v.y);
}
void Program::set(const std::string& name, Vec3 v) {
    if (int l = location(name); l >= 0) glUniform3f(l, v.x, v.y, v.z);
}
void Program::set(const std::string& name, Vec4 v) {
    if (int l = location(name); l >= 0) glUniform4f(l, v.x, v.y, v.z, v.w);
}
// glm stores matrices by column, as GL reads them, so no transpose is asked for.
void Program::set(const std::string& name, const Mat4& v) {
    if (int l = location(name); l >= 0) glUniformMatrix4fv(l, 1, GL_FALSE, glm::value_ptr(v));
}
// `count` is in vectors, not floats. The check on it also keeps v[0] from being touched when the
// array is empty.
void Program::setArray(const std::string& name, const Vec4* v, int count) {
    if (int l = location(name); l >= 0 && count > 0) glUniform4fv(l, count, &v[0].x);
}
void Program::setArray(const std::string& name, const Vec3* v, int count) {
    if (int l = location(name); l >= 0 && count > 0) glUniform3fv(l, count, &v[0].x);
}
void Program::setArray(const std::string& name, const float* v, int count) {
    if (int l = location(name); l >= 0 && count > 0) glUniform1fv(l, count, v);
}

Texture2D::Texture2D(int width, int height, const uint8_t* rgba, const TextureOptions& options)
    : width_(width)
    , height_(height) {
    glGenTextures(1, &id_);
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The sRGB format makes sampling return linear values; data that is not colour needs the plain
    // one.
    glTexImage2D(GL_TEXTURE_2D, 0, options.srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8, width, height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, rgba);
    GLint wrap = options.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    GLint mag = options.nearest ? GL_NEAREST : GL_LINEAR;
    // The minifying filter must not use mipmaps unless they exist: GL's default does, and a
    // texture without its levels is incomplete and cannot be sampled properly.
    GLint min = mag;
    if (options.mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        min = options.nearest     ? GL_NEAREST_MIPMAP_NEAREST
              : options.trilinear ? GL_LINEAR_MIPMAP_LINEAR
                                  : GL_LINEAR_MIPMAP_NEAREST;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
}

Texture2D::~Texture2D() {
    glDeleteTextures(1, &id_);
}

void Texture2D::bind(int unit) const {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, id_);
}

namespace {

GLenum internalFormat(PixelFormat f) {
    switch (f) {
    case PixelFormat::Srgba8:
        return GL_SRGB8_ALPHA8;
    case PixelFormat::Rgba8:
        return GL_RGBA8;
    case PixelFormat::Rgb10A2:
        return GL_RGB10_A2;
    }
    return GL_RGBA8;
}

} // namespace

// Leaves the new framebuffer bound, so whoever creates a target while drawing must bind their own
// again.
RenderTarget::RenderTarget(int width, int height, PixelFormat format, bool depth, bool linearFilter)
    : width_(width)
    , height_(height) {
    GLenum inner = internalFormat(format);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // This storage is immutable, so another size needs a new RenderTarget. It has a single level,
    // hence the filters without mipmaps below.
    glTexStorage2D(GL_TEXTURE_2D, 1, inner, width, height);
    GLint filter = linearFilter ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    // Depth goes into a renderbuffer, which can be tested against while drawing but not sampled as
    // a texture.
    if (depth) {
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    }
    // Construction does not fail on an unsupported setup; the result is only recorded here.
    complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

RenderTarget::~RenderTarget() {
    glDeleteFramebuffers(1, &fbo_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    glDeleteTextures(1, &texture_);
}

void RenderTarget::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // The viewport is global state, not part of the framebuffer, so it would otherwise keep the
    // last target's size.
    glViewport(0, 0, width_, height_);
}

void RenderTarget::bindTexture(int unit) const {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, texture_);
}

ShadowMap::ShadowMap(int size)
    : size_(size) {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT24, size, size);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes a shadow sampler return the result of a comparison rather than a depth: 1 where the
    // reference is no farther than the stored depth, otherwise 0. Linear filtering may then blend
    // neighbouring results, which softens the edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    // There is no colour attachment to write or read. These settings belong to the framebuffer, so
    // making them once is enough.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
}

ShadowMap::~ShadowMap() {
    glDeleteFramebuffers(1, &fbo_);
    glDeleteTextures(1, &texture_);
}

void ShadowMap::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, size_, size_);
}

void ShadowMap::bindTexture(int unit) const {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, texture_);
}

VertexArray::VertexArray() {
    glGenVertexArrays(1, &vao_);
}

VertexArray::~VertexArray() {
    for (auto& [index, buffer] : buffers_)
        glDeleteBuffers(1, &buffer);
    if (ebo_) glDeleteBuffers(1, &ebo_);
    glDeleteVertexArrays(1, &vao_);
}

// `count` is in floats, not vertices: 100 positions of 3 components are 300. The vertex array must
// be bound first, since it records the slot's state and the buffer bound at glVertexAttribPointer.
// Call this once per index, because update() stops at the first buffer it finds for one.
void VertexArray::attribute(int index, int components, const float* data, size_t count, bool dynamic) {
    glBindVertexArray(vao_);
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(float)), data,
                 dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    glEnableVertexAttribArray(static_cast<GLuint>(index));
    glVertexAttribPointer(static_cast<GLuint>(index), components, GL_FLOAT, GL_FALSE, 0, nullptr);
    // `buffers_` and `capacity_` run in parallel; update() uses one position for both.
    buffers_.emplace_back(index, buffer);
    capacity_.push_back(count);
    glBindVertexArray(0);
}

// Rewrites a slot's data from the start, and does nothing for an index that attribute() never set.
// Growing reallocates the same buffer name, so the vertex array's pointers stay valid. A smaller
// update keeps the larger storage and leaves the old tail in it, so draw only what was written.
void VertexArray::update(int index, const float* data, size_t count) {
    for (size_t i = 0; i < buffers_.size(); ++i) {
        if (buffers_[i].first != index) continue;
        glBindBuffer(GL_ARRAY_BUFFER, buffers_[i].second);
        auto bytes = static_cast<GLsizeiptr>(count * sizeof(float));
        if (count > capacity_[i]) {
            glBufferData(GL_ARRAY_BUFFER, bytes, data, GL_DYNAMIC_DRAW);
            capacity_[i] = count;
        } else {
            glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, data);
        }
        return;
    }
}

void VertexArray::indices(const uint32_t* data, size_t count) {
    // The element buffer binding is stored in the vertex array, so this must be bound before the
    // buffer is.
    glBindVertexArray(vao_);
    if (!ebo_) glGenBuffers(1, &ebo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(uint32_t)), data,
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
}

void VertexArray::bind() const {
    glBindVertexArray(vao_);
}

void VertexArray::draw(int first, int count) const {
    // With indices, `first` counts indices and GL wants a byte offset: 6 becomes 24. Without them
    // it counts vertices.
    if (ebo_)
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
    else
        glDrawArrays(GL_TRIANGLES, first, count);
}

// Reads slots 8 to 13 per instance, so bind this array and call InstanceBuffer::attach before it.
void VertexArray::drawInstanced(int first, int count, int instances) const {
    if (ebo_)
        glDrawElementsInstanced(
            GL_TRIANGLES, count, GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)), instances);
    else
        glDrawArraysInstanced(GL_TRIANGLES, first, count, instances);
}

InstanceBuffer::InstanceBuffer() {
    glGenBuffers(1, &buffer_);
}

InstanceBuffer::~InstanceBuffer() {
    glDeleteBuffers(1, &buffer_);
}

// Capacity is counted in instances and only grows; a smaller fill reuses the storage.
void InstanceBuffer::fill(const float* data, size_t instances) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    auto bytes = static_cast<GLsizeiptr>(instances * kFloats * sizeof(float));
    if (instances > capacity_) {
        glBufferData(GL_ARRAY_BUFFER, bytes, data, GL_DYNAMIC_DRAW);
        capacity_ = instances;
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, data);
    }
}

// Points the bound vertex array at the instances from `first` on. The start goes into the pointers
// because the draw call has no parameter for a first instance, so attach again for each batch that
// starts elsewhere.
void InstanceBuffer::attach(int first) const {
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const GLsizei stride = kFloats * sizeof(float);
    auto at = [&](int floats) {
        return reinterpret_cast<const void*>(
            (static_cast<uintptr_t>(first) * kFloats + static_cast<uintptr_t>(floats)) * sizeof(float));
    };
    // Slot, components and offset in floats. The slots must match Program::build, with the matrix
    // as four columns, and the offsets must match how fill()'s data is packed: 16 + 3 + 4 makes 23
    // floats, which kFloats has to cover.
    const int layout[][3] = {{8, 4, 0}, {9, 4, 4}, {10, 4, 8}, {11, 4, 12}, {12, 3, 16}, {13, 4, 19}};
    for (const auto& [slot, size, offset] : layout) {
        auto index = static_cast<GLuint>(slot);
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, at(offset));
        // Moves on once per instance rather than once per vertex.
        glVertexAttribDivisor(index, 1);
    }
}

// Reads the framebuffer bound for reading. GL counts y from the bottom, so the first row returned
// is the lowest.
std::vector<uint8_t> readPixels(int x, int y, int width, int height) {
    std::vector<uint8_t> out(static_cast<size_t>(width * height * 4));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

std::string describeContext() {
    auto text = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        // glGetString gives null on error, for instance with no current context, and a string
        // cannot be built from that.
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return text(GL_VERSION) + " | " + text(GL_RENDERER);
}

// Unlike RenderTarget::bind, this leaves the viewport alone, so the caller must set it for the
// screen.
void bindDefaultFramebuffer() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace qf::gl
