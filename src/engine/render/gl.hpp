#pragma once
// Thin owners of OpenGL ES 3.0 objects: programs, textures and render targets. Only this folder's
// .cpp files see the GL headers; here the objects are plain numbers.

#include "engine/base/math.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qf::gl {

/// A linked vertex and fragment program with its uniform locations looked up once each.
class Program {
public:
    /// Compiles "#version 300 es", then `defines`, then each source; none with `error` naming
    /// `name` and the compiler's message.
    static std::unique_ptr<Program> build(std::string_view name, std::string_view defines,
                                          std::string_view vertex, std::string_view fragment,
                                          std::string& error);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    void use() const;
    /// -1 when the program has no such uniform (set calls then do nothing).
    int location(const std::string& name);
    void set(const std::string& name, int v);
    void set(const std::string& name, float v);
    void set(const std::string& name, Vec2 v);
    void set(const std::string& name, Vec3 v);
    void set(const std::string& name, Vec4 v);
    void set(const std::string& name, const Mat4& v);
    void setArray(const std::string& name, const Vec4* v, int count);
    void setArray(const std::string& name, const Vec3* v, int count);
    void setArray(const std::string& name, const float* v, int count);
    uint32_t id() const { return id_; }

private:
    explicit Program(uint32_t id)
        : id_(id) {}
    uint32_t id_;
    std::unordered_map<std::string, int> locations_;
};

enum class PixelFormat { Srgba8, Rgba8, Rgb10A2 };

struct TextureOptions {
    bool srgb = true;
    bool mipmaps = true;
    bool repeat = true;
    bool nearest = false;
    /// Filtering between mip levels; costly on software rendering.
    bool trilinear = false;
};

/// A 2D texture on the GPU.
class Texture2D {
public:
    Texture2D(int width, int height, const uint8_t* rgba, const TextureOptions& options);
    ~Texture2D();
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;
    void bind(int unit) const;
    uint32_t id() const { return id_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    uint32_t id_ = 0;
    int width_, height_;
};

/// A colour texture with an optional depth buffer to draw into.
class RenderTarget {
public:
    RenderTarget(int width, int height, PixelFormat format, bool depth, bool linearFilter = true);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;
    void bind() const;
    void bindTexture(int unit) const;
    int width() const { return width_; }
    int height() const { return height_; }
    bool complete() const { return complete_; }

private:
    int width_, height_;
    uint32_t fbo_ = 0, texture_ = 0, depth_ = 0;
    bool complete_ = false;
};

/// A depth texture for a shadow-casting light, sampled with comparison.
class ShadowMap {
public:
    explicit ShadowMap(int size);
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;
    void bind() const;
    void bindTexture(int unit) const;
    int size() const { return size_; }

private:
    int size_;
    uint32_t fbo_ = 0, texture_ = 0;
};

/// Vertex and index buffers with their attribute layout.
class VertexArray {
public:
    VertexArray();
    ~VertexArray();
    VertexArray(const VertexArray&) = delete;
    VertexArray& operator=(const VertexArray&) = delete;
    /// Float attribute `index` of `components` from a new buffer.
    void attribute(int index, int components, const float* data, size_t count, bool dynamic = false);
    /// Re-fills an attribute made with `dynamic`.
    void update(int index, const float* data, size_t count);
    void indices(const uint32_t* data, size_t count);
    void bind() const;
    void draw(int first, int count) const;
    void drawInstanced(int first, int count, int instances) const;

private:
    uint32_t vao_ = 0, ebo_ = 0;
    std::vector<std::pair<int, uint32_t>> buffers_;
    std::vector<size_t> capacity_;
};

/// What instanced draws take per instance: a model matrix (attribute slots 8 to 11), an ambient
/// colour (12) and a light-map scale and offset (13).
class InstanceBuffer {
public:
    static constexpr int kFloats = 16 + 3 + 4;
    InstanceBuffer();
    ~InstanceBuffer();
    InstanceBuffer(const InstanceBuffer&) = delete;
    InstanceBuffer& operator=(const InstanceBuffer&) = delete;
    /// Replaces the contents with `instances` of kFloats each.
    void fill(const float* data, size_t instances);
    /// Points the bound vertex array's instance slots at this buffer, from instance `first`.
    void attach(int first) const;

private:
    uint32_t buffer_ = 0;
    size_t capacity_ = 0;
};

/// Reads the bound framebuffer's pixels, bottom row first, four bytes each.
std::vector<uint8_t> readPixels(int x, int y, int width, int height);
/// The GL version and renderer text.
std::string describeContext();
void bindDefaultFramebuffer();

} // namespace qf::gl
